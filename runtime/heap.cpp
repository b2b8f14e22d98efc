/*
 * Hands out runs of fixed-size blocks from trunks taken with malloc, each a single allocation
 * holding a header, one usage flag per block and the blocks. A request goes through SearchTrunks
 * and, if that fails, through AllocNewTrunk, which puts a new trunk at the head of the list.
 * Trunks go back to malloc through Shrink or Release, not when their blocks are given back.
 * Process-wide counters follow trunk bytes and used bytes over all pools. At the end, t_heapLink
 * builds a singly linked list whose nodes come from a t_heap.
 */
#include "runtime/heap.h"

#include <atomic>
#include <cstdlib>

namespace {

// Pools live on the conversion thread and on a save's thread, so the tally is atomic.
std::atomic<size_t> g_nTrunkBytes{0};
std::atomic<int> g_nTrunks{0};
// Bytes of blocks handed out of those trunks, and the most there were.
std::atomic<size_t> g_nUsedBytes{0};
std::atomic<size_t> g_nPeakUsedBytes{0};

void TallyUsed(size_t bytes) {
  const size_t now = g_nUsedBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  size_t peak = g_nPeakUsedBytes.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
  // has stored one at least as high.
  while (now > peak && !g_nPeakUsedBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void TallyTrunk(size_t bytes, int sign) {
  if (sign > 0) {
    g_nTrunkBytes.fetch_add(bytes, std::memory_order_relaxed);
    g_nTrunks.fetch_add(1, std::memory_order_relaxed);
  } else {
    g_nTrunkBytes.fetch_sub(bytes, std::memory_order_relaxed);
    g_nTrunks.fetch_sub(1, std::memory_order_relaxed);
  }
}

// Block data starts on this boundary inside a trunk.
constexpr size_t c_nTrunkDataAlign = alignof(std::max_align_t) > c_nHeapAlign ? alignof(std::max_align_t) : c_nHeapAlign;

// a must be a power of two: AlignTo(13, 8) is 20 & ~7 = 16.
constexpr size_t AlignTo(size_t n, size_t a) { return (n + (a - 1)) & ~(a - 1); }

}  // namespace

u8* t_heapMemoryPool::t_memTrunk::GetBlocks(int n, unsigned blockSize) {
  if (!m_pUsage || !m_pData || n <= 0 || m_nBlockCount < n) return nullptr;
  int start = 0;
  // With 8 blocks, only block 1 in use, and n = 3, start 0 stops at i = 1, so the next start is 2
  // and blocks 2 to 4 are taken.
  while (start <= m_nBlockCount - n) {
    int i = 0;
    while (i < n && m_pUsage[start + i] == 0) ++i;
    if (i == n) {
      for (int k = 0; k < n; ++k) m_pUsage[start + k] = 1;
      TallyUsed(static_cast<size_t>(n) * blockSize);
      return m_pData + static_cast<size_t>(start) * blockSize;
    }
    // No start up to the used flag at start + i can succeed.
    start += i + 1;
  }
  return nullptr;
}

int t_heapMemoryPool::t_memTrunk::BlockUsage() const {
  int used = 0;
  for (int i = 0; i < m_nBlockCount; ++i) used += m_pUsage[i] != 0;
  return used;
}

bool t_heapMemoryPool::t_memTrunk::HasUsed() const {
  for (int i = 0; i < m_nBlockCount; ++i) {
    if (m_pUsage[i]) return true;
  }
  return false;
}

t_heapMemoryPool::t_heapMemoryPool(unsigned blockSize, int blocksPerTrunk, int firstTrunkBlocks)
    : m_nBlockSize(blockSize), m_nBlocksPerTrunk(blocksPerTrunk), m_nFirstTrunkBlocks(firstTrunkBlocks) {}

// m_bHole says an older trunk may have room. Without it only the newest is tried, so spare blocks
// left in older trunks wait until GiveBackBlock sets it; a failed walk for n clears it even if
// shorter runs are free.
u8* t_heapMemoryPool::SearchTrunks(int n) {
  if (!m_pTrunks) return nullptr;
  if (u8* p = m_pTrunks->GetBlocks(n, m_nBlockSize)) return p;
  if (!m_bHole) return nullptr;
  for (t_memTrunk* t = m_pTrunks->m_pNext; t; t = t->m_pNext) {
    if (u8* p = t->GetBlocks(n, m_nBlockSize)) return p;
  }
  m_bHole = 0;
  return nullptr;
}

u8* t_heapMemoryPool::GetBlocks(int n) {
  if (n <= 0) return nullptr;
  if (u8* p = SearchTrunks(n)) return p;
  if (!AllocNewTrunk(n)) return nullptr;
  return SearchTrunks(n);
}

void t_heapMemoryPool::GiveBackBlock(u8* p, int n) {
  if (!p || n <= 0 || m_nBlockSize == 0) return;
  for (t_memTrunk* t = m_pTrunks; t; t = t->m_pNext) {
    const size_t span = static_cast<size_t>(t->m_nBlockCount) * m_nBlockSize;
    if (p < t->m_pData || p >= t->m_pData + span) continue;
    const size_t first = static_cast<size_t>(p - t->m_pData) / m_nBlockSize;
    // The run is cut at the trunk's end: first = 6 and n = 4 in a trunk of 8 blocks clears 6 and
    // 7.
    const size_t last = first + static_cast<size_t>(n) < static_cast<size_t>(t->m_nBlockCount)
                            ? first + static_cast<size_t>(n)
                            : static_cast<size_t>(t->m_nBlockCount);
    size_t freed = 0;
    for (size_t i = first; i < last; ++i) {
      // Only flags still set are counted, so giving a block back twice lowers the tally once.
      freed += t->m_pUsage[i] != 0;
      t->m_pUsage[i] = 0;
    }
    g_nUsedBytes.fetch_sub(freed * m_nBlockSize, std::memory_order_relaxed);
    if (t != m_pTrunks) m_bHole = 1;
    return;
  }
}

t_heapMemoryPool::t_memTrunk* t_heapMemoryPool::AllocNewTrunk(int n) {
  if (m_nBlockSize == 0 || m_nBlocksPerTrunk < 1 || n < 0) return nullptr;
  size_t per = static_cast<size_t>(m_nBlocksPerTrunk);
  if (IsGrowing()) {
    // A first trunk of 4 blocks and a limit of 32 give trunks of 4, 8, 16, 32, 32. A request above
    // the size chosen here gets a trunk of exactly n blocks.
    per = m_pTrunks ? 2 * static_cast<size_t>(m_pTrunks->m_nBlockCount) : static_cast<size_t>(m_nFirstTrunkBlocks);
    if (per > static_cast<size_t>(m_nBlocksPerTrunk)) per = static_cast<size_t>(m_nBlocksPerTrunk);
  }
  const size_t m = static_cast<size_t>(n) > per ? static_cast<size_t>(n) : per;
  const size_t flagsAt = AlignTo(sizeof(t_memTrunk), alignof(u32));
  if (m > (SIZE_MAX - flagsAt - c_nTrunkDataAlign) / sizeof(u32)) return nullptr;
  const size_t dataAt = AlignTo(flagsAt + m * sizeof(u32), c_nTrunkDataAlign);
  if (m > (SIZE_MAX - dataAt) / m_nBlockSize) return nullptr;
  const size_t total = dataAt + m * m_nBlockSize;

  // malloc answers max_align_t-aligned memory, so dataAt keeps the blocks aligned.
  u8* mem = static_cast<u8*>(std::malloc(total));
  if (!mem) return nullptr;
  t_memTrunk* t = reinterpret_cast<t_memTrunk*>(mem);
  t->m_nBlockCount = static_cast<i32>(m);
  t->m_pUsage = reinterpret_cast<u32*>(mem + flagsAt);
  t->m_pData = mem + dataAt;
  std::memset(t->m_pUsage, 0, m * sizeof(u32));
  t->m_pNext = m_pTrunks;
  m_pTrunks = t;
  TallyTrunk(TrunkBytes(t), 1);
  return t;
}

void t_heapMemoryPool::Shrink() {
  // A growing pool keeps its newest trunk of at most the trunk size: a
  // trunk made for one piece larger than that goes once empty.
  const t_memTrunk* keep = m_pTrunks;
  // New trunks go in at the head, so the fixed-size case keeps the oldest one, at the list's end.
  if (IsGrowing()) {
    while (keep && keep->m_nBlockCount > m_nBlocksPerTrunk && keep->m_pNext) keep = keep->m_pNext;
  } else {
    while (keep && keep->m_pNext) keep = keep->m_pNext;
  }
  t_memTrunk** link = &m_pTrunks;
  while (*link) {
    t_memTrunk* t = *link;
    if (t != keep && !t->HasUsed()) {
      *link = t->m_pNext;
      TallyTrunk(TrunkBytes(t), -1);
      std::free(t);
    } else {
      link = &t->m_pNext;
    }
  }
}

// Frees trunks even when blocks in them are in use, so pointers from GetBlocks must not be used
// afterwards.
void t_heapMemoryPool::Release() {
  while (m_pTrunks) {
    t_memTrunk* next = m_pTrunks->m_pNext;
    g_nUsedBytes.fetch_sub(static_cast<size_t>(m_pTrunks->BlockUsage()) * m_nBlockSize, std::memory_order_relaxed);
    TallyTrunk(TrunkBytes(m_pTrunks), -1);
    std::free(m_pTrunks);
    m_pTrunks = next;
  }
  m_bHole = 0;
}

size_t t_heapMemoryPool::GetPoolSize() const {
  size_t total = 0;
  for (const t_memTrunk* t = m_pTrunks; t; t = t->m_pNext) total += static_cast<size_t>(t->m_nBlockCount) * m_nBlockSize;
  return total;
}

size_t t_heapMemoryPool::BlockByteUsed() const {
  size_t used = 0;
  for (const t_memTrunk* t = m_pTrunks; t; t = t->m_pNext) used += static_cast<size_t>(t->BlockUsage());
  return used * m_nBlockSize;
}

size_t t_heapMemoryPool::TrunkBytes(const t_memTrunk* t) const {
  return static_cast<size_t>(t->m_pData - reinterpret_cast<const u8*>(t)) +
         static_cast<size_t>(t->m_nBlockCount) * m_nBlockSize;
}

size_t t_heapMemoryPool::ProcessTrunkBytes() { return g_nTrunkBytes.load(std::memory_order_relaxed); }

size_t t_heapMemoryPool::ProcessPeakUsedBytes() { return g_nPeakUsedBytes.load(std::memory_order_relaxed); }

void t_heapMemoryPool::RestartProcessPeak() {
  g_nPeakUsedBytes.store(g_nUsedBytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

int t_heapMemoryPool::ProcessTrunkCount() { return g_nTrunks.load(std::memory_order_relaxed); }

int t_heapMemoryPool::TrunkCount() const {
  int n = 0;
  for (const t_memTrunk* t = m_pTrunks; t; t = t->m_pNext) ++n;
  return n;
}

t_heapLink::t_node* t_heapLink::NewNode(t_heap* h, int bytes) {
  if (!h || bytes < 0) return nullptr;
  t_node* node = static_cast<t_node*>(h->Alloc(sc_nNodeHeader + static_cast<size_t>(bytes)));
  if (node) node->m_pNext = nullptr;
  return node;
}

void* t_heapLink::InsertTail(t_heap* h, int bytes) {
  t_node* node = NewNode(h, bytes);
  return node ? LinkTail(node) : nullptr;
}

// pos is the address of the pointer that leads to the node. After the call it leads to the
// following node, so a loop that deletes stays at the same pos. The node's memory is not returned
// to the heap here.
void t_heapLink::DeleteData(t_pos pos) {
  if (!pos || !*pos) return;
  t_node* node = *pos;
  *pos = node->m_pNext;
  --m_nCount;
  // Removing the last of nodes A and B, with pos the next pointer of A, makes A the tail. The cast
  // to a node holds only while m_pNext is the first member of t_node.
  if (node == m_pTail) {
    // Any position other than the head word is the next pointer of the node that owns it.
    m_pTail = pos == &m_pHead ? nullptr : reinterpret_cast<t_node*>(pos);
  }
}

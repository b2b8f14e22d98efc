#include "dict/sys_tree.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "runtime/byte_writer.h"
#include "runtime/comp_info.h"
#include "runtime/core_log.h"
#include "runtime/lstring.h"

using namespace n_sysTreeLayout;

namespace {

constexpr u32 c_nInitialBufferSize = 100000;
constexpr size_t c_nArenaAlign = alignof(void*);
// The child count from which a build node keeps a table of its children by id.
constexpr u16 c_nSlotFrom = 16;

}  // namespace

// ---- build arena and queue ----

t_sysTree::t_testHeap::~t_testHeap() {
  while (m_pChunks) {
    t_chunk* next = m_pChunks->m_pNext;
    (void)munmap(m_pChunks, m_pChunks->m_nMapped);
    m_pChunks = next;
  }
}

// A chunk is mapped on its own at a multiple of the chunk size: where the
// system backs such a range with one large page, the nodes of a build take
// one fault per chunk instead of one per page they fill, which was most of a
// first open without the cached tree. Elsewhere its pages fault as before.
void* t_sysTree::t_testHeap::MapChunk(size_t bytes) {
  void* m = mmap(nullptr, bytes + c_nChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(m);
  const uintptr_t aligned = (start + c_nChunkSize - 1) / c_nChunkSize * c_nChunkSize;
  const size_t before = aligned - start;
  if (before) (void)munmap(m, before);
  (void)munmap(reinterpret_cast<void*>(aligned + bytes), c_nChunkSize - before);
#ifdef MADV_HUGEPAGE
  (void)madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void* t_sysTree::t_testHeap::Alloc(size_t n) {
  // Rounded to the alignment of pointers: the arena holds pointer arrays.
  constexpr size_t head = (sizeof(t_chunk) + (c_nArenaAlign - 1)) & ~(c_nArenaAlign - 1);
  if (n > c_nTotalSize) return nullptr;
  const size_t rounded = (n + (c_nArenaAlign - 1)) & ~(c_nArenaAlign - 1);
  t_chunk* c = m_pChunks;
  if (!c || rounded > c->m_nSize - c->m_nUsed) {
    // A chunk's header and room fill whole chunk sizes of the mapping.
    const size_t size = rounded > c_nChunkSize - head ? rounded : c_nChunkSize - head;
    if (size > c_nTotalSize - m_nTaken) return nullptr;
    const size_t mapped = (head + size + c_nChunkSize - 1) / c_nChunkSize * c_nChunkSize;
    c = static_cast<t_chunk*>(MapChunk(mapped));
    if (!c) return nullptr;
    c->m_nMapped = mapped;
    c->m_pNext = m_pChunks;
    c->m_nSize = size;
    c->m_nUsed = 0;
    m_pChunks = c;
    m_nTaken += size;
  }
  void* p = reinterpret_cast<u8*>(c) + head + c->m_nUsed;
  c->m_nUsed += rounded;
  return p;
}

bool t_sysTree::t_queue::Init(t_testHeap& heap, u32 nodes) {
  // One slot stays free to tell a full ring from an empty one.
  m_nCapacity = nodes < c_nMaxCapacity ? nodes + 1 : c_nMaxCapacity;
  m_ppRing = static_cast<t_treeNode**>(heap.Alloc(sizeof(t_treeNode*) * m_nCapacity));
  m_nHead = m_nTail = 0;
  return m_ppRing != nullptr;
}

bool t_sysTree::t_queue::Push(t_treeNode* n) {
  const u32 next = (m_nTail + 1) % m_nCapacity;
  if (next == m_nHead) return false;
  m_ppRing[m_nTail] = n;
  m_nTail = next;
  return true;
}

t_sysTree::t_treeNode* t_sysTree::t_queue::Pop() {
  if (Empty()) return nullptr;
  t_treeNode* n = m_ppRing[m_nHead];
  m_nHead = (m_nHead + 1) % m_nCapacity;
  return n;
}

// ---- singleton and lifecycle ----

t_sysTree* t_sysTree::ms_pInstance = nullptr;

t_sysTree* t_sysTree::Instance() {
  if (!ms_pInstance) {
    ms_pInstance = new (std::nothrow) t_sysTree();
    // The composition state asks whether the tree is ready (digits typed before
    // it is become symbol filters); it lives below this layer, so it is told here.
    if (ms_pInstance) SetSysTreeReadyQuery([] { return ms_pInstance && ms_pInstance->IsReady(); });
  }
  return ms_pInstance;
}

void t_sysTree::Delete_S() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

t_sysTree::t_sysTree() = default;

t_sysTree::~t_sysTree() {
  FreeBuild();
  FreeBuffer();
}

void t_sysTree::FreeBuild() {
  delete m_pHeap;
  m_pHeap = nullptr;
  m_pRoot = nullptr;
  m_nNodeCount = 0;
  m_nKeptIds = 0;
  std::fill(std::begin(m_apFirstLevel), std::end(m_apFirstLevel), nullptr);
  m_nLastDepth = 0;
}

void t_sysTree::FreeBuffer() {
  if (m_buffer.m_bOwned) std::free(m_buffer.m_pData);
  m_buffer.m_cacheImage.Destroy();
  m_buffer.m_pData = nullptr;
  m_buffer.m_nCapacity = 0;
  m_buffer.m_nSize = 0;
  m_buffer.m_bOwned = false;
  m_buffer.m_bFromCache = false;
}

void t_sysTree::Fail(e_buildError e) {
  if (m_eBuildError == e_buildOk) m_eBuildError = e;
}

// ---- build ----

t_sysTree::t_treeNode* t_sysTree::NewNode(u16 pyId) {
  void* p = m_pHeap->Alloc(sizeof(t_treeNode));
  if (!p) return nullptr;
  t_treeNode* n = new (p) t_treeNode();
  n->m_nPyId = pyId;
  ++m_nNodeCount;
  return n;
}

bool t_sysTree::AppendChild(t_treeNode* parent, t_treeNode* child) {
  if (parent->m_nChildCount == parent->m_nChildCapacity) {
    const u32 cap = parent->m_nChildCapacity ? 2u * parent->m_nChildCapacity : 1u;
    // Children carry distinct ids below 451, so a count never reaches 511.
    // The pointers and, after them, the ids in one piece of the arena.
    auto* grown = static_cast<t_treeNode**>(m_pHeap->Alloc((sizeof(t_treeNode*) + sizeof(u16)) * cap));
    if (!grown) return false;
    auto* ids = reinterpret_cast<u16*>(grown + cap);
    if (parent->m_nChildCount) {
      std::memcpy(grown, parent->m_ppChildren, sizeof(t_treeNode*) * parent->m_nChildCount);
      std::memcpy(ids, ChildPyIds(parent), sizeof(u16) * parent->m_nChildCount);
    }
    parent->m_ppChildren = grown;
    parent->m_nChildCapacity = static_cast<u16>(cap);
  }
  ChildPyIds(parent)[parent->m_nChildCount] = child->m_nPyId;
  parent->m_ppChildren[parent->m_nChildCount++] = child;
  if (parent->m_pChildSlot) {
    parent->m_pChildSlot[child->m_nPyId] = parent->m_nChildCount;
  } else if (parent->m_nChildCount == c_nSlotFrom) {
    // A first syllable can have hundreds of second ones: past a few children
    // a node finds them by id at once. Without the memory it searches on.
    auto* slot = static_cast<u16*>(m_pHeap->Alloc(sizeof(u16) * c_nFirstLevelCount));
    if (slot) {
      std::memset(slot, 0, sizeof(u16) * c_nFirstLevelCount);
      const u16* ids = ChildPyIds(parent);
      for (u16 i = 0; i < parent->m_nChildCount; ++i) slot[ids[i]] = static_cast<u16>(i + 1);
      parent->m_pChildSlot = slot;
    }
  }
  return true;
}

t_sysTree::t_treeNode* t_sysTree::FindChild(const t_treeNode* parent, u16 pyId) {
  if (parent->m_pChildSlot) {
    const u16 s = parent->m_pChildSlot[pyId];
    return s ? parent->m_ppChildren[s - 1] : nullptr;
  }
  const u16* childIds = ChildPyIds(parent);
  for (u32 c = 0; c < parent->m_nChildCount; ++c)
    if (childIds[c] == pyId) return parent->m_ppChildren[c];
  return nullptr;
}

bool t_sysTree::AppendId(t_treeNode* node, u32 id, u16 freq) {
  if (node->m_nIdCount >= c_nMaxWordIds) {
    // A full node keeps its most frequent ids: the least frequent of the node
    // and the new one, the later of equal ones, is left out and counted.
    ++m_nDroppedIds;
    u32 worst = 0;
    for (u32 i = 1; i < node->m_nIdCount; ++i)
      if (node->m_pFreqs[i] >= node->m_pFreqs[worst]) worst = i;
    if (freq >= node->m_pFreqs[worst]) return true;
    const u32 after = node->m_nIdCount - worst - 1;
    std::memmove(node->m_pIds + worst, node->m_pIds + worst + 1, sizeof(u32) * after);
    std::memmove(node->m_pFreqs + worst, node->m_pFreqs + worst + 1, sizeof(u16) * after);
    node->m_pIds[node->m_nIdCount - 1] = id;
    node->m_pFreqs[node->m_nIdCount - 1] = freq;
    return true;
  }
  if (node->m_nIdCount == node->m_nIdCapacity) {
    // Doubled, up to the most a node keeps: every growth leaves its old
    // arrays behind in the arena, so steps of a few entries would cost a
    // frequent reading's node the square of its id count.
    const u32 cap = node->m_nIdCapacity ? std::min(2u * node->m_nIdCapacity, c_nMaxWordIds) : 1u;
    // The ids and, after them, the frequencies in one piece of the arena.
    auto* ids = static_cast<u32*>(m_pHeap->Alloc((sizeof(u32) + sizeof(u16)) * cap));
    if (!ids) {
      Fail(e_buildNoMemory);
      return false;
    }
    auto* freqs = reinterpret_cast<u16*>(ids + cap);
    if (node->m_nIdCount) {
      std::memcpy(ids, node->m_pIds, sizeof(u32) * node->m_nIdCount);
      std::memcpy(freqs, node->m_pFreqs, sizeof(u16) * node->m_nIdCount);
    }
    node->m_pIds = ids;
    node->m_pFreqs = freqs;
    node->m_nIdCapacity = static_cast<u16>(cap);
  }
  node->m_pIds[node->m_nIdCount] = id;
  node->m_pFreqs[node->m_nIdCount] = freq;
  ++node->m_nIdCount;
  ++m_nKeptIds;
  return true;
}

bool t_sysTree::AddOffsetToTree(const t_pyIDAndOffset& entry) {
  if (m_bReady) {
    Fail(e_buildAlreadyReady);
    return false;
  }
  if (m_eBuildError != e_buildOk) return false;
  const int n = entry.m_nSyllableCount;
  bool good = n >= 1 && n <= t_pyIDAndOffset::c_nMaxSyllables;
  for (int i = 0; good && i < n; ++i) good = entry.m_aPyIds[i] < c_nFirstLevelCount;
  if (!good) {
    ++m_nRefusedEntries;
    return false;
  }
  if (!m_pHeap) {
    m_pHeap = new (std::nothrow) t_testHeap();
    if (!m_pHeap) {
      Fail(e_buildNoMemory);
      return false;
    }
  }
  if (!m_pRoot && !(m_pRoot = NewNode(c_nRootPyId))) {
    Fail(e_buildNoMemory);
    return false;
  }

  // The leading syllables this entry shares with the last one have their nodes already.
  int shared = 0;
  while (shared < n && shared < m_nLastDepth && m_aLastPyIds[shared] == entry.m_aPyIds[shared]) ++shared;
  t_treeNode* node = nullptr;
  if (shared > 0) {
    node = m_apLastPath[shared - 1];
  } else {
    const u16 first = entry.m_aPyIds[0];
    node = m_apFirstLevel[first];
    if (!node) {
      node = NewNode(first);
      if (!node || !AppendChild(m_pRoot, node)) {
        m_nLastDepth = 0;
        Fail(e_buildNoMemory);
        return false;
      }
      m_apFirstLevel[first] = node;
    }
    m_apLastPath[0] = node;
    m_aLastPyIds[0] = first;
    shared = 1;
  }
  for (int k = shared; k < n; ++k) {
    const u16 id = entry.m_aPyIds[k];
    t_treeNode* child = FindChild(node, id);
    if (!child) {
      child = NewNode(id);
      if (!child || !AppendChild(node, child)) {
        m_nLastDepth = 0;
        Fail(e_buildNoMemory);
        return false;
      }
    }
    node = child;
    m_apLastPath[k] = node;
    m_aLastPyIds[k] = id;
  }
  m_nLastDepth = n;
  return AppendId(node, entry.m_nOffset, entry.m_nFreq);
}

t_sysTree::e_buildError t_sysTree::Serialise() {
  if (!m_pHeap) {
    // No entry at all: an empty tree of one root record.
    m_pHeap = new (std::nothrow) t_testHeap();
    if (!m_pHeap || !(m_pRoot = NewNode(c_nRootPyId))) return e_buildNoMemory;
  }
  // Every node is one header and, but the root, one child entry of its
  // parent; every id kept one entry. The buffer is taken once at the
  // capacity growing it by halves from the initial size would have reached.
  const u64 size = u64{c_nHeaderSize} * m_nNodeCount + u64{c_nEntrySize} * (m_nNodeCount - 1) +
                   u64{c_nEntrySize} * m_nKeptIds;
  u64 cap = c_nInitialBufferSize;
  while (cap < size) cap += cap / 2;
  if (cap > 0xFFFFFFFFu) return e_buildNoMemory;
  m_buffer.m_pData = static_cast<u8*>(std::malloc(static_cast<size_t>(cap)));
  m_buffer.m_bOwned = true;
  if (!m_buffer.m_pData) return e_buildNoMemory;
  m_buffer.m_nCapacity = static_cast<u32>(cap);
  m_buffer.m_nSize = 0;
  t_queue queue;
  if (!queue.Init(*m_pHeap, m_nNodeCount)) return e_buildNoMemory;
  if (!queue.Push(m_pRoot)) return e_buildQueueFull;

  // Position of the next unassigned record, relative to the node being written.
  u64 next = RecordSize(m_pRoot->m_nChildCount, m_pRoot->m_nIdCount);
  while (!queue.Empty()) {
    t_treeNode* node = queue.Pop();
    t_treeNode** ch = node->m_ppChildren;
    const u32 nc = node->m_nChildCount;
    const u32 record = RecordSize(nc, node->m_nIdCount);
    // The count above holds every record; a record past it is a fault of the build.
    if (record > m_buffer.m_nCapacity - m_buffer.m_nSize) return e_buildNoMemory;
    u8* out = m_buffer.m_pData + m_buffer.m_nSize;
    m_buffer.m_nSize += record;
    std::sort(ch, ch + nc, [](const t_treeNode* a, const t_treeNode* b) { return a->m_nPyId < b->m_nPyId; });
    StoreLe16(out, MakeHeader(nc, node->m_nIdCount));
    out += c_nHeaderSize;
    for (u32 i = 0; i < nc; ++i) {
      t_treeNode* c = ch[i];
      if (next > c_nChildPosMask) return e_buildOffsetTooFar;
      if (node == m_pRoot) {
        m_aFirstLevelPos[c->m_nPyId] = static_cast<u32>(next);
        m_aFirstLevelIndex[c->m_nPyId] = i;
      }
      StoreLe32(out, MakeChildEntry(c->m_nPyId, static_cast<u32>(next)));
      out += c_nEntrySize;
      next += RecordSize(c->m_nChildCount, c->m_nIdCount);
      if (!queue.Push(c)) return e_buildQueueFull;
    }
    // Stable insertion sort: words of equal frequency keep the order given.
    u32* ids = node->m_pIds;
    u16* fr = node->m_pFreqs;
    for (u32 i = 1; i < node->m_nIdCount; ++i) {
      const u32 id = ids[i];
      const u16 f = fr[i];
      u32 j = i;
      for (; j > 0 && fr[j - 1] > f; --j) {
        ids[j] = ids[j - 1];
        fr[j] = fr[j - 1];
      }
      ids[j] = id;
      fr[j] = f;
    }
    for (u32 i = 0; i < node->m_nIdCount; ++i) {
      StoreLe32(out, ids[i]);
      out += c_nEntrySize;
    }
    next -= record;
  }
  return e_buildOk;
}

bool t_sysTree::WriteTreeToFile() {
  if (m_bReady) return false;
  FreeBuffer();
  std::fill(std::begin(m_aFirstLevelPos), std::end(m_aFirstLevelPos), 0u);
  std::fill(std::begin(m_aFirstLevelIndex), std::end(m_aFirstLevelIndex), 0u);
  const e_buildError e = m_eBuildError != e_buildOk ? m_eBuildError : Serialise();
  FreeBuild();
  if (e != e_buildOk) {
    Fail(e);
    FreeBuffer();
    std::fill(std::begin(m_aFirstLevelPos), std::end(m_aFirstLevelPos), 0u);
    std::fill(std::begin(m_aFirstLevelIndex), std::end(m_aFirstLevelIndex), 0u);
    return false;
  }
  m_bReady = true;
  return true;
}

const char* t_sysTree::BuildErrorText(e_buildError e) {
  switch (e) {
    case e_buildOk: return "built";
    case e_buildNoMemory: return "out of memory";
    case e_buildOffsetTooFar: return "a child too far from its parent";
    case e_buildQueueFull: return "too many nodes on one level";
    case e_buildAlreadyReady: return "entries after the tree was made";
  }
  return "unknown";
}

const char* t_sysTree::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedReady: return "the tree is ready already";
    case e_refusedNoBytes: return "no bytes or tables";
    case e_refusedTooLarge: return "larger than 32-bit positions reach";
    case e_refusedRecordPastEnd: return "a node record past the end";
    case e_refusedChildOrder: return "children out of order";
    case e_refusedChildPosition: return "a child not at the next free record";
    case e_refusedRootChildId: return "a first syllable id of 451 or more";
    case e_refusedTrailingBytes: return "bytes after the last record";
    case e_refusedFirstLevelPos: return "the first-level positions disagree with the root";
    case e_refusedFirstLevelIndex: return "the first-level indexes disagree with the root";
    case e_refusedWordIds: return "a node lists a word of another reading length";
  }
  return "unknown";
}

bool t_sysTree::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

bool t_sysTree::VerifySerialized(t_byteSpan tree, const u32* firstPos, const u32* firstIdx, u32* checkPos,
                                 u32* checkIdx, const i_wordIdCheck* ids) {
  if (m_bReady) return Refuse(e_refusedReady);
  if (!tree.m_pData || !firstPos || !firstIdx) return Refuse(e_refusedNoBytes);
  if (tree.m_nSize > 0xFFFFFFFFu) return Refuse(e_refusedTooLarge);
  const u8* const data = tree.m_pData;
  const u64 size = tree.m_nSize;

  // Records in order; every child must be the next record not yet assigned.
  // Each read below is checked against size first, so the bytes are read
  // directly: this walk is most of a first open with the cache.
  if (size < c_nHeaderSize) return Refuse(e_refusedRecordPastEnd);
  u16 h = ReadLe16(data);
  u64 nextFree = RecordSize(HeaderChildren(h), HeaderIds(h));
  if (nextFree > size) return Refuse(e_refusedRecordPastEnd);
  // Records tile the tree breadth-first, so the records of a depth end where
  // the children of the depth before them ended; the root alone is depth 0.
  u64 levelEnd = nextFree;
  u32 depth = 0;
  bool idsFit = true;
  u64 pos = 0;
  while (pos < nextFree) {
    if (pos == levelEnd) {
      ++depth;
      levelEnd = nextFree;
    }
    if (pos + c_nHeaderSize > size) return Refuse(e_refusedRecordPastEnd);
    h = ReadLe16(data + pos);
    const u32 nc = HeaderChildren(h), ni = HeaderIds(h);
    const u64 recEnd = pos + RecordSize(nc, ni);
    if (recEnd > size) return Refuse(e_refusedRecordPastEnd);
    const u8* entry = data + pos + c_nHeaderSize;
    u32 lastId = 0;
    for (u32 i = 0; i < nc; ++i, entry += c_nEntrySize) {
      const u32 e = ReadLe32(entry);
      const u32 id = ChildEntryId(e);
      if (i > 0 && id <= lastId) return Refuse(e_refusedChildOrder);
      lastId = id;
      if (pos + ChildEntryPos(e) != nextFree) return Refuse(e_refusedChildPosition);
      if (nextFree + c_nHeaderSize > size) return Refuse(e_refusedRecordPastEnd);
      const u16 ch = ReadLe16(data + nextFree);
      nextFree += RecordSize(HeaderChildren(ch), HeaderIds(ch));
      if (nextFree > size) return Refuse(e_refusedRecordPastEnd);
      if (pos == 0) {
        if (id >= static_cast<u32>(c_nFirstLevelCount)) return Refuse(e_refusedRootChildId);
        checkPos[id] = ChildEntryPos(e);
        checkIdx[id] = i;
      }
    }
    // The ids follow the child entries, inside the record checked above.
    if (ids && idsFit && ni > 0) idsFit = ids->Fits(entry, ni, depth);
    pos = recEnd;
  }
  if (pos != size) return Refuse(e_refusedTrailingBytes);
  for (int i = 0; i < c_nFirstLevelCount; ++i) {
    if (firstPos[i] != checkPos[i]) return Refuse(e_refusedFirstLevelPos);
    if (checkPos[i] != 0 && firstIdx[i] != checkIdx[i]) return Refuse(e_refusedFirstLevelIndex);
  }
  if (!idsFit) return Refuse(e_refusedWordIds);
  return true;
}

bool t_sysTree::AttachSerialized(t_byteSpan tree, u32 capacity, const u32* firstPos, const u32* firstIdx,
                                 const i_wordIdCheck* ids) {
  u32 checkPos[c_nFirstLevelCount] = {};
  u32 checkIdx[c_nFirstLevelCount] = {};
  if (!VerifySerialized(tree, firstPos, firstIdx, checkPos, checkIdx, ids)) {
    LogAttachRefusal("syllable-tree cache", RefusalText(m_eRefusal));
    return false;
  }
  FreeBuild();
  m_buffer.m_pData = const_cast<u8*>(tree.m_pData);  // never written through: not owned
  m_buffer.m_nSize = static_cast<u32>(tree.m_nSize);
  m_buffer.m_nCapacity = capacity;
  m_buffer.m_bOwned = false;
  m_buffer.m_bFromCache = true;
  std::memcpy(m_aFirstLevelPos, checkPos, sizeof(checkPos));
  std::memcpy(m_aFirstLevelIndex, checkIdx, sizeof(checkIdx));
  m_eBuildError = e_buildOk;
  m_eRefusal = e_accepted;
  m_bReady = true;
  return true;
}

bool t_sysTree::AdoptAttached(t_sysTree& other) {
  if (m_bReady || !other.m_bReady || !other.m_buffer.m_bFromCache || other.m_buffer.m_bOwned) return false;
  FreeBuild();
  m_buffer.m_pData = other.m_buffer.m_pData;
  m_buffer.m_nSize = other.m_buffer.m_nSize;
  m_buffer.m_nCapacity = other.m_buffer.m_nCapacity;
  m_buffer.m_bOwned = false;
  m_buffer.m_bFromCache = true;
  std::memcpy(m_aFirstLevelPos, other.m_aFirstLevelPos, sizeof(m_aFirstLevelPos));
  std::memcpy(m_aFirstLevelIndex, other.m_aFirstLevelIndex, sizeof(m_aFirstLevelIndex));
  m_eBuildError = e_buildOk;
  m_eRefusal = e_accepted;
  m_bReady = true;
  other.FreeBuffer();
  other.m_bReady = false;
  return true;
}

// ---- queries ----

bool t_sysTree::ReadHeader(u32 pos, u16& header) const {
  if (!m_bReady) return false;
  return t_byteCursor(m_buffer.m_pData, m_buffer.m_nSize).U16At(pos, header);
}

namespace {

// A child entry of the node at pos: where the child lies and its syllable.
void DecodeChildEntry(u32 pos, u32 e, u32& childPos, u16& pyId) {
  const u64 abs = u64{pos} + ChildEntryPos(e);
  childPos = abs > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(abs);
  pyId = static_cast<u16>(ChildEntryId(e));
}

}  // namespace

bool t_sysTree::ReadChildEntry(u32 pos, u32 i, u32& childPos, u16& pyId) const {
  const u64 at = u64{pos} + ChildEntryOffset(i);
  u32 e;
  if (!m_bReady || at > m_buffer.m_nSize ||
      !t_byteCursor(m_buffer.m_pData, m_buffer.m_nSize).U32At(static_cast<size_t>(at), e)) {
    childPos = 0;
    pyId = 0;
    return false;
  }
  DecodeChildEntry(pos, e, childPos, pyId);
  return true;
}

int t_sysTree::GetChildNum(u32 pos) const {
  u16 h;
  return ReadHeader(pos, h) ? static_cast<int>(HeaderChildren(h)) : 0;
}

int t_sysTree::GetOffsetNum(u32 pos) const {
  u16 h;
  return ReadHeader(pos, h) ? static_cast<int>(HeaderIds(h)) : 0;
}

int t_sysTree::GetOffset(u32 pos, u32* ids, int max, int first) const {
  u16 h;
  if (!ids || max <= 0 || first < 0 || !ReadHeader(pos, h)) return 0;
  const int n = std::min(static_cast<int>(HeaderIds(h)) - first, max);
  if (n <= 0) return 0;
  const u64 base = u64{pos} + RecordSize(HeaderChildren(h), 0) + u64{c_nEntrySize} * static_cast<u32>(first);
  const t_byteCursor cur(m_buffer.m_pData, m_buffer.m_nSize);
  t_byteSpan all;
  if (base <= m_buffer.m_nSize && cur.SpanAt(static_cast<size_t>(base), static_cast<size_t>(n), c_nEntrySize, all)) {
    // Every id lies inside the tree (the usual case): one check for them all.
    for (int i = 0; i < n; ++i) ids[i] = ReadLe32(all.m_pData + size_t{c_nEntrySize} * static_cast<u32>(i));
    return n;
  }
  for (int i = 0; i < n; ++i) {
    const u64 at = base + u64{c_nEntrySize} * static_cast<u32>(i);
    u32 v = 0;
    if (at > m_buffer.m_nSize || !cur.U32At(static_cast<size_t>(at), v)) v = 0;
    ids[i] = v;
  }
  return n;
}

bool t_sysTree::SearchNode(const u16* pyIds, int count, u32& pos) const {
  pos = c_nNoNode;
  if (!m_bReady || count < 0 || (count > 0 && !pyIds)) return false;
  u32 at = 0;
  for (int i = 0; i < count; ++i) {
    t_treeIterator it(this);
    const u16 id = pyIds[i];
    if (id == c_nRootPyId || !it.Begin(at, id, static_cast<u16>(id + 1))) return false;
    at = it.GetChildPos();
  }
  pos = at;
  return true;
}

bool t_sysTree::SearchNode(const void* pyString, u32& pos) const {
  pos = c_nNoNode;
  if (!pyString) return false;
  const int n = n_lstring::UnitLen(pyString);
  u16 ids[256];
  if (n > 256) return false;
  for (int i = 0; i < n; ++i) ids[i] = n_lstring::UnitAt(pyString, i);
  return SearchNode(ids, n, pos);
}

int t_sysTree::SearchOffset(const u16* pyIds, int count, u32* ids, int max, bool& hasChildren) const {
  hasChildren = false;
  u32 pos;
  if (!SearchNode(pyIds, count, pos)) return 0;
  hasChildren = GetChildNum(pos) > 0;
  return GetOffset(pos, ids, max);
}

int t_sysTree::SearchOffset(const void* pyString, u32* ids, int max, bool& hasChildren) const {
  hasChildren = false;
  u32 pos;
  if (!SearchNode(pyString, pos)) return 0;
  hasChildren = GetChildNum(pos) > 0;
  return GetOffset(pos, ids, max);
}

// ---- child walk ----

void t_sysTree::t_treeIterator::ReadChild() {
  if (!m_pTree->ReadChildEntry(m_nPos, m_nChildIndex, m_nChildPos, m_nChildPyId)) {
    m_nChildPos = 0;
    m_nChildPyId = 0;
  }
}

bool t_sysTree::t_treeIterator::Begin(u32 pos, u16 lo, u16 end) {
  m_nPos = pos;
  m_nLo = lo;
  m_nEnd = end;
  m_nChildCount = 0;
  m_nChildIndex = 0;
  m_nChildPos = 0;
  m_nChildPyId = 0;
  if (!m_pTree || !m_pTree->m_bReady) return false;
  m_nChildCount = static_cast<u16>(m_pTree->GetChildNum(pos));
  if (m_nChildCount == 0 || lo >= end) return false;
  if (pos == 0) {
    // The first-level tables have 451 entries: the range ends there.
    const u32 stop = std::min<u32>(end, c_nFirstLevelCount);
    for (u32 id = lo; id < stop; ++id) {
      const u32 p = m_pTree->m_aFirstLevelPos[id];
      if (p == 0) continue;
      m_nChildIndex = static_cast<u16>(m_pTree->m_aFirstLevelIndex[id]);
      m_nChildPos = p;
      m_nChildPyId = static_cast<u16>(id);
      return true;
    }
    return false;
  }
  // Lowest child whose id is at least lo. When every child entry lies in the
  // tree (the usual case) they are read straight, one check for them all.
  u32 a = 0, b = m_nChildCount;
  const u64 first = u64{pos} + ChildEntryOffset(0);
  t_byteSpan entries;
  if (first <= m_pTree->m_buffer.m_nSize &&
      t_byteCursor(m_pTree->m_buffer.m_pData, m_pTree->m_buffer.m_nSize)
          .SpanAt(static_cast<size_t>(first), m_nChildCount, c_nEntrySize, entries)) {
    while (a < b) {
      const u32 mid = (a + b) / 2;
      const u16 id = static_cast<u16>(ChildEntryId(ReadLe32(entries.m_pData + size_t{c_nEntrySize} * mid)));
      if (id < lo) {
        a = mid + 1;
      } else {
        b = mid;
      }
    }
    // The entry found lies in the span checked above.
    if (a >= m_nChildCount) return false;
    m_nChildIndex = static_cast<u16>(a);
    DecodeChildEntry(pos, ReadLe32(entries.m_pData + size_t{c_nEntrySize} * a), m_nChildPos, m_nChildPyId);
    return m_nChildPyId >= lo && m_nChildPyId < end;
  }
  while (a < b) {
    const u32 mid = (a + b) / 2;
    u32 cp;
    u16 id;
    m_pTree->ReadChildEntry(pos, mid, cp, id);
    if (id < lo) {
      a = mid + 1;
    } else {
      b = mid;
    }
  }
  if (a >= m_nChildCount) return false;
  m_nChildIndex = static_cast<u16>(a);
  ReadChild();
  return m_nChildPyId >= lo && m_nChildPyId < end;
}

bool t_sysTree::t_treeIterator::Next() {
  if (m_nChildCount == 0 || m_nChildIndex + 1u >= m_nChildCount) return false;
  ++m_nChildIndex;
  ReadChild();
  return m_nChildPyId < m_nEnd && m_nChildPyId >= m_nLo;
}

// ---- subtree walk ----

t_sysTree::t_subtreeIterator::t_subtreeIterator(u32 pos, const t_sysTree* tree)
    : m_pTree(tree ? tree : t_sysTree::Instance()) {
  m_aLevel[0].m_nPos = pos;
  m_aLevel[0].m_nChildCount = static_cast<u16>(m_pTree ? m_pTree->GetChildNum(pos) : 0);
  m_aLevel[0].m_nChildIndex = 0;
  m_aLevel[0].m_nPyId = c_nRootPyId;
  m_nDepth = 0;
}

// Replaces level + 1 by the current child of level.
bool t_sysTree::t_subtreeIterator::EnterChild(int level) {
  t_level& parent = m_aLevel[level];
  t_level& child = m_aLevel[level + 1];
  u32 cp;
  u16 id;
  m_pTree->ReadChildEntry(parent.m_nPos, parent.m_nChildIndex, cp, id);
  child.m_nPos = cp;
  child.m_nPyId = id;
  child.m_nChildIndex = 0;
  child.m_nChildCount = static_cast<u16>(m_pTree->GetChildNum(cp));
  m_nDepth = static_cast<i16>(level + 1);
  return true;
}

bool t_sysTree::t_subtreeIterator::NextNode() {
  if (m_nDepth < 0 || !m_pTree) return false;
  const t_level& top = m_aLevel[m_nDepth];
  if (top.m_nChildCount > 0 && m_nDepth + 1 < c_nMaxLevels) return EnterChild(m_nDepth);
  for (int lv = m_nDepth - 1; lv >= 0; --lv) {
    t_level& l = m_aLevel[lv];
    if (l.m_nChildIndex + 1u < l.m_nChildCount) {
      ++l.m_nChildIndex;
      return EnterChild(lv);
    }
  }
  m_nDepth = -1;
  return false;
}

bool t_sysTree::t_subtreeIterator::Next() {
  while (NextNode())
    if (OffsetNum() > 0) return true;
  return false;
}

u32 t_sysTree::t_subtreeIterator::GetNode() const { return m_nDepth < 0 ? c_nNoNode : m_aLevel[m_nDepth].m_nPos; }

int t_sysTree::t_subtreeIterator::OffsetNum() const {
  return m_nDepth < 0 || !m_pTree ? 0 : m_pTree->GetOffsetNum(m_aLevel[m_nDepth].m_nPos);
}

int t_sysTree::t_subtreeIterator::SetPinYin(u16* out) const {
  if (m_nDepth <= 0 || !out) return 0;
  for (int i = 1; i <= m_nDepth; ++i) out[i - 1] = m_aLevel[i].m_nPyId;
  return m_nDepth;
}

// Arenas over pools of fixed-size blocks, and a singly linked list whose nodes
// live in an arena.
//
// A pool keeps its blocks in trunks (one allocation each) and hands out runs of
// consecutive blocks of one trunk. An arena bumps a pointer through its current
// run and gives all its runs back at once; no piece is ever freed singly. An
// arena built on another arena borrows that arena's pool and never deletes it.
//
// Every failure, including exhausted memory and sizes whose arithmetic would
// wrap, shows as a null result; nothing aborts or throws.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "runtime/byte_cursor.h"
#include "runtime/str16.h"
#include "runtime/types.h"

// Alignment of every arena piece and of every block run.
constexpr size_t c_nHeapAlign = 8;

constexpr size_t HeapRoundUp(size_t n) { return (n + (c_nHeapAlign - 1)) & ~(c_nHeapAlign - 1); }

class t_heapMemoryPool {
 public:
  // One trunk: the header, then one usage flag per block (0 free, 1 used), then
  // the blocks, all in one allocation.
  struct t_memTrunk {
    i32 m_nBlockCount;
    u32* m_pUsage;
    u8* m_pData;
    t_memTrunk* m_pNext;  // next older trunk

    // First fit: the lowest start whose n flags are all free; those flags are
    // set and the address of the first block returned. Null when there is no
    // room, or n is not positive.
    u8* GetBlocks(int n, unsigned blockSize);
    int BlockUsage() const;
    bool HasUsed() const;
  };

  // Takes no memory yet. A zero block size or a trunk size below 1 makes a pool
  // that hands out nothing. With firstTrunkBlocks between 1 and
  // blocksPerTrunk the pool grows: its first trunk holds firstTrunkBlocks
  // blocks, each later one twice the newest up to blocksPerTrunk, and Shrink
  // keeps the newest (the largest) trunk of at most blocksPerTrunk blocks
  // instead of the oldest, so that a pool settles at about what its arena
  // uses at once.
  t_heapMemoryPool(unsigned blockSize, int blocksPerTrunk, int firstTrunkBlocks = 0);
  ~t_heapMemoryPool() { Release(); }
  t_heapMemoryPool(const t_heapMemoryPool&) = delete;
  t_heapMemoryPool& operator=(const t_heapMemoryPool&) = delete;

  // n consecutive free blocks of one trunk, marked used; null when none can be had.
  u8* GetBlocks(int n);
  // Marks the n blocks from p free. An address outside every trunk is ignored,
  // and n is bounded by the blocks of the trunk that holds p.
  void GiveBackBlock(u8* p, int n);
  // Adds a trunk of max(n, blocks per trunk) free blocks as the newest (of a
  // growing pool, max(n, its next trunk size)); null when memory is
  // exhausted or the size would not fit the address space.
  t_memTrunk* AllocNewTrunk(int n);
  // Frees every trunk without a used block except the oldest (of a growing
  // pool, the newest of at most the trunk size), which is kept.
  void Shrink();
  bool IsGrowing() const { return m_nFirstTrunkBlocks >= 1 && m_nFirstTrunkBlocks < m_nBlocksPerTrunk; }
  void Release();
  size_t GetPoolSize() const;
  size_t BlockByteUsed() const;

  unsigned BlockSize() const { return m_nBlockSize; }
  int TrunkCount() const;

  // What the trunks of every pool of the process hold at the moment, in
  // bytes and in trunks: the memory the engine's arenas take, for the
  // benchmarks that report it.
  static size_t ProcessTrunkBytes();
  static int ProcessTrunkCount();
  // The most bytes of blocks those pools had handed out at once since the
  // process started or the last restart: an arena's pages past its use
  // are never touched, so this bounds what the arenas make resident.
  static size_t ProcessPeakUsedBytes();
  static void RestartProcessPeak();
  // Set while blocks given back to an older trunk may be found there.
  bool HasHole() const { return m_bHole != 0; }

 private:
  u8* SearchTrunks(int n);
  // The whole allocation of trunk t.
  size_t TrunkBytes(const t_memTrunk* t) const;

  u32 m_nBlockSize;
  i32 m_nBlocksPerTrunk;
  i32 m_nFirstTrunkBlocks;
  u8 m_bHole = 0;
  t_memTrunk* m_pTrunks = nullptr;  // newest first
};

// Arena of B-byte blocks over a pool whose trunks hold K blocks by default;
// with F below K the pool grows, from a first trunk of F blocks (see
// t_heapMemoryPool).
template <unsigned B, int K, int F = K>
class t_heapT {
  static_assert(B >= 64 && (B & (B - 1)) == 0, "block size must be a power of two");
  static_assert(K >= 1, "a trunk holds at least one block");
  static_assert(F >= 1 && F <= K, "the first trunk holds between one block and a whole trunk");

 public:
  // Own pool, made on first use.
  t_heapT() = default;
  // Borrows the pool of other (creating it there first when other has none).
  // other must outlive every use of this arena's pieces and be destroyed after it.
  explicit t_heapT(t_heapT* other) : m_bBorrowed(true) {
    if (other) {
      if (!other->m_pPool) (void)other->Init();
      m_pPool = other->m_pPool;
    }
  }
  ~t_heapT() {
    GiveBackRuns();
    if (!m_bBorrowed) delete m_pPool;
    m_pPool = nullptr;
  }
  t_heapT(const t_heapT&) = delete;
  t_heapT& operator=(const t_heapT&) = delete;

  // Makes the arena's own pool when it has none (a borrowing arena without a
  // pool fails with 0), gives back any runs it holds and leaves it empty.
  int Init() {
    if (!m_pPool) {
      if (m_bBorrowed) return 0;
      m_pPool = new (std::nothrow) t_heapMemoryPool(B, K, F);
      if (!m_pPool) return 0;
    }
    GiveBackRuns();
    return 1;
  }

  // n bytes, 8-byte aligned, valid until the next Reset or the destruction of
  // the arena; null on failure, the arena unchanged. Alloc(0) answers the
  // current mark without advancing it.
  void* Alloc(size_t n) {
    if (!m_pPool && !Init()) return nullptr;
    if (n > SIZE_MAX - (c_nHeapAlign - 1)) return nullptr;
    const size_t need = HeapRoundUp(n);
    if (!m_pCurrent || m_pCurrent->m_nCapacity - m_pCurrent->m_nUsed < need) {
      if (need > SIZE_MAX - sc_nRunHeader) return nullptr;
      // One block more than the quotient, also when the sum is an exact multiple.
      const size_t blocks = ((need + sc_nRunHeader) >> sc_nLog2Block) + 1;
      if (blocks > static_cast<size_t>(INT_MAX) || blocks > SIZE_MAX / B) return nullptr;
      u8* mem = m_pPool->GetBlocks(static_cast<int>(blocks));
      if (!mem) return nullptr;
      t_run* run = reinterpret_cast<t_run*>(mem);
      run->m_nUsed = sc_nRunHeader;
      run->m_nCapacity = blocks * B;
      run->m_pPrev = m_pCurrent;  // the old run's free tail is abandoned
      m_pCurrent = run;
    }
    u8* piece = reinterpret_cast<u8*>(m_pCurrent) + m_pCurrent->m_nUsed;
    m_pCurrent->m_nUsed += need;
    return piece;
  }

  // Gives every run back; an own pool then frees its empty trunks.
  void Reset() {
    GiveBackRuns();
    if (m_pPool && !m_bBorrowed) m_pPool->Shrink();
  }

  // The pool, created when the arena owns none yet; null when that fails.
  t_heapMemoryPool* GetPool() {
    if (!m_pPool) (void)Init();
    return m_pPool;
  }
  bool IsBorrowed() const { return m_bBorrowed; }

 private:
  struct t_run {
    size_t m_nUsed;  // counts the header
    size_t m_nCapacity;
    t_run* m_pPrev;
  };

 public:
  // Bytes at the start of every run of blocks, before the first piece.
  static constexpr size_t sc_nRunHeader = HeapRoundUp(sizeof(t_run));

  void* DupBin(const void* p, size_t n) {
    if (!p && n) return nullptr;
    void* q = Alloc(n);
    if (q && n) std::memcpy(q, p, n);
    return q;
  }
  // Length-prefixed string of the n bytes; null when n does not fit the 16-bit length.
  u8* DupBinToLstr(const void* p, size_t n) {
    if ((!p && n) || n > 0xFFFF) return nullptr;
    u8* l = static_cast<u8*>(Alloc(n + 2));
    if (!l) return nullptr;
    PutLen(l, n);
    if (n) std::memcpy(l + 2, p, n);
    return l;
  }
  // Length-prefixed string of n units.
  u8* DupStrToLstr(const u16* s, size_t n) {
    if ((!s && n) || n > 0xFFFF / 2) return nullptr;
    return DupBinToLstr(s, n * 2);
  }
  // As DupStrToLstr, with 10 zero units after the text.
  u8* DupStrToLstr1(const u16* s, size_t n) {
    if ((!s && n) || n > 0xFFFF / 2) return nullptr;
    const size_t bytes = (n + 11) * 2;
    u8* l = static_cast<u8*>(Alloc(bytes));
    if (!l) return nullptr;
    std::memset(l, 0, bytes);
    PutLen(l, n * 2);
    if (n) std::memcpy(l + 2, s, n * 2);
    return l;
  }
  // Zero-terminated copy of n units.
  u16* DupStrToSz(const u16* s, size_t n) {
    if (!s || n > (SIZE_MAX / 2) - 1) return nullptr;
    u16* d = static_cast<u16*>(Alloc((n + 1) * 2));
    if (!d) return nullptr;
    if (n) std::memcpy(d, s, n * 2);
    d[n] = 0;
    return d;
  }
  u8* LStrDup(const u8* l) {
    if (!l) return nullptr;
    return static_cast<u8*>(DupBin(l, static_cast<size_t>(ReadLe16(l)) + 2));
  }
  // l's bytes followed by the units of s; null when that exceeds 511 bytes.
  u8* LstrCombine(const u8* l, const u16* s) {
    if (!l) return nullptr;
    const size_t head = ReadLe16(l);
    const size_t tail = s ? static_cast<size_t>(s_strlen16(s)) * 2 : 0;
    if (head + tail > sc_nMaxCombined) return nullptr;
    u8* r = static_cast<u8*>(Alloc(head + tail + 2));
    if (!r) return nullptr;
    PutLen(r, head + tail);
    std::memcpy(r + 2, l + 2, head);
    if (tail) std::memcpy(r + 2 + head, s, tail);
    return r;
  }

 private:
  static constexpr size_t sc_nMaxCombined = 511;
  static constexpr unsigned Log2(unsigned v) { return v <= 1 ? 0 : 1 + Log2(v >> 1); }
  static constexpr unsigned sc_nLog2Block = Log2(B);

  static void PutLen(u8* l, size_t n) {
    l[0] = static_cast<u8>(n & 0xFF);
    l[1] = static_cast<u8>(n >> 8);
  }
  void GiveBackRuns() {
    while (m_pCurrent) {
      t_run* prev = m_pCurrent->m_pPrev;
      if (m_pPool) {
        m_pPool->GiveBackBlock(reinterpret_cast<u8*>(m_pCurrent),
                               static_cast<int>(m_pCurrent->m_nCapacity >> sc_nLog2Block));
      }
      m_pCurrent = prev;
    }
  }

  t_run* m_pCurrent = nullptr;
  t_heapMemoryPool* m_pPool = nullptr;
  bool m_bBorrowed = false;
};

// Most arenas of a session hold a few pages at once, a few some hundred
// KiB: trunks start at 48 KiB and double up to 512 KiB. Three blocks are
// what the pools of the network, of the English words and of the candidate
// lists hold at most while a key is converted: with a first trunk of two,
// each of them made a second trunk at the first keys and kept both.
using t_heap = t_heapT<16384, 32, 3>;

// Singly linked list with nodes taken from an arena. A position is the address
// of a link word: the list's head word or a node's next pointer; the node a
// position holds is itself the position of the following link.
//   for (auto pos = l.GetHeadPos(); void* d = t_heapLink::GetDataPtr(pos); pos = t_heapLink::GetNextPos(pos))
class t_heapLink {
 public:
  struct t_node {
    t_node* m_pNext;  // first member: a node's address is its link position
  };
  using t_pos = t_node**;
  using t_constPos = t_node* const*;

  // A node with bytes of payload at the tail; the payload address, or null
  // with the list unchanged when the arena has no room.
  void* InsertTail(t_heap* h, int bytes);

  // For a caller that keeps a node inside a larger piece of its own (one
  // allocation for a record and the nodes that list it): the bytes of a node
  // with bytes of payload, and the linking of such a node at mem (8-byte
  // aligned, NodeBytes long, alive as long as the list) at the head (tail).
  // The payload address; nothing can fail.
  static constexpr size_t NodeBytes(size_t bytes) { return HeapRoundUp(sizeof(t_node)) + HeapRoundUp(bytes); }
  void* LinkHead(void* mem) {
    t_node* node = static_cast<t_node*>(mem);
    node->m_pNext = m_pHead;
    m_pHead = node;
    if (!m_pTail) m_pTail = node;
    ++m_nCount;
    return Payload(node);
  }
  void* LinkTail(void* mem) {
    t_node* node = static_cast<t_node*>(mem);
    node->m_pNext = nullptr;
    if (m_pTail) {
      m_pTail->m_pNext = node;
    } else {
      m_pHead = node;
    }
    m_pTail = node;
    ++m_nCount;
    return Payload(node);
  }

  t_pos GetHeadPos() { return &m_pHead; }
  t_constPos GetHeadPos() const { return &m_pHead; }
  static t_pos GetNextPos(t_pos pos) { return pos && *pos ? &(*pos)->m_pNext : nullptr; }
  static t_constPos GetNextPos(t_constPos pos) { return pos && *pos ? &(*pos)->m_pNext : nullptr; }
  // Payload of the node held at pos; null at the end.
  static void* GetDataPtr(t_pos pos) { return pos && *pos ? Payload(*pos) : nullptr; }
  static const void* GetDataPtr(t_constPos pos) { return pos && *pos ? Payload(*pos) : nullptr; }

  // Unlinks the node held at pos (nothing when it holds none). The node's
  // memory stays in the arena.
  void DeleteData(t_pos pos);

  int GetCount() const { return m_nCount; }
  const void* GetHeadData() const { return m_pHead ? Payload(m_pHead) : nullptr; }
  const void* GetTailData() const { return m_pTail ? Payload(m_pTail) : nullptr; }

 private:
  static constexpr size_t sc_nNodeHeader = HeapRoundUp(sizeof(t_node));
  static void* Payload(t_node* n) { return reinterpret_cast<u8*>(n) + sc_nNodeHeader; }
  t_node* NewNode(t_heap* h, int bytes);

  i32 m_nCount = 0;
  t_node* m_pHead = nullptr;
  t_node* m_pTail = nullptr;
};

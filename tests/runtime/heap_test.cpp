#include "runtime/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/class_memory_pool.h"

namespace {

using t_smallHeap = t_heapT<512, 4>;

bool Aligned8(const void* p) { return reinterpret_cast<uintptr_t>(p) % 8 == 0; }

TEST(Heap, PiecesAreAlignedAndRunsSizedWithTheRealHeader) {
  t_smallHeap h;
  u8* a = static_cast<u8*>(h.Alloc(1));
  u8* b = static_cast<u8*>(h.Alloc(3));
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(Aligned8(a));
  EXPECT_EQ(b - a, 8);
  EXPECT_EQ(h.Alloc(0), a + 16);  // the mark, not advanced
  EXPECT_EQ(h.Alloc(0), a + 16);

  // A piece that fills a block exactly together with the run header still takes
  // two blocks.
  EXPECT_GE(t_smallHeap::sc_nRunHeader, 2 * sizeof(void*));
  EXPECT_EQ(t_smallHeap::sc_nRunHeader % 8, 0u);
  t_smallHeap g;
  ASSERT_NE(g.Alloc(512 - t_smallHeap::sc_nRunHeader), nullptr);
  EXPECT_EQ(g.GetPool()->BlockByteUsed(), 1024u);
}

TEST(Heap, HugeSizesFailWithoutWrapping) {
  t_heap h;
  EXPECT_EQ(h.Alloc(SIZE_MAX), nullptr);
  EXPECT_EQ(h.Alloc(SIZE_MAX - 7), nullptr);
  EXPECT_EQ(h.Alloc(SIZE_MAX - 40), nullptr);
  t_smallHeap s;
  // More blocks than an int counts; where size_t is 32 bits wide that many
  // cannot be asked for, and the largest size whose header still fits is
  // refused because no trunk can hold its blocks.
  const size_t huge = SIZE_MAX > 0xFFFFFFFFu ? static_cast<size_t>(u64{1} << 41) : SIZE_MAX - 1024;
  EXPECT_EQ(s.Alloc(huge), nullptr);
  EXPECT_EQ(s.GetPool()->GetPoolSize(), 0u);
  EXPECT_NE(s.Alloc(16), nullptr);  // still usable
  EXPECT_EQ(h.DupBinToLstr("x", 0x10000), nullptr);
  EXPECT_EQ(h.DupStrToLstr(u"x", 0x8000), nullptr);
}

TEST(Heap, ResetReusesTheFirstTrunkFromIndexZero) {
  t_smallHeap h;
  std::vector<u8*> pieces;
  for (int i = 0; i < 6; ++i) pieces.push_back(static_cast<u8*>(h.Alloc(400)));  // one block each
  t_heapMemoryPool* pool = h.GetPool();
  EXPECT_EQ(pool->TrunkCount(), 2);
  h.Reset();
  EXPECT_EQ(pool->TrunkCount(), 1);  // the empty newer trunk went
  EXPECT_EQ(pool->BlockByteUsed(), 0u);
  EXPECT_EQ(h.Alloc(400), pieces[0]);
  EXPECT_EQ(h.Alloc(400), pieces[1]);
  EXPECT_EQ(h.Init(), 1);  // gives its runs back too
  EXPECT_EQ(pool->BlockByteUsed(), 0u);
  EXPECT_EQ(h.Alloc(400), pieces[0]);
}

TEST(Heap, APieceLargerThanATrunkGetsATrunkOfItsOwnSize) {
  t_smallHeap h;
  ASSERT_NE(h.Alloc(10 * 512), nullptr);  // 10 blocks + header -> 11 blocks
  EXPECT_EQ(h.GetPool()->GetPoolSize(), 11u * 512);
  EXPECT_EQ(h.GetPool()->BlockByteUsed(), 11u * 512);
}

TEST(Heap, BorrowingArenaSharesThePoolAndResetsOnlyItsOwnRuns) {
  t_smallHeap owner;
  t_smallHeap* borrower = new t_smallHeap(&owner);
  ASSERT_NE(owner.GetPool(), nullptr);
  EXPECT_EQ(borrower->GetPool(), owner.GetPool());
  EXPECT_EQ(borrower->Init(), 1);
  u8* mine = static_cast<u8*>(owner.Alloc(100));
  u8* theirs = static_cast<u8*>(borrower->Alloc(100));
  ASSERT_TRUE(mine && theirs);
  EXPECT_EQ(owner.GetPool()->BlockByteUsed(), 1024u);
  borrower->Reset();
  EXPECT_EQ(owner.GetPool()->BlockByteUsed(), 512u);
  delete borrower;  // never deletes the pool
  EXPECT_EQ(owner.GetPool()->BlockByteUsed(), 512u);
  EXPECT_EQ(owner.Alloc(8), mine + 104);
}

TEST(HeapPool, HoleFlagFindsBlocksGivenBackToOlderTrunks) {
  t_heapMemoryPool pool(512, 2);
  u8* a = pool.GetBlocks(1);
  u8* b = pool.GetBlocks(1);
  u8* c = pool.GetBlocks(1);  // second trunk
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(pool.TrunkCount(), 2);
  EXPECT_FALSE(pool.HasHole());

  pool.GiveBackBlock(c, 1);  // newest trunk: no hole
  EXPECT_FALSE(pool.HasHole());
  pool.GiveBackBlock(a, 1);
  EXPECT_TRUE(pool.HasHole());
  EXPECT_EQ(pool.GetBlocks(1), c);  // the newest trunk is asked first
  EXPECT_NE(pool.GetBlocks(1), nullptr);
  EXPECT_EQ(pool.GetBlocks(1), a);  // then the older one, through the flag
  EXPECT_TRUE(pool.HasHole());

  // Nothing left in any trunk: the search clears the flag and a trunk is added.
  EXPECT_NE(pool.GetBlocks(1), nullptr);
  EXPECT_FALSE(pool.HasHole());
  EXPECT_EQ(pool.TrunkCount(), 3);
}

TEST(HeapPool, AFailedSearchOfOlderTrunksForgetsTheirHoles) {
  t_heapMemoryPool pool(512, 2);
  u8* a = pool.GetBlocks(1);
  ASSERT_NE(pool.GetBlocks(1), nullptr);
  ASSERT_NE(pool.GetBlocks(2), nullptr);  // second trunk, full
  pool.GiveBackBlock(a, 1);
  EXPECT_TRUE(pool.HasHole());
  ASSERT_NE(pool.GetBlocks(2), nullptr);  // the hole of one does not fit: third trunk
  EXPECT_FALSE(pool.HasHole());
  EXPECT_NE(pool.GetBlocks(1), a);  // the old hole is no longer looked for
  EXPECT_EQ(pool.TrunkCount(), 4);
}

TEST(HeapPool, FirstFitAndGiveBackOfRuns) {
  t_heapMemoryPool pool(512, 8);
  u8* a = pool.GetBlocks(2);
  u8* b = pool.GetBlocks(3);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b, a + 1024);
  pool.GiveBackBlock(a, 2);
  EXPECT_EQ(pool.GetBlocks(3), b + 1536);  // the hole of two does not fit
  EXPECT_EQ(pool.GetBlocks(2), a);
  EXPECT_EQ(pool.GetBlocks(0), nullptr);
  u8 outside[8];
  pool.GiveBackBlock(outside, 1);  // ignored
  EXPECT_EQ(pool.BlockByteUsed(), 8u * 512);
}

TEST(HeapPool, ShrinkKeepsTheOldestTrunk) {
  t_heapMemoryPool pool(512, 1);
  u8* oldest = pool.GetBlocks(1);
  u8* middle = pool.GetBlocks(1);
  u8* newest = pool.GetBlocks(1);
  ASSERT_EQ(pool.TrunkCount(), 3);
  pool.GiveBackBlock(newest, 1);
  pool.Shrink();  // middle and oldest are in use
  EXPECT_EQ(pool.TrunkCount(), 2);
  pool.GiveBackBlock(middle, 1);
  pool.GiveBackBlock(oldest, 1);
  pool.Shrink();
  EXPECT_EQ(pool.TrunkCount(), 1);
  EXPECT_EQ(pool.GetBlocks(1), oldest);
}

TEST(HeapPool, AGrowingPoolDoublesItsTrunksAndKeepsTheNewest) {
  t_heapMemoryPool pool(512, 8, 2);
  u8* first = pool.GetBlocks(2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pool.GetPoolSize(), 2u * 512);
  u8* second = pool.GetBlocks(1);  // a trunk of 4
  u8* third = pool.GetBlocks(4);   // 3 left there: a trunk of 8
  u8* fourth = pool.GetBlocks(4);  // the rest of that trunk
  u8* fifth = pool.GetBlocks(1);   // twice 8 is past the trunk size: 8 again
  ASSERT_TRUE(second && third && fourth && fifth);
  EXPECT_EQ(fourth, third + 4 * 512);
  EXPECT_EQ(pool.TrunkCount(), 4);
  EXPECT_EQ(pool.GetPoolSize(), (2u + 4 + 8 + 8) * 512);
  for (auto [p, n] : {std::pair<u8*, int>{first, 2}, {second, 1}, {third, 4}, {fourth, 4}, {fifth, 1}})
    pool.GiveBackBlock(p, n);
  pool.Shrink();
  // The newest trunk stays: the pool keeps the size it last needed.
  EXPECT_EQ(pool.TrunkCount(), 1);
  EXPECT_EQ(pool.GetPoolSize(), 8u * 512);
  EXPECT_EQ(pool.BlockByteUsed(), 0u);
  // A trunk made for one piece past the trunk size goes once it is empty.
  u8* huge = pool.GetBlocks(20);
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(pool.TrunkCount(), 2);
  pool.GiveBackBlock(huge, 20);
  pool.Shrink();
  EXPECT_EQ(pool.TrunkCount(), 1);
  EXPECT_EQ(pool.GetPoolSize(), 8u * 512);
}

TEST(Heap, AGrowingArenaSettlesAtWhatItUsesAtOnce) {
  t_heapT<512, 16, 1> h;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 12; ++i) ASSERT_NE(h.Alloc(400), nullptr);  // one block each
    h.Reset();
  }
  // 12 blocks at once: after the first round one trunk of 16 holds them all.
  EXPECT_EQ(h.GetPool()->TrunkCount(), 1);
  EXPECT_EQ(h.GetPool()->GetPoolSize(), 16u * 512);
  const size_t before = t_heapMemoryPool::ProcessTrunkBytes();
  {
    t_heapT<512, 16, 1> other;
    ASSERT_NE(other.Alloc(8), nullptr);
    EXPECT_GT(t_heapMemoryPool::ProcessTrunkBytes(), before);
  }
  EXPECT_EQ(t_heapMemoryPool::ProcessTrunkBytes(), before);
}

TEST(Heap, StringCopies) {
  t_heap h;
  const u8 ab[] = {4, 0, 'a', 0, 'b', 0};
  u8* l = h.LStrDup(ab);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(std::memcmp(l, ab, 6), 0);
  EXPECT_EQ(h.LStrDup(nullptr), nullptr);

  u8* one = h.DupStrToLstr1(u"xy", 2);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(ReadLe16(one), 4);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ReadLe16(one + 6 + 2 * i), 0) << i;

  u16* sz = h.DupStrToSz(u"abcdef", 3);
  ASSERT_NE(sz, nullptr);
  EXPECT_EQ(std::u16string(sz), u"abc");
  EXPECT_EQ(h.DupStrToSz(nullptr, 3), nullptr);

  u8* c = h.LstrCombine(ab, u"cd");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(ReadLe16(c), 8);
  EXPECT_EQ(std::memcmp(c + 2, u"abcd", 8), 0);
}

TEST(Heap, LstrCombineRefusesResultsAbove511Bytes) {
  t_heap h;
  std::vector<u8> l(2 + 500, 'a');
  l[0] = 500 & 0xFF;
  l[1] = 500 >> 8;
  const std::u16string six(6, u'x'), five(5, u'x');
  EXPECT_EQ(h.LstrCombine(l.data(), six.c_str()), nullptr);  // 512 bytes
  u8* ok = h.LstrCombine(l.data(), five.c_str());             // 510 bytes
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ReadLe16(ok), 510);
}

struct Payload {
  int v;
};

std::vector<int> Values(const t_heapLink& l) {
  std::vector<int> out;
  for (auto pos = l.GetHeadPos(); const void* d = t_heapLink::GetDataPtr(pos); pos = t_heapLink::GetNextPos(pos)) {
    out.push_back(static_cast<const Payload*>(d)->v);
  }
  return out;
}

void Add(t_heapLink& l, t_heap& h, int v, bool head = false) {
  void* p = head ? l.LinkHead(h.Alloc(t_heapLink::NodeBytes(sizeof(Payload)))) : l.InsertTail(&h, sizeof(Payload));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(Aligned8(p));
  static_cast<Payload*>(p)->v = v;
}

TEST(HeapLink, DeleteOfTheLastAndOfTheOnlyNode) {
  t_heap h;
  t_heapLink l;
  Add(l, h, 1);
  Add(l, h, 2);
  Add(l, h, 3);
  Add(l, h, 0, true);
  EXPECT_EQ(Values(l), (std::vector<int>{0, 1, 2, 3}));

  // Position of the link that holds node 3.
  auto pos = l.GetHeadPos();
  for (int i = 0; i < 3; ++i) pos = t_heapLink::GetNextPos(pos);
  l.DeleteData(pos);
  EXPECT_EQ(l.GetCount(), 3);
  EXPECT_EQ(static_cast<const Payload*>(l.GetTailData())->v, 2);
  Add(l, h, 4);
  EXPECT_EQ(Values(l), (std::vector<int>{0, 1, 2, 4}));

  l.DeleteData(t_heapLink::GetNextPos(l.GetHeadPos()));  // a middle node
  EXPECT_EQ(Values(l), (std::vector<int>{0, 2, 4}));
  while (l.GetCount() > 1) l.DeleteData(l.GetHeadPos());
  l.DeleteData(l.GetHeadPos());  // the only node
  EXPECT_EQ(l.GetCount(), 0);
  EXPECT_EQ(l.GetHeadData(), nullptr);
  EXPECT_EQ(l.GetTailData(), nullptr);
  l.DeleteData(l.GetHeadPos());  // nothing there
  EXPECT_EQ(l.GetCount(), 0);
  Add(l, h, 9);
  EXPECT_EQ(static_cast<const Payload*>(l.GetHeadData())->v, 9);
  EXPECT_EQ(l.GetHeadData(), l.GetTailData());
  EXPECT_EQ(l.InsertTail(&h, -1), nullptr);
  EXPECT_EQ(l.GetCount(), 1);
}

struct Rec {
  int a = 7;
  void* p = nullptr;
};

TEST(ClassMemoryPool, HandsOutCapacityRecordsZeroed) {
  t_heap h;
  t_classMemoryPool<Rec> pool;
  ASSERT_TRUE(pool.Init(&h, 3));
  EXPECT_EQ(pool.GetCapacity(), 3);
  Rec* r[3];
  for (Rec*& x : r) {
    x = pool.GetObject();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->a, 0);  // zero-filled, not constructed again
  }
  EXPECT_NE(r[0], r[1]);
  EXPECT_EQ(pool.GetObject(), nullptr);
  r[1]->a = 5;
  EXPECT_TRUE(pool.GiveBack(r[1]));
  EXPECT_FALSE(pool.GiveBack(r[1]));  // already free
  Rec stranger;
  EXPECT_FALSE(pool.GiveBack(&stranger));
  EXPECT_FALSE(pool.GiveBack(reinterpret_cast<Rec*>(reinterpret_cast<u8*>(r[0]) + 4)));
  Rec* again = pool.GetObject();
  EXPECT_EQ(again, r[1]);
  EXPECT_EQ(again->a, 0);
  EXPECT_EQ(pool.GetFreeCount(), 0);

  t_classMemoryPool<Rec> none;
  EXPECT_FALSE(none.Init(&h, 0));
  EXPECT_EQ(none.GetObject(), nullptr);
  EXPECT_EQ(none.GetCapacity(), 0);
}

TEST(ClassMemoryPool, PoolsOverAStoreShareItsRecordsZeroed) {
  t_classMemoryStore<Rec> store(4);
  ASSERT_EQ(store.GetCapacity(), 4);
  Rec* first[3];
  {
    t_heap h;
    t_classMemoryPool<Rec> pool;
    ASSERT_TRUE(pool.Init(&h, 3, &store));
    for (Rec*& x : first) {
      x = pool.GetObject();
      ASSERT_NE(x, nullptr);
      x->a = 9;
      x->p = x;
    }
    EXPECT_EQ(pool.GetObject(), nullptr);
    EXPECT_TRUE(pool.GiveBack(first[2]));
  }
  // The next pool over the store: every record free again, whether or not
  // the last pool got it back, and handed out zero-filled.
  t_heap h;
  t_classMemoryPool<Rec> pool;
  ASSERT_TRUE(pool.Init(&h, 4, &store));
  EXPECT_EQ(pool.GetFreeCount(), 4);
  EXPECT_FALSE(pool.GiveBack(first[0]));  // free already: this pool never handed it out
  int reused = 0;
  for (int i = 0; i < 4; ++i) {
    Rec* x = pool.GetObject();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->a, 0);
    EXPECT_EQ(x->p, nullptr);
    for (Rec* f : first) reused += f == x;
  }
  EXPECT_EQ(reused, 3);
  EXPECT_EQ(pool.GetObject(), nullptr);

  // A store smaller than the pool leaves the records to the arena.
  t_classMemoryPool<Rec> larger;
  ASSERT_TRUE(larger.Init(&h, 5, &store));
  Rec* x = larger.GetObject();
  ASSERT_NE(x, nullptr);
  for (Rec* f : first) EXPECT_NE(f, x);
  EXPECT_EQ(larger.GetCapacity(), 5);
}

}  // namespace

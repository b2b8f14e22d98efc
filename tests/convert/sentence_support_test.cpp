/*
 * Table-driven checks of a bounded heap that keeps the items with the smallest frequencies, and of
 * two caches that hold at most 16 word ids per key. The heap tests reserve a capacity, insert
 * items and read them back through a shared helper that splits the result into ids and
 * frequencies. The cache tests put a run of consecutive ids under a key, then ask whether the key
 * is held and compare what comes back. Heaps and caches are built afresh for each table row, so
 * rows do not affect one another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/item_cache.h"
#include "convert/top_n_by_heap.h"

namespace {

using t_heapOfWords = t_topNByHeap<tag_tSortItem, tCompCandSys>;

// Returns the ids in the order the heap hands them back. Frequencies are appended to freqs, not
// assigned, so a caller passes an empty vector when it wants this read alone.
std::vector<u32> Sorted(t_heapOfWords& h, std::vector<u32>* freqs = nullptr) {
  tag_tSortItem out[t_heapOfWords::c_nMaxCapacity + 2];
  const int n = h.GetSortedData(out);
  std::vector<u32> ids;
  for (int i = 0; i < n; ++i) {
    ids.push_back(out[i].wordId);
    if (freqs) freqs->push_back(out[i].freq);
  }
  return ids;
}

TEST(t_topNByHeapTest, KeepsTheSmallestKeysAndHandsThemBackAscending) {
  struct t_row {
    const char* name;
    int capacity;
    std::vector<u32> freqs;    // inserted in this order; item id = index
    std::vector<u32> keptIds;  // ascending by freq
    std::vector<int> taken;    // Insert's answers
  };
  // In the first row 50, 10, 40 and 30 fill the four places; 20 then pushes out 50, leaving 10,
  // 20, 30, 40, which are ids 1, 4, 3, 2. Only a key strictly larger than the top is refused: an
  // equal one is taken and answers 1.
  const t_row rows[] = {
      {"n + 1 distinct keys", 4, {50, 10, 40, 30, 20}, {1, 4, 3, 2}, {1, 1, 1, 1, 1}},
      {"a larger key is refused when full", 3, {10, 20, 30, 40}, {0, 1, 2}, {1, 1, 1, 0}},
      {"an item equal to the top replaces it", 3, {10, 20, 30, 30}, {0, 1, 3}, {1, 1, 1, 1}},
      {"equal keys: the top (the last taken) is replaced", 3, {5, 5, 5, 5}, {3, 0, 1}, {1, 1, 1, 1}},
      {"fewer items than the capacity", 16, {7, 3}, {1, 0}, {1, 1}},
      {"the largest capacity", 48, std::vector<u32>(49, 9), {}, {}},
      {"unsigned keys", 2, {0xFFFFFFFFu, 1, 0x80000000u}, {1, 2}, {1, 1, 1}},
  };
  const tCompCandSys comp;
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_heapOfWords h(&comp);
    h.Reserve(r.capacity);
    ASSERT_TRUE(h.IsValid());
    std::vector<int> taken;
    for (size_t i = 0; i < r.freqs.size(); ++i) taken.push_back(h.Insert({static_cast<u32>(i), r.freqs[i]}));
    std::vector<u32> freqs;
    const std::vector<u32> ids = Sorted(h, &freqs);
    // With 49 equal keys in 48 places the row does not pin down which ids survive, so it leaves
    // keptIds empty and Insert's answers go unchecked too.
    if (r.keptIds.empty()) {  // only the count and order are checked
      EXPECT_EQ(ids.size(), static_cast<size_t>(r.capacity));
    } else {
      EXPECT_EQ(ids, r.keptIds);
      EXPECT_EQ(taken, r.taken);
    }
    for (size_t i = 1; i < freqs.size(); ++i) EXPECT_LE(freqs[i - 1], freqs[i]);
    // The heap stays usable: the same keys again (the same ids where keys
    // are distinct).
    std::vector<u32> again;
    const std::vector<u32> ids2 = Sorted(h, &again);
    EXPECT_EQ(again, freqs);
    // Comparing the first two keys is enough to pick out the all-equal row, but it means each row
    // with keptIds needs at least two keys. The row 10, 20, 30, 30 passes as well, since the three
    // keys it keeps are distinct.
    if (!r.keptIds.empty() && r.freqs[0] != r.freqs[1]) {
      EXPECT_EQ(ids2, ids);
    }
    // Reading the sorted data twice must not drain the heap, so the count still matches.
    EXPECT_EQ(h.Count(), static_cast<int>(ids.size()));
  }
}

TEST(t_topNByHeapTest, UnusableHeapsRefuseEverything) {
  const tCompCandSys comp;
  struct t_row {
    const char* name;
    const tCompCandSys* comp;
    int capacity;
  };
  const t_row rows[] = {
      {"capacity 0", &comp, 0},
      {"negative capacity", &comp, -3},
      {"no comparison object", nullptr, 8},
      {"beyond the slots", &comp, t_heapOfWords::c_nMaxCapacity + 1},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_heapOfWords h(r.comp);
    h.Reserve(r.capacity);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(h.Insert({1, 1}), 0);
    EXPECT_TRUE(Sorted(h).empty());
    tag_tSortItem out[2];
    EXPECT_EQ(h.GetSortedData(out), 0);
  }
  t_heapOfWords h(&comp);
  h.Reserve(2);
  EXPECT_EQ(h.GetSortedData(nullptr), 0);
}

TEST(t_topNByHeapTest, ReserveEmptiesTheHeap) {
  const tCompCandSys comp;
  t_heapOfWords h(&comp);
  h.Reserve(2);
  (void)h.Insert({1, 10});
  // The capacity is the same as before, so the count of 0 shows that Reserve drops the items even
  // when the size does not change.
  h.Reserve(2);
  EXPECT_EQ(h.Count(), 0);
  (void)h.Insert({2, 20});
  EXPECT_EQ(Sorted(h), std::vector<u32>({2}));
}

// A shorter run is a prefix of a longer one from the same start, so comparing with IdRun(1000, 16)
// proves that the first 16 of 20 ids were kept, in order.
std::vector<u32> IdRun(u32 from, int n) {
  std::vector<u32> v;
  for (int i = 0; i < n; ++i) v.push_back(from + static_cast<u32>(i));
  return v;
}

TEST(t_itemCacheTest, OneKeySlots) {
  struct t_row {
    const char* name;
    int id;
    int stored;       // ids offered
    int expectCount;  // ids answered afterwards
  };
  const t_row rows[] = {
      {"a few ids", 5, 3, 3},
      {"more than 16 keep the first 16", 7, 20, 16},
      {"exactly 16", 8, 16, 16},
      {"no ids cache nothing", 9, 0, 0},
      {"the last syllable id", 412, 2, 2},
      {"the letter a is not a syllable", 413, 2, 0},
      {"a negative id", -1, 2, 0},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_ItemCache c;
    const std::vector<u32> ids = IdRun(1000, r.stored);
    EXPECT_EQ(c.NeedItemInCache(r.id), r.id >= 0 && r.id < 413);
    // The answer is 1 even for an id out of range or an empty list, so it does not tell whether
    // anything was stored; IsItemInCache does.
    EXPECT_EQ(c.PutItemInCache(r.id, ids.data(), r.stored), 1);
    EXPECT_EQ(c.IsItemInCache(r.id), r.expectCount > 0);
    u32 out[16] = {};
    ASSERT_EQ(c.GetItemInCache(r.id, out), r.expectCount);
    EXPECT_EQ(std::vector<u32>(out, out + r.expectCount), IdRun(1000, r.expectCount));
  }
  // A filled slot is kept; Clear forgets it.
  t_ItemCache c;
  const u32 a[] = {1, 2}, b[] = {3};
  (void)c.PutItemInCache(4, a, 2);
  (void)c.PutItemInCache(4, b, 1);
  u32 out[16];
  EXPECT_EQ(c.GetItemInCache(4, out), 2);
  EXPECT_EQ(out[0], 1u);
  c.Clear();
  EXPECT_FALSE(c.IsItemInCache(4));
  EXPECT_EQ(c.GetItemInCache(4, out), 0);
}

TEST(t_itemCacheTest, ThreeKeySlots) {
  struct t_row {
    const char* name;
    int first, end;
    u16 ch;
    int lookFirst, lookEnd;
    u16 lookCh;
    bool hit;
  };
  const t_row rows[] = {
      {"the same key", 10, 15, 'z', 10, 15, 'z', true},
      {"another width under the letter", 10, 15, 'z', 10, 14, 'z', false},
      {"the same width, another first id", 10, 15, 'z', 20, 25, 'z', false},
      {"another letter", 10, 15, 'z', 10, 15, 'y', false},
      {"the last syllable id", 412, 413, 'a', 412, 413, 'a', true},
      {"the letter a is not a syllable", 413, 414, 'a', 413, 414, 'a', false},
      {"not a lower-case letter", 10, 15, 'Z', 10, 15, 'Z', false},
      {"an empty range", 10, 10, 'z', 10, 10, 'z', false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_HalfItemCache c;
    // Each row offers 20 ids, so a hit also shows the cut to 16.
    const std::vector<u32> ids = IdRun(77, 20);
    (void)c.PutItemInCache(r.first, r.end, r.ch, ids.data(), 20);
    EXPECT_EQ(c.IsItemInCache(r.lookFirst, r.lookEnd, r.lookCh), r.hit);
    u32 out[16] = {};
    ASSERT_EQ(c.GetItemInCache(r.lookFirst, r.lookEnd, r.lookCh, out), r.hit ? 16 : 0);
    if (r.hit) {
      EXPECT_EQ(std::vector<u32>(out, out + 16), IdRun(77, 16));
    }
  }
  t_HalfItemCache c;
  EXPECT_TRUE(c.NeedItemInCache(412));
  EXPECT_FALSE(c.NeedItemInCache(413));
  // Two ranges of one width under one letter: the later one takes the slot
  // and each lookup answers its own words or nothing.
  const u32 za[] = {1, 2}, zu[] = {3};
  (void)c.PutItemInCache(393, 398, 'z', za, 2);
  (void)c.PutItemInCache(407, 412, 'z', zu, 1);
  u32 out[16];
  // Both ranges span 5 ids (398 - 393 and 412 - 407), so they share a slot. Unlike the one-key
  // cache, where the first put stays, the later put wins here, and the old key must miss rather
  // than return the other range's id 3.
  EXPECT_EQ(c.GetItemInCache(393, 398, 'z', out), 0);
  ASSERT_EQ(c.GetItemInCache(407, 412, 'z', out), 1);
  EXPECT_EQ(out[0], 3u);
  // No ids: the key is not cached.
  (void)c.PutItemInCache(100, 105, 'q', za, 0);
  // The pointer is valid and only the count is 0, so the count alone decides that nothing is
  // cached.
  EXPECT_FALSE(c.IsItemInCache(100, 105, 'q'));
  c.Clear();
  EXPECT_FALSE(c.IsItemInCache(407, 412, 'z'));
}

}  // namespace

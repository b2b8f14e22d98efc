#include "adapt/cloud_cache.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "adapt/cloud_cache_fixed_len.h"
#include "adapt/cloud_cache_layout.h"
#include "adapt/cloud_cache_link.h"
#include "testsupport/cloud_cache_model.h"

namespace {

using namespace n_cloudCacheLayout;

// Memory of exactly the size asked for, so that AddressSanitizer sees a write
// one node past the end.
std::unique_ptr<u8[]> Exact(u64 size) { return std::unique_ptr<u8[]>(new u8[static_cast<size_t>(size)]); }

// The nodes of [head, tail] walked forwards, checking every back link.
std::vector<u16> Walk(const t_linkOfFixedLen& l, u16 head, u16 tail) {
  std::vector<u16> out;
  u16 prev = l.None();
  for (u16 n = head; n < l.Capacity() && out.size() <= l.Capacity(); n = l.Next(n)) {
    EXPECT_EQ(l.Prev(n), prev) << "node " << n;
    out.push_back(n);
    prev = n;
  }
  EXPECT_EQ(prev, tail);
  return out;
}

TEST(t_linkOfFixedLenTest, NodesEndsAndFreeList) {
  const u16 cap = 4;
  auto mem = Exact(LinkBytes(cap));
  t_linkOfFixedLen l;
  EXPECT_FALSE(l.InitMem(mem.get(), static_cast<unsigned>(LinkBytes(cap) - 1), cap));
  ASSERT_TRUE(l.InitMem(mem.get(), static_cast<unsigned>(LinkBytes(cap)), cap));
  EXPECT_FALSE(l.InitMem(mem.get(), static_cast<unsigned>(LinkBytes(cap)), cap));

  u16 head = l.None(), tail = l.None();
  for (u16 i = 0; i < cap; ++i) {
    u16 n;
    ASSERT_TRUE(l.GetAnUnusedNode(n));
    EXPECT_EQ(n, i);
    l.AppendToTail(head, tail, n);
  }
  u16 n;
  EXPECT_FALSE(l.GetAnUnusedNode(n));
  EXPECT_EQ(Walk(l, head, tail), (std::vector<u16>{0, 1, 2, 3}));

  // Moves at the head, the middle and the tail (a no-op) of the list.
  l.ShiftToTail(head, tail, 0);
  EXPECT_EQ(Walk(l, head, tail), (std::vector<u16>{1, 2, 3, 0}));
  l.ShiftToTail(head, tail, 2);
  EXPECT_EQ(Walk(l, head, tail), (std::vector<u16>{1, 3, 0, 2}));
  l.ShiftToTail(head, tail, 2);
  EXPECT_EQ(Walk(l, head, tail), (std::vector<u16>{1, 3, 0, 2}));

  // Deleting the tail, the head and a middle node: the caller moves its ends.
  tail = l.Prev(2);
  l.DeleteFromLink(2);
  head = l.Next(1);
  l.DeleteFromLink(1);
  EXPECT_EQ(Walk(l, head, tail), (std::vector<u16>{3, 0}));
  l.DeleteFromLink(l.None());  // none is not a node
  EXPECT_EQ(l.FreeHead(), 1);

  // Freed nodes come back newest first, unlinked.
  ASSERT_TRUE(l.GetAnUnusedNode(n));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(l.Next(n), l.None());
  EXPECT_EQ(l.Prev(n), l.None());
  l.PushFront(head, n);
  EXPECT_EQ(Walk(l, head, tail), (std::vector<u16>{1, 3, 0}));

  l.Reset();
  EXPECT_EQ(l.FreeHead(), l.None());
  EXPECT_EQ(l.HighWater(), 0);
}

TEST(t_linkOfFixedLenTest, SingleNodeAndOwnMemory) {
  t_linkOfFixedLen l;
  ASSERT_TRUE(l.InitMem(nullptr, 0, 1));
  u16 head = l.None(), tail = l.None(), n;
  ASSERT_TRUE(l.GetAnUnusedNode(n));
  l.AppendToTail(head, tail, n);
  l.ShiftToTail(head, tail, n);
  EXPECT_EQ(Walk(l, head, tail), (std::vector<u16>{0}));
  l.DeleteFromLink(n);
  ASSERT_TRUE(l.GetAnUnusedNode(n));
  EXPECT_FALSE(l.GetAnUnusedNode(n));
}

std::string Bytes(size_t n, char fill) { return std::string(n, fill); }

class t_kvCacheTest : public ::testing::Test {
 protected:
  // A small cache over a block of exactly its size.
  void Lay(u16 capacity, u16 mask, int maxKey = 16, int maxValue = 16) {
    const u64 size = t_keyValueCacheFixedLen::GetTotalContentSize(maxKey, maxValue, capacity, mask);
    m_block = Exact(size);
    ASSERT_TRUE(m_c.InitMem(m_block.get(), static_cast<unsigned>(size), maxKey, maxValue, capacity, mask));
  }
  bool Add(const std::string& k, const std::string& v) {
    return m_c.Add(k.data(), static_cast<int>(k.size()), reinterpret_cast<const unsigned char*>(v.data()),
                   static_cast<int>(v.size()), -1);
  }
  std::string Get(const std::string& k) {
    int len = -1;
    u16 bucket;
    const unsigned char* v = m_c.HashGet(k.data(), static_cast<int>(k.size()), len, bucket);
    return v ? std::string(reinterpret_cast<const char*>(v), static_cast<size_t>(len)) : "<miss>";
  }

  std::unique_ptr<u8[]> m_block;
  t_keyValueCacheFixedLen m_c;
};

TEST_F(t_kvCacheTest, LayoutRefusals) {
  const u64 size = t_keyValueCacheFixedLen::GetTotalContentSize(16, 16, 4, 3);
  auto block = Exact(size);
  t_keyValueCacheFixedLen c;
  EXPECT_FALSE(c.InitMem(block.get(), static_cast<unsigned>(c_nMinBlockSize - 1), 1, 1, 0, 0));
  EXPECT_FALSE(c.InitMem(block.get(), static_cast<unsigned>(size - 1), 16, 16, 4, 3));
  EXPECT_FALSE(c.InitMem(block.get(), static_cast<unsigned>(size), 0, 16, 4, 3));
  EXPECT_FALSE(c.IsInForce());
  EXPECT_FALSE(c.Add("a", 1, reinterpret_cast<const unsigned char*>("b"), 1, -1));
  ASSERT_TRUE(c.InitMem(block.get(), static_cast<unsigned>(size), 16, 16, 4, 3));
  EXPECT_FALSE(c.InitMem(block.get(), static_cast<unsigned>(size), 16, 16, 4, 3));
  t_keyValueCacheFixedLen own;
  EXPECT_TRUE(own.InitMem(nullptr, 0, 16, 16, 4, 3));
}

TEST_F(t_kvCacheTest, AddRefusals) {
  Lay(4, 3);
  const unsigned char v[16] = {};
  struct t_row {
    const char* name;
    const char* key;
    int keyLength;
    const unsigned char* value;
    int valueLength;
    int lifetime;
  };
  const t_row rows[] = {
      {"key at its bound", "0123456789abcdef", 16, v, 1, -1},
      {"value at its bound", "k", 1, v, 16, -1},
      {"negative key length", "k", -1, v, 1, -1},
      {"negative value length", "k", 1, v, -1, -1},
      {"null key", nullptr, 1, v, 1, -1},
      {"null value", "k", 1, nullptr, 1, -1},
      {"lifetime 0", "k", 1, v, 1, 0},
      {"lifetime -2", "k", 1, v, 1, -2},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(m_c.Add(r.key, r.keyLength, r.value, r.valueLength, r.lifetime));
    EXPECT_EQ(m_c.Count(), 0);
  }
  EXPECT_TRUE(m_c.Add("k", 1, v, 15, 7));
  EXPECT_TRUE(m_c.Add("0123456789abcde", 15, v, 0, -1));
  EXPECT_EQ(m_c.Count(), 2);
}

TEST_F(t_kvCacheTest, EvictionAndDeletionAtEveryEnd) {
  // One bucket: every pair shares the chain, so eviction unlinks chain nodes
  // at its head, in its middle and at its tail.
  Lay(3, 0);
  ASSERT_TRUE(Add("a", "1"));
  ASSERT_TRUE(Add("b", "2"));
  ASSERT_TRUE(Add("c", "3"));
  EXPECT_EQ(Get("a"), "1");  // a becomes the most recent: b is the oldest
  ASSERT_TRUE(Add("d", "4"));
  EXPECT_EQ(Get("b"), "<miss>");
  EXPECT_EQ(Get("c"), "3");
  EXPECT_EQ(Get("a"), "1");
  EXPECT_EQ(Get("d"), "4");
  EXPECT_EQ(m_c.Count(), 3);

  // Evict the tail (most recent), the head (oldest) and the last one.
  m_c.WashOutOne(m_c.Tail());
  EXPECT_EQ(Get("d"), "<miss>");
  EXPECT_EQ(m_c.Count(), 2);
  m_c.WashOutHead();
  EXPECT_EQ(Get("c"), "<miss>");
  EXPECT_EQ(Get("a"), "1");
  m_c.WashOutHead();
  EXPECT_EQ(m_c.Count(), 0);
  EXPECT_EQ(m_c.Head(), m_c.Capacity());
  EXPECT_EQ(m_c.Tail(), m_c.Capacity());
  EXPECT_EQ(Get("a"), "<miss>");
  m_c.WashOutHead();  // nothing left: nothing happens
  m_c.WashOutOne(0);  // not in use any more

  // Everything freed is handed out again.
  for (const char* k : {"x", "y", "z", "w"}) ASSERT_TRUE(Add(k, k));
  EXPECT_EQ(Get("x"), "<miss>");
  EXPECT_EQ(Get("w"), "w");
  EXPECT_EQ(m_c.Count(), 3);

  EXPECT_TRUE(m_c.Reset());
  for (const char* k : {"y", "z", "w"}) EXPECT_EQ(Get(k), "<miss>");
  ASSERT_TRUE(Add("v", "5"));
  EXPECT_EQ(Get("v"), "5");
}

TEST_F(t_kvCacheTest, LookupByGivenBucket) {
  Lay(4, 7);
  ASSERT_TRUE(Add("", "empty"));
  EXPECT_EQ(t_keyValueCacheFixedLen::Hash("", 0), c_nHashStart);
  EXPECT_EQ(c_nHashStart & c_shortCache.m_nMask, 17u);  // an empty key's bucket in the cloud cache
  int len = 0;
  EXPECT_EQ(m_c.GetByGivenHash("", 0, len, static_cast<u16>(m_c.Mask() + 1)), nullptr);  // past the buckets
  EXPECT_NE(m_c.GetByGivenHash("", 0, len, static_cast<u16>(c_nHashStart & 7u)), nullptr);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(m_c.GetByGivenHash("", 0, len, static_cast<u16>((c_nHashStart + 1) & 7u)), nullptr);
}

class t_cloudCacheTest : public ::testing::Test {
 protected:
  t_cloudCacheTest() {
    t_cloudCache::DestroyInstance();
    m_c = t_cloudCache::GetInstance();
  }
  ~t_cloudCacheTest() override { t_cloudCache::DestroyInstance(); }
  bool Add(const std::string& k, const std::string& v) {
    return m_c->Add(k.data(), static_cast<int>(k.size()), reinterpret_cast<const unsigned char*>(v.data()), v.size());
  }
  std::string Get(const std::string& k) {
    int len = -1;
    const unsigned char* v = m_c->Get(k.data(), static_cast<int>(k.size()), len);
    return v ? std::string(reinterpret_cast<const char*>(v), static_cast<size_t>(len)) : "<miss>";
  }
  t_cloudCache* m_c = nullptr;
};

TEST_F(t_cloudCacheTest, WhichCacheTakesAPair) {
  EXPECT_FALSE(Add("k", "v"));  // not initialised: the chosen cache refuses
  ASSERT_TRUE(m_c->Init());
  EXPECT_TRUE(m_c->Init());
  struct t_row {
    const char* name;
    size_t key, value;
    bool added;
    int inShort, inLong;
  };
  const t_row rows[] = {
      {"125 and 125: short", 125, 125, true, 1, 0},
      {"10 and 126: long", 10, 126, true, 1, 1},
      {"126 and 10: long", 126, 10, true, 1, 2},
      {"253 and 253: long", 253, 253, true, 1, 3},
      {"10 and 254: refused", 10, 254, false, 1, 3},
      {"254 and 10: refused", 254, 10, false, 1, 3},
  };
  char fill = 'a';
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string k = Bytes(r.key, fill), v = Bytes(r.value, static_cast<char>(fill + 1));
    fill = static_cast<char>(fill + 2);
    EXPECT_EQ(Add(k, v), r.added);
    EXPECT_EQ(m_c->ShortCache().Count(), r.inShort);
    EXPECT_EQ(m_c->LongCache().Count(), r.inLong);
    EXPECT_EQ(Get(k), r.added ? v : "<miss>");
  }
  const unsigned char v[4] = {};
  EXPECT_FALSE(m_c->Add("k", -1, v, 1));
  // A value length that would narrow to 1 is still far too long.
  const unsigned long long wraps = (1ull << 32) + 1;
  if (wraps <= ULONG_MAX) {
    EXPECT_FALSE(m_c->Add("k", 1, v, static_cast<unsigned long>(wraps)));
  }
  EXPECT_FALSE(m_c->Add("k", 1, v, ULONG_MAX));
}

TEST_F(t_cloudCacheTest, LeastRecentlyUsedSmallPairGoes) {
  ASSERT_TRUE(m_c->Init());
  const int cap = c_shortCache.m_nCapacity;
  for (int i = 0; i < cap; ++i) ASSERT_TRUE(Add("req" + std::to_string(i), "reply" + std::to_string(i)));
  EXPECT_EQ(Get("req0"), "reply0");  // protects it: req1 is now the oldest
  ASSERT_TRUE(Add("req" + std::to_string(cap), "new"));
  EXPECT_EQ(Get("req1"), "<miss>");
  EXPECT_EQ(Get("req0"), "reply0");
  EXPECT_EQ(Get("req2"), "reply2");
  EXPECT_EQ(m_c->ShortCache().Count(), cap);

  ASSERT_TRUE(Add("req2", "newer"));
  EXPECT_EQ(Get("req2"), "newer");

  m_c->Reset();
  EXPECT_EQ(Get("req0"), "<miss>");
  EXPECT_EQ(Get("req2"), "<miss>");
  ASSERT_TRUE(Add("again", "yes"));
  EXPECT_EQ(Get("again"), "yes");
}

TEST_F(t_cloudCacheTest, CopyOutOutlivesEviction) {
  ASSERT_TRUE(m_c->Init());
  ASSERT_TRUE(Add("req", "reply"));
  unsigned char out[8] = {};
  int len = -1;
  EXPECT_FALSE(m_c->CopyOut("req", 3, out, 4, len));  // does not fit
  EXPECT_EQ(len, 0);
  ASSERT_TRUE(m_c->CopyOut("req", 3, out, sizeof out, len));
  for (int i = 0; i < c_shortCache.m_nCapacity; ++i) ASSERT_TRUE(Add("other" + std::to_string(i), "x"));
  EXPECT_EQ(Get("req"), "<miss>");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(len)), "reply");
  EXPECT_FALSE(m_c->CopyOut("req", 3, out, sizeof out, len));
}

TEST_F(t_cloudCacheTest, AgreesWithTheReferenceOverARandomRun) {
  ASSERT_TRUE(m_c->Init());
  t_cloudCacheModel model;
  std::mt19937 rng(46);
  for (int step = 0; step < 20000; ++step) {
    const unsigned op = rng() % 100;
    // Few distinct keys, so that hits, repeats and evictions all happen.
    const std::string key = "k" + std::to_string(rng() % 300) + Bytes(rng() % 3 == 0 ? 130 : 0, 'p');
    if (op < 55) {
      const size_t vlen = rng() % 4 == 0 ? 120 + rng() % 140 : rng() % 40;
      const std::string value = Bytes(vlen, static_cast<char>('a' + step % 26));
      ASSERT_EQ(Add(key, value), model.Add(key, value)) << step;
    } else if (op < 99) {
      std::string want;
      const bool hit = model.Get(key, want);
      ASSERT_EQ(Get(key), hit ? want : "<miss>") << step;
    } else {
      m_c->Reset();
      model.Reset();
    }
  }
}

}  // namespace

/*
 * Checks the runtime's 16-bit and 8-bit string hashing, the chained rehash behaviour of the hash
 * map, and the flat image a map is serialised to. Hash results are compared with fixed values and
 * with a second implementation built on 64-bit arithmetic. Map tests then drive growth by
 * inserting past the load limit, and the image tests pass the writer's bytes to the reader's
 * Attach, which has to accept them before Find or ForEach is used. Damaged images are made by
 * copying a good one and changing a few bytes, so the expected refusal can be tied to one field.
 */
#include "runtime/hash_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/byte_writer.h"
#include "runtime/hash_map_layout.h"
#include "testsupport/hash_map_image.h"

namespace {

// Reference MurmurHash2 written on signed 64-bit values: the 32-bit state is
// kept as a signed number in [-2^31, 2^31), products are reduced mod 2^32,
// and a right shift is floor division by a power of two (so a negative state
// shifts its sign bit in).
std::int64_t Wrap(std::int64_t v) {
  // The mask also works for negative input, because it keeps the low 32 bits of the two's
  // complement form. Results with bit 31 set are then moved down by 2^32: 0xFFFFFFFF becomes -1
  // and 0x80000000 becomes -2^31.
  v &= 0xFFFFFFFFll;
  return v >= 0x80000000ll ? v - 0x100000000ll : v;
}
std::int64_t Mul(std::int64_t a) {
  // The masked operand is below 2^32 and the multiplier below 2^31, so the product stays below
  // 2^63 and no bits are lost before the reduction.
  const std::uint64_t p = static_cast<std::uint64_t>(a & 0xFFFFFFFFll) * 0x5BD1E995ull;
  return Wrap(static_cast<std::int64_t>(p & 0xFFFFFFFFull));
}
std::int64_t FloorShift(std::int64_t v, int r) {
  const std::int64_t d = std::int64_t{1} << r;
  // C++ division truncates toward zero, so a negative value is negated, divided rounding up, and
  // negated back. For v = -5 and r = 1, d is 2, (5 + 1) / 2 is 3 and the result is -3, where plain
  // division would give -2.
  return v >= 0 ? v / d : -((-v + d - 1) / d);
}
std::int64_t Xor(std::int64_t a, std::int64_t b) { return Wrap((a & 0xFFFFFFFFll) ^ (b & 0xFFFFFFFFll)); }

// Works on bytes so that it can check both key forms. It follows the production hash step for step
// but avoids right shifts of signed values, so agreement does not rest on how a shift treats the
// sign.
u32 ReferenceMurmur(const std::vector<u8>& bytes) {
  const std::int64_t n = static_cast<std::int64_t>(bytes.size());
  std::int64_t h = Wrap(5381 ^ n);
  size_t i = 0;
  // The subtraction cannot wrap, since i advances by 4 only when at least 4 bytes remain.
  for (; bytes.size() - i >= 4; i += 4) {
    std::int64_t k = Wrap(bytes[i] + 256ll * bytes[i + 1] + 65536ll * bytes[i + 2] + 16777216ll * bytes[i + 3]);
    k = Mul(k);
    // The sign matters here as well as in the final mixing: a negative k brings ones into the
    // upper bits, which changes the block's contribution.
    k = Xor(k, FloorShift(k, 24));
    k = Mul(k);
    h = Xor(Mul(h), k);
  }
  const size_t rest = bytes.size() - i;
  // The three tests are cumulative: a tail of 3 runs all of them, a tail of 2 the last two. The
  // multiply belongs to the last one, so it happens once for any non-empty tail and not at all
  // when the length is a multiple of 4.
  if (rest == 3) h = Xor(h, 65536ll * bytes[i + 2]);
  if (rest >= 2) h = Xor(h, 256ll * bytes[i + 1]);
  if (rest >= 1) h = Mul(Xor(h, bytes[i]));
  h = Xor(h, FloorShift(h, 13));
  h = Mul(h);
  h = Xor(h, FloorShift(h, 15));
  return static_cast<u32>(h & 0xFFFFFFFFll);
}

// Low byte first and no terminator: U+4E2D becomes 2D 4E. The byte order is fixed by the shifts,
// so it does not depend on the host.
std::vector<u8> Le16Bytes(const std::u16string& s) {
  std::vector<u8> b;
  for (u16 c : s) {
    b.push_back(static_cast<u8>(c));
    b.push_back(static_cast<u8>(c >> 8));
  }
  return b;
}

using t_strMap = t_hashMap<const u16*, 512, 4>;
using t_codeMap = t_hashMap<u32, 2048, 8>;

}  // namespace

// Ties the three entry points together: the terminated 16-bit form, the single-unit form and the
// byte form have to give one value for the same text.
TEST(MurmurHash, MatchesTheArithmeticShiftFormOnFixedKeys) {
  // Expected values were derived separately (a Python model with signed
  // shifts); the "logical" column is plain MurmurHash2, which differs
  // wherever a shifted state has its sign bit set.
  struct Row {
    const char16_t* key;
    u32 expected;
    u32 logical;
  } rows[] = {
      {u"", 0x0342CE6Cu, 0x0342CE6Cu},      {u"a", 0x3CDA34A7u, 0xAA9CE7D7u},
      {u"zh", 0x28E4CE6Du, 0xC69AF810u},    {u"zhong", 0x58996D1Du, 0x644C3E1Bu},
      {u"ong", 0x41145022u, 0x1CD31452u},   {u"\u4E2D\u6587", 0x6B981E22u, 0x6B981E22u},
      {u"lumo", 0x5E420308u, 0x752A55D8u},  {u"abcdefgh", 0x4C65C9E3u, 0xDBDE0D73u},
  };
  for (const Row& r : rows) {
    // Narrowing each unit to a char is good enough for a failure label; the hash calls use the
    // original key.
    SCOPED_TRACE(std::string(r.key, r.key + std::char_traits<char16_t>::length(r.key)));
    const std::vector<u8> bytes = Le16Bytes(r.key);
    EXPECT_EQ(HashKey16(r.key), r.expected);
    // Two bytes mean exactly one unit, the only length HashUnit16 can be compared on.
    if (bytes.size() == 2) {
      EXPECT_EQ(HashUnit16(static_cast<u16>(r.key[0])), r.expected);
    }
    EXPECT_EQ(MurmurHash(bytes.data(), static_cast<int>(bytes.size())), r.expected);
    EXPECT_EQ(ReferenceMurmur(bytes), r.expected);
  }
  // 16-bit keys have an even byte count and so leave tails of 0 or 2. Byte keys reach the odd
  // ones: "a" leaves 1 and "jue" leaves 3.
  struct Row8 {
    const char* key;
    u32 expected;
  } rows8[] = {{"", 0x0342CE6Cu}, {"a", 0x43505283u}, {"zhuang", 0x7C417B70u}, {"jue", 0x25DB0D7Au}};
  for (const Row8& r : rows8) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(MurmurHash(r.key, static_cast<int>(std::char_traits<char>::length(r.key))), r.expected);
  }
  // One unit hashes as its two bytes, for every unit.
  for (u32 unit = 0; unit <= 0xFFFF; ++unit) {
    const u8 two[2] = {static_cast<u8>(unit), static_cast<u8>(unit >> 8)};
    // Compared with a plain if and stopped at the first mismatch, so a broken hash reports one
    // unit instead of up to 65536.
    if (HashUnit16(static_cast<u16>(unit)) != MurmurHash(two, 2)) {
      ADD_FAILURE() << unit;
      break;
    }
  }
  // A longer sweep against the reference covers every tail length and
  // states of either sign.
  std::vector<u8> bytes;
  // The push comes after the check, so the vector holds exactly n bytes in round n, starting with
  // an empty one. The cast wraps the fill values: n = 1 gives 237, n = 2 gives 274 - 256 = 18.
  for (int n = 0; n < 64; ++n) {
    EXPECT_EQ(MurmurHash(bytes.data(), n), ReferenceMurmur(bytes)) << n;
    bytes.push_back(static_cast<u8>(n * 37 + 200));
  }
}

// Keys are matched by text, not by address, yet the map hands back the pointer it was given. The
// empty string is an ordinary key, while a null key is refused.
TEST(HashMap, SetGetReplaceRemoveAndTheEmptyKey) {
  t_codeMap m;
  ASSERT_EQ(m.Init(4), 1);
  static const u16 kZhong[] = u"zhong";
  static const u16 kZhong2[] = u"zhong";  // equal text, another pointer
  static const u16 kEmpty[] = u"";
  u32 v = 0;
  EXPECT_EQ(m.Get(kZhong, v), 0);
  EXPECT_EQ(m.Set(kZhong, 7), 1);
  EXPECT_EQ(m.Set(kEmpty, 9), 1);
  EXPECT_EQ(m.Set(kZhong2, 8), 1);  // replaces value (and key pointer)
  EXPECT_EQ(m.Count(), 2u);
  ASSERT_EQ(m.Get(kZhong, v), 1);
  EXPECT_EQ(v, 8u);
  bool sawNewKey = false;
  // Compares addresses on purpose: the text is equal for both arrays, so only the pointer shows
  // which one the map holds now.
  m.ForEach([&](const u16* k, u32) { sawNewKey |= (k == kZhong2); });
  EXPECT_TRUE(sawNewKey);
  ASSERT_EQ(m.Get(kEmpty, v), 1);
  EXPECT_EQ(v, 9u);
  EXPECT_EQ(m.Set(nullptr, 1), 0);
  EXPECT_EQ(m.Remove(kZhong), 1);
  EXPECT_EQ(m.Remove(kZhong), 0);
  EXPECT_EQ(m.Get(kZhong, v), 0);
  EXPECT_EQ(m.Count(), 1u);
  EXPECT_EQ(m.Clear(), 1);
  EXPECT_EQ(m.Count(), 0u);
  EXPECT_EQ(m.Get(kEmpty, v), 0);
  // A map whose Init was refused must turn away a Set instead of working on a table it does not
  // have.
  t_codeMap none;
  EXPECT_EQ(none.Init(0), 0);
  EXPECT_EQ(none.Set(kZhong, 1), 0);
}

// Grows one map from 4 buckets to at least 1024 and looks keys up along the way, when entries may
// be spread over the old and the new table.
TEST(HashMap, IncrementalRehashKeepsEveryKeyFindable) {
  t_codeMap m;
  ASSERT_EQ(m.Init(4), 1);
  std::vector<std::u16string> keys;
  // All keys are built before the first Set because the map keeps pointers to their characters.
  // Short strings hold those inside the string object, so a vector that regrew later could move
  // them and leave the map with dangling keys. The last unit, 0x4E00 + i, makes each key distinct.
  for (int i = 0; i < 2000; ++i) keys.push_back(u"k" + std::u16string(1, static_cast<char16_t>('a' + i % 26)) +
                                                std::u16string(1, static_cast<char16_t>(0x4E00 + i)));
  // Eight entries in four buckets is two per bucket, the highest load that does not yet start a
  // rehash.
  for (int i = 0; i < 8; ++i) ASSERT_EQ(m.Set(keys[i].c_str(), i), 1);
  EXPECT_EQ(m.BucketCount(), 4u);
  EXPECT_FALSE(m.IsRehashing());
  ASSERT_EQ(m.Set(keys[8].c_str(), 8), 1);  // the (2B+1)-th set doubles the table
  EXPECT_EQ(m.BucketCount(), 8u);
  EXPECT_TRUE(m.IsRehashing());

  // Remove reaches a key still in the old table.
  u32 v;
  EXPECT_EQ(m.Remove(keys[0].c_str()), 1);
  EXPECT_EQ(m.Get(keys[0].c_str(), v), 0);
  // Put back so that the final count and the value check for index 0 hold.
  ASSERT_EQ(m.Set(keys[0].c_str(), 0), 1);

  for (size_t i = 9; i < keys.size(); ++i) {
    ASSERT_EQ(m.Set(keys[i].c_str(), static_cast<u32>(i)), 1);
    if (i % 97 == 0)  // spot checks while tables are in flux
      for (size_t j = 0; j <= i; j += 13) {
        ASSERT_EQ(m.Get(keys[j].c_str(), v), 1) << i << " " << j;
        ASSERT_EQ(v, j);
      }
  }
  EXPECT_EQ(m.Count(), keys.size());
  // At two entries per bucket, 512 buckets take 1024 entries, too few for 2000, so the table has
  // to have doubled up to 1024.
  EXPECT_GE(m.BucketCount(), 1024u);
  for (size_t j = 0; j < keys.size(); ++j) {
    ASSERT_EQ(m.Get(keys[j].c_str(), v), 1) << j;
    EXPECT_EQ(v, j);
  }
  // Get would not notice an entry visited twice or passed over by the walk; the tally does.
  size_t seen = 0;
  m.ForEach([&](const u16*, u32) { ++seen; });
  EXPECT_EQ(seen, keys.size());
}

namespace {

// Supplies 41 pairs of distinct keys. Values run from 1 to 5 units, with equal texts recurring,
// plus one empty value under the empty key at the end, so only a full Fill includes it.
struct t_stringMapFixture : ::testing::Test {
  // Key and value texts live as long as the maps.
  std::vector<std::u16string> keys, values;
  void SetUp() override {
    for (int i = 0; i < 40; ++i) {
      keys.push_back(u"key" + std::u16string(1, static_cast<char16_t>('A' + i)) + (i % 3 ? u"" : u"\u4E2D"));
      values.push_back(std::u16string(static_cast<size_t>(i % 5), u'v') + u"\u6587");
    }
    keys.push_back(u"");  // the empty key and an empty value
    values.push_back(u"");
  }
  // Needs n to be at most keys.size(). A failed ASSERT leaves only this helper, so the calling
  // test carries on with a partly filled map.
  void Fill(t_strMap& m, size_t n) {
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(m.Set(keys[i].c_str(), values[i].c_str()), 1);
  }
  // Asks for the length first and allocates exactly that much, so a write past the reported length
  // lands outside the buffer. EXPECT is used because ASSERT cannot return from a function with a
  // result.
  static std::vector<u8> Serialise(t_strMap& m) {
    t_hashMapSerializeMaker<const u16*, 512, 4> maker(m);
    const u32 len = maker.GetSerializedLen();
    std::vector<u8> buf(len);
    EXPECT_EQ(maker.Serialize2Buf(reinterpret_cast<char*>(buf.data()), len), 1);
    return buf;
  }
};

}  // namespace

TEST_F(t_stringMapFixture, SerialisedImageRoundTripsThroughTheReader) {
  t_strMap m;
  ASSERT_EQ(m.Init(4), 1);
  Fill(m, keys.size());
  const std::vector<u8> img = Serialise(m);
  t_hashMapSerialReader r;
  ASSERT_TRUE(r.Attach(img.data(), img.size(), t_hashMapSerialReader::KEY_STR16, t_hashMapSerialReader::VALUE_STR16));
  EXPECT_EQ(r.EntryCount(), keys.size());
  EXPECT_EQ(r.TotalLength(), img.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    t_hashMapSerialReader::t_entry e;
    ASSERT_TRUE(r.Find(keys[i].c_str(), e)) << i;
    // The size counts bytes without the terminator, so the empty value has to compare equal to an
    // empty vector.
    EXPECT_EQ(Le16Bytes(values[i]), std::vector<u8>(e.m_value.m_pData, e.m_value.m_pData + e.m_value.m_nSize));
  }
  t_hashMapSerialReader::t_entry e;
  EXPECT_FALSE(r.Find(u"absent", e));
  size_t n = 0;
  r.ForEach([&](const t_hashMapSerialReader::t_entry&) { ++n; });
  EXPECT_EQ(n, keys.size());
}

TEST_F(t_stringMapFixture, ImageLayoutMidRehashAndWhenEmpty) {
  // A map serialised during a rehash writes the same image as one whose
  // rehash was completed first.
  t_strMap a, b;
  ASSERT_EQ(a.Init(4), 1);
  ASSERT_EQ(b.Init(4), 1);
  // Nine entries exceed two per bucket for four buckets, so the last Set leaves a rehash under way
  // in both maps. Only b is then brought to its end.
  Fill(a, 9);
  Fill(b, 9);
  ASSERT_TRUE(a.IsRehashing());
  ASSERT_EQ(b.FinishRehash(), 1);
  EXPECT_EQ(Serialise(a), Serialise(b));

  t_strMap empty;
  ASSERT_EQ(empty.Init(3), 1);
  const std::vector<u8> img = Serialise(empty);
  using namespace n_hashMapLayout;
  // With no entries the image stops where the first record would begin. Three buckets also show
  // that the count given to Init is used as is, not rounded to a power of two.
  ASSERT_EQ(img.size(), EntriesOffset(3));
  t_byteCursor c(img.data(), img.size());
  u32 v;
  ASSERT_TRUE(c.U32At(c_nOffMagic, v));
  EXPECT_EQ(v, c_nMagic);
  ASSERT_TRUE(c.U32At(c_nOffTotalLength, v));
  EXPECT_EQ(v, img.size());
  ASSERT_TRUE(c.U32At(BucketOffset(0) + c_nOffBucketFirst, v));
  EXPECT_EQ(v, c_nEmptyBucket);

  // The writer refuses a buffer shorter than the image.
  t_hashMapSerializeMaker<const u16*, 512, 4> maker(a);
  // One byte short is the tightest case. The 0x55 filler lets the check below see whether the last
  // byte was written despite the refusal.
  std::vector<char> small(maker.GetSerializedLen() - 1, 0x55);
  EXPECT_EQ(maker.Serialize2Buf(small.data(), static_cast<unsigned>(small.size())), 0);
  EXPECT_EQ(small.back(), 0x55);
  // The length given is ample, so the refusal has to come from the null pointer.
  EXPECT_EQ(maker.Serialize2Buf(nullptr, 1000000), 0);
}

TEST_F(t_stringMapFixture, CorruptImagesAreRefusedOrReadSafely) {
  t_strMap m;
  ASSERT_EQ(m.Init(4), 1);
  Fill(m, 12);
  const std::vector<u8> img = Serialise(m);
  const auto kKey = t_hashMapSerialReader::KEY_STR16;
  const auto kVal = t_hashMapSerialReader::VALUE_STR16;
  for (size_t n = 0; n < img.size(); ++n) {
    std::vector<u8> prefix(img.begin(), img.begin() + static_cast<long>(n));  // own allocation: ASan sees overreads
    t_hashMapSerialReader r;
    EXPECT_FALSE(r.Attach(prefix.data(), prefix.size(), kKey, kVal)) << n;
    EXPECT_NE(r.GetRefusal(), t_hashMapSerialReader::e_accepted) << n;
    EXPECT_FALSE(r.IsAttached());
  }
  for (size_t i = 0; i < img.size(); ++i) {
    // The masks change the lowest bit, the highest bit and all bits of each byte, giving both
    // small and large shifts in offsets and counts.
    for (u8 flip : {0x01, 0x80, 0xFF}) {
      std::vector<u8> bad = img;
      bad[i] ^= flip;
      t_hashMapSerialReader r;
      // Either verdict is allowed: a changed character in a value, for instance, can still leave a
      // well-formed image.
      if (!r.Attach(bad.data(), bad.size(), kKey, kVal)) continue;
      // Accepted: every lookup and walk stays inside the bytes.
      t_hashMapSerialReader::t_entry e;
      // Results are dropped because a changed image may well lack the key; what counts is which
      // bytes the calls touch.
      for (size_t k = 0; k < 12; ++k) (void)r.Find(keys[k].c_str(), e);
      r.ForEach([](const t_hashMapSerialReader::t_entry&) {});
    }
  }
  // A changed bucket count no longer matches the records.
  std::vector<u8> bad = img;
  bad[n_hashMapLayout::c_nOffBucketCount] = static_cast<u8>(bad[n_hashMapLayout::c_nOffBucketCount] + 1);
  t_hashMapSerialReader r;
  EXPECT_FALSE(r.Attach(bad.data(), bad.size(), kKey, kVal));
}

// Attach reports the first rule an image breaks, so each row damages one field of a good image and
// names the reason expected for it.
TEST(HashMapImage, EachDamagedFieldIsRefusedForItsReason) {
  using namespace n_hashMapLayout;
  using R = t_hashMapSerialReader;
  // Four entries can fill at most four of the eleven buckets, which guarantees the empty bucket
  // that one row needs.
  constexpr u32 kBuckets = 11;
  const std::vector<t_hmImageEntry> entries = {
      {u"zhong", "", u"1", 0}, {u"guo", "", u"2", 0}, {u"ren", "", u"33", 0}, {u"wo", "", u"", 0}};
  const std::vector<u8> good = BuildHashMapImage(kBuckets, entries, false, false);
  // The image's buckets: an empty one, the first and the last holding entries.
  u32 empty = kBuckets, first = kBuckets, last = kBuckets;
  for (u32 b = 0; b < kBuckets; ++b) {
    if (ReadLe16(good.data() + BucketOffset(b) + c_nOffBucketEntries) == 0) {
      if (empty == kBuckets) empty = b;
    } else {
      if (first == kBuckets) first = b;
      last = b;
    }
  }
  ASSERT_LT(empty, kBuckets);
  ASSERT_LT(first, kBuckets);
  // Records follow bucket order, so the first record belongs to bucket `first`, and its key is the
  // one the rows below alter.
  const size_t entry0 = static_cast<size_t>(EntriesOffset(kBuckets));
  const u32 key0 = ReadLe32(good.data() + entry0 + c_nOffEntryKey);
  const u32 value0 = ReadLe32(good.data() + entry0 + c_nOffEntryValue);
  // A first unit for the first key (of bucket `first`) that moves it to another bucket.
  std::u16string key0Text;
  for (u32 at = key0; ReadLe16(good.data() + at) != 0; at += 2) key0Text.push_back(ReadLe16(good.data() + at));
  // A key's bucket is its hash modulo the bucket count. Changing the first letter in place keeps
  // the string well formed and its length the same, so the bucket is the only thing left to be
  // wrong.
  u16 moved = u'a';
  for (; moved <= u'z'; ++moved) {
    std::u16string probe = key0Text;
    probe[0] = moved;
    if (HashKey16(reinterpret_cast<const u16*>(probe.c_str())) % kBuckets != first) break;
  }
  // If no letter moves the key, the loop ends one past 'z', and the row would not test what it
  // says.
  ASSERT_LE(moved, u'z');
  struct {
    const char* name;
    size_t at;
    u32 value;
    // Width of the damaged field: 4 for offsets and header numbers, 2 for a bucket's entry count
    // or a single character.
    int bytes;
    R::e_refusal refusal;
  } rows[] = {
      {"magic", c_nOffMagic, c_nMagic + 1, 4, R::e_refusedMagic},
      {"no buckets", c_nOffBucketCount, 0, 4, R::e_refusedNoBuckets},
      {"key width 2", c_nOffKeyWidth, 2, 4, R::e_refusedRefWidth},
      {"value width 8", c_nOffValueWidth, 8, 4, R::e_refusedRefWidth},
      {"length below the header", c_nOffTotalLength, static_cast<u32>(c_nHeaderSize - 1), 4, R::e_refusedTotalLength},
      {"length past the bytes", c_nOffTotalLength, static_cast<u32>(good.size() + 1), 4, R::e_refusedTotalLength},
      {"bucket table past the length", c_nOffBucketCount, 0x10000, 4, R::e_refusedBucketsPastEnd},
      {"an empty bucket with an offset", BucketOffset(empty) + c_nOffBucketFirst, static_cast<u32>(entry0), 4,
       R::e_refusedEmptyBucketOffset},
      {"entries not where the previous ones end", BucketOffset(first) + c_nOffBucketFirst,
       static_cast<u32>(entry0 + c_nEntrySize), 4, R::e_refusedBucketOffset},
      {"entries past the length", BucketOffset(last) + c_nOffBucketEntries, c_nMaxBucketEntries, 2,
       R::e_refusedEntriesPastEnd},
      {"a key in the bucket table", entry0 + c_nOffEntryKey, static_cast<u32>(c_nHeaderSize), 4,
       R::e_refusedKeyString},
      {"a key at an odd offset", entry0 + c_nOffEntryKey, key0 + 1, 4, R::e_refusedKeyString},
      {"a value past the end", entry0 + c_nOffEntryValue, static_cast<u32>(good.size()), 4, R::e_refusedValueString},
      {"a value at an odd offset", entry0 + c_nOffEntryValue, value0 + 1, 4, R::e_refusedValueString},
      {"a key in the wrong bucket", key0, moved, 2, R::e_refusedWrongBucket},
      {"a key reusing another key's characters", entry0 + c_nEntrySize + c_nOffEntryKey, key0, 4,
       R::e_refusedSharedKey},
  };
  R r;
  ASSERT_TRUE(r.Attach(good.data(), good.size(), R::KEY_STR16, R::VALUE_STR16));
  EXPECT_EQ(r.GetRefusal(), R::e_accepted);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<u8> b = good;
    // Stores the value low byte first, as the image does: 0x10000 over 4 bytes becomes 00 00 01
    // 00.
    for (int i = 0; i < row.bytes; ++i) b[row.at + i] = static_cast<u8>(row.value >> (8 * i));
    // The reader is reused after a successful Attach, so the first row also shows that a refusal
    // drops the earlier attachment.
    EXPECT_FALSE(r.Attach(b.data(), b.size(), R::KEY_STR16, R::VALUE_STR16));
    EXPECT_EQ(r.GetRefusal(), row.refusal);
    EXPECT_FALSE(r.IsAttached());
  }
  // The bytes themselves are good; only the length passed in is too small to cover the header.
  EXPECT_FALSE(r.Attach(good.data(), c_nHeaderSize - 1, R::KEY_STR16, R::VALUE_STR16));
  EXPECT_EQ(r.GetRefusal(), R::e_refusedShortHeader);
}

TEST(HashMapImage, EightBitKeysWithNumberValues) {
  // The syllable-hash form: 8-bit keys, signed numbers as values.
  const std::vector<t_hmImageEntry> entries = {
      {u"", "a", u"", 0}, {u"", "zhuang", u"", 404}, {u"", "zh", u"", -1}, {u"", "jve", u"", 144}};
  // The two flags select 8-bit keys and number values, so each entry's m_key8 and m_nValue are
  // what the lookups below expect back. The value -1 checks that the sign survives.
  const std::vector<u8> img = BuildHashMapImage(7, entries, true, true);
  t_hashMapSerialReader r;
  ASSERT_TRUE(r.Attach(img.data(), img.size(), t_hashMapSerialReader::KEY_STR8, t_hashMapSerialReader::VALUE_I32));
  for (const t_hmImageEntry& x : entries) {
    t_hashMapSerialReader::t_entry e;
    ASSERT_TRUE(r.Find(x.m_key8.c_str(), e)) << x.m_key8;
    EXPECT_EQ(e.m_nValue, x.m_nValue);
  }
  t_hashMapSerialReader::t_entry e;
  // "zho" extends the stored key "zh", so a comparison that stopped at the shorter key's end would
  // wrongly match.
  EXPECT_FALSE(r.Find("zho", e));
  EXPECT_FALSE(r.Find(u"a", e));  // the wrong key form finds nothing
  for (size_t n = 0; n < img.size(); ++n) {
    std::vector<u8> prefix(img.begin(), img.begin() + static_cast<long>(n));
    EXPECT_FALSE(r.Attach(prefix.data(), prefix.size(), t_hashMapSerialReader::KEY_STR8,
                          t_hashMapSerialReader::VALUE_I32))
        << n;
  }
}

TEST(HashMapSerialReader, ValuesMayBeSharedKeysMayNot) {
  using namespace n_hashMapLayout;
  using R = t_hashMapSerialReader;
  std::vector<t_hmImageEntry> list(3);
  list[0].m_key16 = u"one";
  list[1].m_key16 = u"two";
  list[2].m_key16 = u"three";
  for (auto& e : list) e.m_value16 = u"same";
  // One bucket puts all three records in a single run, whatever their keys hash to.
  std::vector<u8> img = BuildHashMapImage(1, list, false, false);
  const size_t entry0 = static_cast<size_t>(EntriesOffset(1));
  // Every record names the first record's value string, as a writer that
  // pools its values would.
  const u32 value0 = ReadLe32(img.data() + entry0 + c_nOffEntryValue);
  // Redirects records 1 and 2 only; record 0 already names that string.
  for (size_t k = 1; k < 3; ++k) StoreLe32(img.data() + entry0 + k * c_nEntrySize + c_nOffEntryValue, value0);
  R r;
  ASSERT_TRUE(r.Attach(img.data(), img.size(), R::KEY_STR16, R::VALUE_STR16));
  R::t_entry e;
  ASSERT_TRUE(r.Find(u"three", e));
  // "same" is four units, so 8 bytes without the terminator.
  EXPECT_EQ(e.m_value.m_nSize, 8u);

  // Many records over one long key: refused, after one walk of the key.
  const std::vector<u8> crafted = BuildSharedKeyHashMapImage(65535, 30000);
  EXPECT_FALSE(r.Attach(crafted.data(), crafted.size(), R::KEY_STR16, R::VALUE_I32));
  EXPECT_EQ(r.GetRefusal(), R::e_refusedSharedKey);
  // The same builder with one record is accepted, so the refusal above is due to the sharing and
  // not to the form of the image.
  const std::vector<u8> single = BuildSharedKeyHashMapImage(1, 30000);
  EXPECT_TRUE(r.Attach(single.data(), single.size(), R::KEY_STR16, R::VALUE_I32));
}

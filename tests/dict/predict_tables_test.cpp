/*
 * Checks the readers of three tables: predictions listed by key, application pairs with flag bits,
 * and frequencies of a word under a time tag. Static builders turn small descriptions into images,
 * and an attach helper for each reader resets it, registers the image with the in-memory provider
 * and loads it. The tests compare lookups with the known contents, then damage single fields and
 * expect the matching refusal. The last test runs the three readers over shortened images and over
 * images with one changed byte. The provider scope and the global system folder path are set up by
 * the fixture for each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dict/app_bigram.h"
#include "dict/dict_folder_path.h"
#include "dict/predict_bigram.h"
#include "dict/time_aware_dict.h"
#include "runtime/byte_cursor.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/predict_tables_writer.h"

namespace {

// Writes little-endian. at() checks the index, so a wrong offset throws instead of writing outside
// the image.
void Put32(std::vector<u8>& img, size_t off, u32 v) {
  for (int i = 0; i < 4; ++i) img.at(off + i) = static_cast<u8>(v >> (8 * i));
}
// Keeps the low 16 bits of v and leaves the bytes after the field alone. Using Put32 on a 16-bit
// field would damage the next field too.
void Put16(std::vector<u8>& img, size_t off, u32 v) {
  img.at(off) = static_cast<u8>(v);
  img.at(off + 1) = static_cast<u8>(v >> 8);
}
// A read outside the image is recorded as a test failure but does not stop the test, since EXPECT
// is used.
u16 Get16(const std::vector<u8>& img, size_t off) {
  u16 v = 0;
  EXPECT_TRUE(t_byteCursor(img.data(), img.size()).U16At(off, v));
  return v;
}
u32 Get32(const std::vector<u8>& img, size_t off) {
  u32 v = 0;
  EXPECT_TRUE(t_byteCursor(img.data(), img.size()).U32At(off, v));
  return v;
}

class t_predictTablesTest : public ::testing::Test {
 protected:
  // The global folder path is needed by LoadAppDict, which is called without a path; the other two
  // readers are given full paths.
  t_predictTablesTest() : m_scope(&m_provider) {
    CombinePath(t_DictFolderPath::ms_szSysDictFolderPath, t_DictFolderPath::c_nCapacity, u"", u"/sys");
  }
  ~t_predictTablesTest() override { t_DictFolderPath::ms_szSysDictFolderPath[0] = 0; }

  // Key 100 has five single characters; key 200 a word without pinyin ids,
  // one with fifteen and a single character after them.
  static std::vector<u8> PredImage() {
    // The keys are given as 200, 100, 300, yet the tests count on an ascending index with 100 in
    // record 0 and 200 in record 1. Key 300 has no entries, so it is present but answers nothing.
    // The fields of an entry are single character or word, weight, value and pinyin ids.
    std::vector<t_predKeyDesc> keys = {
        {200, {{false, 7, 0x12345678, {}}, {false, 8, 0x9ABC, std::vector<u16>(15, 33)}, {true, 9, u'好', {}}}},
        {100, {{true, 1, u'一', {}}, {true, 2, u'二', {}}, {true, 3, u'三', {}}, {true, 4, u'四', {}}, {true, 5, u'五', {}}}},
        {300, {}},
    };
    std::vector<u8> img;
    EXPECT_TRUE(WritePredictImage(keys, img));
    return img;
  }
  static std::vector<u8> AbgImage() {
    using namespace n_appBigramLayout;
    // Three pairs share the first uuid 10, and their second uuids are not in order here. 0xFFFFF
    // is the largest that fits in 20 bits. Between them the four pairs set each of the eleven
    // flags that the tests read.
    std::vector<t_appPairDesc> pairs = {
        {10, 0x12345, (1u << e_bitName) | (1u << e_bit9Qp)},
        {10, 0x00007, 1u << e_bitShop},
        {10, 0xFFFFF, 1u << e_bitMap},
        {20, 0x00001, (1u << e_bitApp) | (1u << e_bitMusic) | (1u << e_bit26Qt) | (1u << e_bit26Jp) |
                          (1u << e_bit26Qp) | (1u << e_bit9Qt) | (1u << e_bit9Jp)},
    };
    std::vector<u8> img;
    EXPECT_TRUE(WriteAppBigramImage(pairs, img));
    return img;
  }
  // The tag is stored as one more unit behind the word, so 早上 with 3 and 早上 with 4 are different
  // keys. The number of buckets changes where a key lies, not what a lookup answers.
  static std::vector<u8> TamImage(u32 buckets = 7) {
    t_hashKeyImageDesc d;
    d.buckets = buckets;
    d.entries = {TimeAwareEntry(u"早上", 3, 500), TimeAwareEntry(u"早上", 4, 600), TimeAwareEntry(u"晚安", 9, 700),
                 TimeAwareEntry(u"", 10000, 42)};
    std::vector<u8> img;
    EXPECT_TRUE(WriteHashKeyImage(d, img));
    return img;
  }

  // The order counts: the reader lets go of its old table before the bytes under that file name
  // are replaced, and it attaches once the new ones are there.
  bool AttachPred(t_predictBigram& p, const std::vector<u8>& img) {
    p.Reset();
    m_provider.SetFile("lumo_pred.bin", img);
    return p.Attach(u"/sys/lumo_pred.bin", u"mem_prebigram_dic");
  }
  bool AttachAbg(t_appBigram& a, const std::vector<u8>& img) {
    a.Reset();
    m_provider.SetFile("lumo_abg.bin", img);
    return a.LoadAppDict();
  }
  // Without the reset this would prove nothing about img: a loaded t_timeAwareDict answers Attach
  // with true at once and keeps its old table.
  bool AttachTam(t_timeAwareDict& t, const std::vector<u8>& img) {
    t.Reset();
    m_provider.SetFile("lumo_tam.bin", img);
    return t.Attach(u"/sys/lumo_tam.bin", u"mem_timeaware_dic");
  }

  // Declared before m_scope, which is given its address. Members are destroyed in reverse order,
  // so the provider is still there when the scope ends.
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
};

TEST_F(t_predictTablesTest, PredictionEntriesDecodeInStoredOrder) {
  t_predictBigram p;
  ASSERT_TRUE(AttachPred(p, PredImage()));
  t_preBigInfo out[8];
  // Key 100 has five entries and the output has room for three. The answer is cut to that room and
  // keeps the stored order, so the weights are 1, 2, 3; with room for eight, all five come back.
  ASSERT_EQ(p.FindBigramPredict(100, out, 3), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out[i].kind, 1);
    EXPECT_EQ(out[i].weight, i + 1);
    EXPECT_EQ(out[i].pyIdCount, 0);
  }
  EXPECT_EQ(out[2].value, u'三');
  EXPECT_EQ(p.FindBigramPredict(100, out, 8), 5);
  // A word with no ids takes 6 bytes and one with 15 takes 36: the single
  // character after them decodes only when both sizes are right.
  ASSERT_EQ(p.FindBigramPredict(200, out, 8), 3);
  EXPECT_EQ(out[0].kind, 0);
  EXPECT_EQ(out[0].value, 0x12345678u);
  EXPECT_EQ(out[0].pyIdCount, 0);
  EXPECT_EQ(out[1].pyIdCount, 15);
  EXPECT_EQ(out[1].pyIds[14], 33);
  EXPECT_EQ(out[1].weight, 8);
  EXPECT_EQ(out[2].kind, 1);
  EXPECT_EQ(out[2].value, u'好');
  // Six fixed bytes and two for each id: 6 + 2 * 15 = 36.
  EXPECT_EQ(n_predictLayout::LongEntrySize(0), 6u);
  EXPECT_EQ(n_predictLayout::LongEntrySize(15), 36u);

  // A key without entries, a key that falls between two stored ones and an output without room all
  // answer 0, so the count does not tell these cases apart.
  EXPECT_EQ(p.FindBigramPredict(300, out, 8), 0);
  EXPECT_EQ(p.FindBigramPredict(150, out, 8), 0);
  EXPECT_EQ(p.FindBigramPredict(100, out, 0), 0);
  // Starts at 5 so that the 0 expected below must have been written by the search.
  int offset = 5;
  // The bounds lie far outside the index and have to be brought back into it, or the search would
  // read records that do not exist. Key 100 is the first record, so its entries begin at offset 0.
  EXPECT_EQ(p.BisearchPredict(100, -4, 1 << 30, offset), 5);
  EXPECT_EQ(offset, 0);
  // Key 300 sits in record 2 while the range covers record 0 alone. Its count would be 0 even if
  // it were found, so the offset of -1 is what shows the miss.
  EXPECT_EQ(p.BisearchPredict(300, 0, 0, offset), 0);  // outside the searched records
  EXPECT_EQ(offset, -1);
  p.Reset();
  EXPECT_EQ(p.FindBigramPredict(100, out, 8), 0);
}

TEST_F(t_predictTablesTest, EmptyPredictionTableAnswersAbsent) {
  std::vector<u8> img;
  ASSERT_TRUE(WritePredictImage({}, img));
  t_predictBigram p;
  ASSERT_TRUE(AttachPred(p, img));
  int offset = 0;
  // With no records the last index is -1, and the range from 0 to -1 is empty. The search has to
  // end before it reads its first record.
  EXPECT_EQ(p.BisearchPredict(0, 0, -1, offset), 0);
  EXPECT_EQ(offset, -1);
  t_preBigInfo out[2];
  EXPECT_EQ(p.FindBigramPredict(0, out, 2), 0);
}

TEST_F(t_predictTablesTest, CorruptPredictionTablesAreRefused) {
  using namespace n_predictLayout;
  using E = t_predictBigram;
  // Index records follow the header directly, so this gives the byte offset of one field in record
  // i.
  const auto rec = [](int i, size_t field) { return c_nHeaderSize + static_cast<size_t>(i) * c_nIndexRecordSize + field; };
  // Key 250 in record 0 stands before 200, and 100 in record 1 repeats record 0: keys must
  // strictly ascend, so equal ones are refused too. Putting 0xFF in the third byte of an offset
  // makes it at least 0xFF0000, far beyond this small image.
  struct t_row {
    const char* name;
    std::function<void(std::vector<u8>&)> damage;
    E::e_refusal why;
  } rows[] = {
      {"header cut", [](std::vector<u8>& i) { i.resize(c_nHeaderSize - 1); }, E::e_refusedShortHeader},
      {"header size", [](std::vector<u8>& i) { Put16(i, c_nOffHeaderSize, 40); }, E::e_refusedHeaderSize},
      {"format", [](std::vector<u8>& i) { Put16(i, c_nOffFormat, 61); }, E::e_refusedFormat},
      {"record size", [](std::vector<u8>& i) { Put32(i, c_nOffIndexRecordSize, 12); }, E::e_refusedRecordSize},
      {"index past the end", [](std::vector<u8>& i) { Put32(i, c_nOffEntryCount, 0x40000000); }, E::e_refusedIndexOutside},
      {"keys out of order", [&](std::vector<u8>& i) { Put32(i, rec(0, c_nRecOffKey), 250); }, E::e_refusedUnsorted},
      {"equal keys", [&](std::vector<u8>& i) { Put32(i, rec(1, c_nRecOffKey), 100); }, E::e_refusedUnsorted},
      {"offset past the data", [&](std::vector<u8>& i) { i[rec(1, c_nRecOffOffset + 2)] = 0xFF; }, E::e_refusedEntryOutside},
      {"last entry cut", [](std::vector<u8>& i) { i.pop_back(); }, E::e_refusedEntryOutside},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> img = PredImage();
    r.damage(img);
    t_predictBigram p;
    EXPECT_FALSE(AttachPred(p, img));
    EXPECT_EQ(p.GetRefusal(), r.why);
    t_preBigInfo out[8];
    EXPECT_EQ(p.FindBigramPredict(100, out, 8), 0);
  }
}

TEST_F(t_predictTablesTest, AKeyWhoseEntriesRunPastTheDataAnswersNothing) {
  using namespace n_predictLayout;
  // Attaching reads the index and the last run; another key's run is checked when it is read.
  std::vector<u8> img = PredImage();
  // Record 0 belongs to key 100, which now claims 255 entries instead of five. The lookup must
  // notice the end of the data and give up the whole answer, even though the first five entries
  // would still decode.
  img[c_nHeaderSize + c_nRecOffCount] = 255;  // the first key's run
  t_predictBigram p;
  ASSERT_TRUE(AttachPred(p, img));
  t_preBigInfo out[8];
  EXPECT_EQ(p.FindBigramPredict(100, out, 8), 0);
  // Key 200 is reached through the offset in its own record, so the wrong count of key 100 does
  // not shift it.
  EXPECT_EQ(p.FindBigramPredict(200, out, 8), 3);
}

TEST_F(t_predictTablesTest, AppPairsAndTheirFlags) {
  t_appBigram a;
  EXPECT_EQ(a.SearchAppBigram(10, 0x12345), 0u);  // not loaded
  ASSERT_TRUE(AttachAbg(a, AbgImage()));
  // The columns from name_ to p9 hold the expected flag values in the order in which they are
  // checked below.
  struct {
    const char* name;
    u32 first, second;
    bool found;
    int name_, shop, app, music, map, q26, j26, p26, q9, j9, p9;
  } rows[] = {
      {"name, nine-key full", 10, 0x12345, true, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {"second uuid matched on its low 20 bits", 10, 0x712345, true, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {"shop", 10, 7, true, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"largest uuid", 10, 0xFFFFF, true, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
      {"keyboards", 20, 1, true, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0},
      {"absent second", 10, 8, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"absent first", 15, 7, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const u32 e = a.SearchAppBigram(r.first, r.second);
    // 0 means that the pair is absent. It cannot be mistaken for a stored pair here, since the
    // four of them have at least one flag set.
    EXPECT_EQ(e != 0, r.found);
    if (r.found) {
      // An entry keeps the low 20 bits of the second uuid, with the flags above them. 0x712345 is
      // cut to 0x12345 and so finds the same pair, which is why both sides are masked.
      EXPECT_EQ(e & n_appBigramLayout::c_nUuidMask, r.second & n_appBigramLayout::c_nUuidMask);
    }
    // The flag checks also run for rows that found nothing: an entry of 0 must answer 0 to each of
    // them.
    EXPECT_EQ(t_appBigram::GetAppBigramIsName(e), r.name_);
    EXPECT_EQ(t_appBigram::GetAppBigramIsShop(e), r.shop);
    EXPECT_EQ(t_appBigram::GetAppBigramIsApp(e), r.app);
    EXPECT_EQ(t_appBigram::GetAppBigramIsMusic(e), r.music);
    EXPECT_EQ(t_appBigram::GetAppBigramIsMap(e), r.map);
    EXPECT_EQ(t_appBigram::GetAppBigram26QT(e), r.q26);
    EXPECT_EQ(t_appBigram::GetAppBigram26JP(e), r.j26);
    EXPECT_EQ(t_appBigram::GetAppBigram26QP(e), r.p26);
    EXPECT_EQ(t_appBigram::GetAppBigram9QT(e), r.q9);
    EXPECT_EQ(t_appBigram::GetAppBigram9JP(e), r.j9);
    EXPECT_EQ(t_appBigram::GetAppBigram9QP(e), r.p9);
  }
}

TEST_F(t_predictTablesTest, CorruptAppPairTablesAreRefused) {
  using namespace n_appBigramLayout;
  using E = t_appBigram;
  // Outer records begin at the start of the data, and each holds a uuid, a count and the place of
  // its inner list.
  const auto outer = [](int i, size_t field) { return c_nDataStart + static_cast<size_t>(i) * c_nOuterSize + field; };
  // Outer record 1 belongs to uuid 20. Changing that to 5 puts it below the 10 before it, and a
  // count of 2 asks for one pair more than its list has.
  struct t_row {
    const char* name;
    std::function<void(std::vector<u8>&)> damage;
    E::e_refusal why;
  } rows[] = {
      {"header cut", [](std::vector<u8>& i) { i.resize(c_nHeaderSize - 1); }, E::e_refusedShortHeader},
      {"format", [](std::vector<u8>& i) { Put32(i, c_nOffFormat, 2); }, E::e_refusedFormat},
      {"outer past the end", [](std::vector<u8>& i) { Put32(i, c_nOffOuterCount, 1000); }, E::e_refusedOuterOutside},
      {"outer out of order", [&](std::vector<u8>& i) { Put32(i, outer(1, c_nOuterOffUuid), 5); }, E::e_refusedOuterUnsorted},
      {"inner past the end", [&](std::vector<u8>& i) { Put16(i, outer(1, c_nOuterOffCount), 2); }, E::e_refusedInnerOutside},
      {"inner out of order",
       [&](std::vector<u8>& i) {
         // The list position counts from the start of the data, not of the image, so c_nDataStart
         // is added. The first inner entry becomes 0xFFFFF, the largest uuid, and the list no
         // longer ascends.
         const size_t list = c_nDataStart + Get16(i, outer(0, c_nOuterOffList));
         Put32(i, list, 0xFFFFF);
       },
       E::e_refusedInnerUnsorted},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> img = AbgImage();
    r.damage(img);
    t_appBigram a;
    EXPECT_FALSE(AttachAbg(a, img));
    EXPECT_EQ(a.GetRefusal(), r.why);
    EXPECT_EQ(a.SearchAppBigram(10, 7), 0u);
  }
}

TEST_F(t_predictTablesTest, TimeAwareFrequencies) {
  t_timeAwareDict t;
  const u16 word[] = {u'早', u'上'};
  EXPECT_EQ(t.GetTimeAwareFreq(word, 2, 3), t_timeAwareDict::c_nNotLoaded);
  // One bucket forces the four keys to share it, and 64 leave at least 60 empty. The answers must
  // be the same for each count.
  for (u32 buckets : {1u, 7u, 64u}) {
    SCOPED_TRACE(buckets);
    ASSERT_TRUE(AttachTam(t, TamImage(buckets)));
    EXPECT_TRUE(t.Attach(u"/sys/other", u"x"));  // loaded: answers at once
    // Word and tag are matched together: 早上 gives 500 under tag 3, 600 under tag 4 and 0 under tag
    // 5, which is not stored.
    EXPECT_EQ(t.GetTimeAwareFreq(word, 2, 3), 500u);
    EXPECT_EQ(t.GetTimeAwareFreq(word, 2, 4), 600u);
    EXPECT_EQ(t.GetTimeAwareFreq(word, 2, 5), 0u);
    EXPECT_EQ(t.GetTimeAwareFreq(word, 1, 3), 0u);
    EXPECT_EQ(t.GetTimeAwareFreq(u"晚安", 2, 9), 700u);
    // A length of 0 is a valid question. The key is then the tag alone, and the entry with the
    // empty word and tag 10000 answers 42.
    EXPECT_EQ(t.GetTimeAwareFreq(word, 0, t_timeAwareDict::GetEmphaticTag()), 42u);
    // Null text gets the not-loaded value even while a table is attached, but a negative length
    // gets 0. A caller therefore cannot take c_nNotLoaded as proof that no table is there.
    EXPECT_EQ(t.GetTimeAwareFreq(nullptr, 0, 3), t_timeAwareDict::c_nNotLoaded);
    EXPECT_EQ(t.GetTimeAwareFreq(word, -1, 3), 0u);
  }
  EXPECT_EQ(t_timeAwareDict::GetEmphaticTag(), 10000);
}

TEST_F(t_predictTablesTest, CorruptTimeAwareTablesAreRefused) {
  using namespace n_hashKeyLayout;
  using H = t_hashKeyTable;
  // Bucket of the first key, by hash.
  const std::vector<u16> key = {u'早', u'上', 3};
  // The damage has to hit a bucket that holds an entry, so its place is computed from the key's
  // hash. The 7 must agree with the default bucket count of TamImage.
  const size_t bucket = c_nHeaderSize + (t_hashKeyTable::HashUnits(key.data(), 3) % 7) * c_nBucketSize;
  // The last two rows follow the chain by hand: the bucket holds the offset of its entries, an
  // entry begins with the offset of its key, and the key begins with its length in bytes. Three
  // units take 6 bytes, so a length of 5 would split a unit.
  struct t_row {
    const char* name;
    std::function<void(std::vector<u8>&)> damage;
    H::e_verifyError why;
  } rows[] = {
      {"header cut", [](std::vector<u8>& i) { i.resize(c_nHeaderSize - 1); }, H::e_hkShortHeader},
      {"no buckets", [](std::vector<u8>& i) { Put32(i, c_nOffBucketCount, 0); }, H::e_hkNoBuckets},
      {"key part too small", [](std::vector<u8>& i) { Put32(i, c_nOffKeyPart, 3); }, H::e_hkKeyPartSmall},
      {"value part too small", [](std::vector<u8>& i) { Put32(i, c_nOffValuePart, 1); }, H::e_hkValuePartSmall},
      {"buckets past the end", [](std::vector<u8>& i) { Put32(i, c_nOffBucketCount, 1u << 30); }, H::e_hkBucketsOutside},
      {"entries past the end", [&](std::vector<u8>& i) { Put16(i, bucket + c_nBucketOffCount, 0x7FFF); },
       H::e_hkEntriesOutside},
      {"key past the end",
       [&](std::vector<u8>& i) { Put32(i, Get32(i, bucket + c_nBucketOffEntries), static_cast<u32>(i.size())); },
       H::e_hkKeyOutside},
      {"odd key length",
       [&](std::vector<u8>& i) { Put16(i, Get32(i, Get32(i, bucket + c_nBucketOffEntries)), 5); }, H::e_hkKeyOdd},
  };
  const u16 word[] = {u'早', u'上'};
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> img = TamImage();
    r.damage(img);
    t_timeAwareDict t;
    EXPECT_FALSE(AttachTam(t, img));
    // The dictionary itself reports just that its table was refused; the exact cause has to be
    // asked from the table's own error.
    EXPECT_EQ(t.GetRefusal(), t_timeAwareDict::e_refusedTable);
    EXPECT_EQ(t.GetTableError(), r.why);
    EXPECT_EQ(t.GetTimeAwareFreq(word, 2, 3), t_timeAwareDict::c_nNotLoaded);
  }
}

TEST_F(t_predictTablesTest, PrefixesAreRefusedAndFlippedBytesReadSafely) {
  struct t_image {
    const char* name;
    std::vector<u8> bytes;
    std::function<bool(const std::vector<u8>&)> attachAndRead;
  };
  // The readers stand outside the array because its functions hold references to them. One reader
  // serves all images of its kind, as each attach resets it first.
  t_predictBigram p;
  t_appBigram a;
  t_timeAwareDict t;
  t_image images[] = {
      {"prediction", PredImage(),
       [&](const std::vector<u8>& img) {
         if (!AttachPred(p, img)) return false;
         t_preBigInfo out[8];
         // The answers are dropped: on damaged bytes the values may be anything, and the calls are
         // there to make the reader walk through the data. The return value tells whether the
         // image attached.
         for (u32 k : {100u, 200u, 300u}) (void)p.FindBigramPredict(k, out, 8);
         return true;
       }},
      {"app pairs", AbgImage(),
       [&](const std::vector<u8>& img) {
         if (!AttachAbg(a, img)) return false;
         for (u32 s : {1u, 7u, 0x12345u, 0xFFFFFu}) (void)a.SearchAppBigram(10, s), (void)a.SearchAppBigram(20, s);
         return true;
       }},
      {"time-aware", TamImage(),
       [&](const std::vector<u8>& img) {
         if (!AttachTam(t, img)) return false;
         (void)t.GetTimeAwareFreq(u"早上", 2, 3);
         (void)t.GetTimeAwareFreq(u"", 0, 10000);
         return true;
       }},
  };
  for (t_image& im : images) {
    SCOPED_TRACE(im.name);
    // The empty prediction table is itself valid, so its header alone would be.
    for (size_t n = 0; n < im.bytes.size(); ++n)
      EXPECT_FALSE(im.attachAndRead(std::vector<u8>(im.bytes.begin(), im.bytes.begin() + static_cast<std::ptrdiff_t>(n))))
          << n;
    // Changes one byte at a time. XOR with 0x5A is sure to alter it, since 0x5A is not zero. Some
    // of these images may still attach, for instance when a plain value was hit, so no result is
    // expected here.
    for (size_t at = 0; at < im.bytes.size(); ++at) {
      std::vector<u8> img = im.bytes;
      img[at] ^= 0x5A;
      (void)im.attachAndRead(img);
    }
  }
  p.Reset();
  a.Reset();
  t.Reset();
}

}  // namespace

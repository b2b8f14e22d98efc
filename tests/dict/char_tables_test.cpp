/*
 * Checks the readers of the character code, character index, single character, associated word and
 * random number tables against small images built in memory. The fixture's image functions produce
 * valid bytes, and its attach functions store them in an in-memory provider under the name of the
 * file that the reader then opens. Four of the tables have a pair of tests: one reads known
 * answers from the valid image, the other damages a fresh image in one way per row and expects the
 * matching refusal code. The last test cuts and flips bytes of those four images. The expected
 * numbers follow from the small descriptions near the top, so a change there moves expectations in
 * several tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dict/char_tables_layout.h"
#include "dict/hash_key_layout.h"
#include "dict/lumo_ui.h"
#include "dict/rand_data_reader.h"
#include "dict/single_word_associate.h"
#include "dict/single_word_sys.h"
#include "dict/table_unicode_index.h"
#include "runtime/byte_cursor.h"
#include "testsupport/char_tables_writer.h"
#include "testsupport/memory_dict_provider.h"

namespace {

// Stores v lowest byte first, so 0x10000 becomes 00 00 01 00. at() throws for an offset outside
// the image, so a wrong layout offset fails the test instead of writing past the vector.
void Put32(std::vector<u8>& img, size_t off, u32 v) {
  for (int i = 0; i < 4; ++i) img.at(off + i) = static_cast<u8>(v >> (8 * i));
}
// Only the low 16 bits of v are stored, lowest byte first.
void Put16(std::vector<u8>& img, size_t off, u32 v) {
  img.at(off) = static_cast<u8>(v);
  img.at(off + 1) = static_cast<u8>(v >> 8);
}

// Pinyin ids 0 and 2 have characters, 1 has none; 3 is the last id.
t_uiImageDesc UiDesc() {
  t_uiImageDesc d;
  d.pyCount = 4;
  // Codes count the characters through the ids in order: 阿 0, 啊 1, 呵 2, 爱 3, 啊 4, 安 5. 啊 stands
  // under ids 0 and 2, so its code depends on the id asked with it.
  d.charsByPy = {{u'阿', u'啊', u'呵'}, {}, {u'爱', u'啊'}, {u'安'}};
  return d;
}

class t_charTablesTest : public ::testing::Test {
 protected:
  t_charTablesTest() : m_scope(&m_provider) {}
  // The associate singleton would otherwise carry its attached table into the next test. This body
  // runs before the members are destroyed, so the provider is still in place when the instance
  // goes.
  ~t_charTablesTest() override { t_singleWordAssociate::DestroyInstance(); }

  static std::vector<u8> UiImage() {
    std::vector<u8> img;
    EXPECT_TRUE(WriteUiImage(UiDesc(), img));
    return img;
  }
  static std::vector<u8> TbImage() {
    // Each pair is an index and the pinyin id of that reading. 行 has id 3 twice, around id 9,
    // which tells apart taking the first match from taking all matches.
    std::map<u16, std::vector<t_tbReading>> chars = {
        {u'中', {{16400, 7}}},
        {u'行', {{16500, 3}, {16501, 9}, {16502, 3}}},
        {u'一', {{16384, 1}}},  // index 16384 cannot be stored alone
    };
    std::vector<u8> img;
    EXPECT_TRUE(WriteTbImage(chars, img));
    return img;
  }
  static std::vector<u8> SwImage() {
    t_swSysImageDesc d;
    d.pyCount = 3;
    // Each pair is a character and its first stroke. The running starts are 0, 2, 2, 5: id 1 is
    // empty, and id 2 covers entries 2 to 4. The 7 of 岸 is deliberately no valid stroke.
    d.charsByPy = {{{u'阿', 5}, {u'啊', 2}}, {}, {{u'安', 4}, {u'按', 1}, {u'岸', 7}}};
    std::vector<u8> img;
    EXPECT_TRUE(WriteSwSysImage(d, img));
    return img;
  }
  static std::vector<u8> ShwImage() {
    std::vector<u8> img;
    EXPECT_TRUE(WriteShwImage({{u'我', {11, 12, 13}}, {u'你', {21}}, {0x9F9F, {99}}}, 5, img));
    return img;
  }

  // Detaching first lets one object take a series of images, as the last test does for each cut
  // and flip.
  bool AttachUi(t_lumo_Ui& ui, const std::vector<u8>& img) {
    ui.Detach();
    m_provider.SetFile("lumo_ui.bin", img);
    return ui.Attach(u"/sys/lumo_ui.bin");
  }
  // There is no detach here, so callers pass a fresh CTableUnicodeIndex for each image.
  bool AttachTb(CTableUnicodeIndex& tb, const std::vector<u8>& img) {
    m_provider.SetFile("lumo_tb.bin", img);
    return tb.Attach(u"/sys/lumo_tb.bin");
  }
  // The Detach is needed for reuse: Attach on an object that is already attached is refused.
  bool AttachSw(t_sysDict_SingleWord& sw, const std::vector<u8>& img) {
    sw.Detach();
    m_provider.SetFile("lumo_sw_sys.bin", img);
    return sw.Attach(u"/sys/lumo_sw_sys.bin");
  }
  bool AttachShw(t_singleWordAssociate& a, const std::vector<u8>& img) {
    a.Reset();
    m_provider.SetFile("lumo_shw.bin", img);
    return a.Attach(u"/sys/lumo_shw.bin", u"mem_singleword_associate_dic");
  }

  // Must stay declared before m_scope, which is built with its address. Members are created in
  // this order and destroyed in reverse, so the provider outlives the scope.
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
};

TEST_F(t_charTablesTest, CodesByReading) {
  t_lumo_Ui ui;
  ASSERT_TRUE(AttachUi(ui, UiImage()));
  EXPECT_EQ(ui.GetDataSize(), 6u);
  // Scopes are half open, from start up to but not including end. Id 1 has no characters and still
  // succeeds with the empty scope 3 to 3, while ids 4 and -1 lie outside the table and fail.
  struct {
    int pyId;
    bool ok;
    u16 start, end;
  } scopes[] = {{0, true, 0, 3}, {1, true, 3, 3}, {2, true, 3, 5}, {3, true, 5, 6}, {4, false, 0, 0}, {-1, false, 0, 0}};
  for (const auto& r : scopes) {
    SCOPED_TRACE(r.pyId);
    t_lumo_Scope s;
    EXPECT_EQ(ui.convertPyId(r.pyId, &s), r.ok);
    // After a failure s was not necessarily filled in, so its fields are not looked at.
    if (!r.ok) continue;
    EXPECT_EQ(s.start, r.start);
    EXPECT_EQ(s.end, r.end);
  }
  // Indexed by code: codes 0 to 2 belong to id 0, 3 and 4 to id 2, and 5 to id 3. Id 1 owns none,
  // so it must be skipped. The first code past the end answers 0xFFFF.
  const u16 expectPy[] = {0, 0, 0, 2, 2, 3};
  for (u32 code = 0; code < 6; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(ui.GetPyidFromCode(code), expectPy[code]);
  }
  EXPECT_EQ(ui.GetPyidFromCode(6), 0xFFFF);
  u16 c = 0;
  EXPECT_TRUE(ui.GetUnicodeFromCode(4, c));
  EXPECT_EQ(c, u'啊');
  EXPECT_FALSE(ui.GetUnicodeFromCode(6, c));
  EXPECT_EQ(ui.GetCodeFromUnicode(u'啊', 0), 1);
  EXPECT_EQ(ui.GetCodeFromUnicode(u'啊', 2), 4);
  // A miss answers 0, which is also the code of 阿 under id 0. The result alone therefore cannot
  // tell "not found" from the first code.
  EXPECT_EQ(ui.GetCodeFromUnicode(u'安', 0), 0);
  EXPECT_EQ(ui.GetCodeFromUnicode(u'安', 9), 0);
  const u16 ids[] = {2, 3, 7, 0};
  t_lumo_Scope s4[4];
  // Only the first two ids are converted; id 3 gives the scope 5 to 6. A count of 0 is a failure,
  // not an empty success.
  EXPECT_TRUE(ui.convertPyIdArray(ids, s4, 2));
  EXPECT_EQ(s4[1].start, 5);
  EXPECT_FALSE(ui.convertPyIdArray(ids, s4, 4));  // stops at id 7
  EXPECT_FALSE(ui.convertPyIdArray(ids, s4, 0));
}

TEST_F(t_charTablesTest, CorruptCodeTablesAreRefused) {
  using namespace n_uiLayout;
  using E = t_lumo_Ui;
  // The valid ends are 3, 3, 5, 6. Setting ends[1] to 2 puts it below ends[0]. Setting ends[3] to
  // 5 keeps the order intact, as ends[2] is 5 too, but no longer reaches the 6 codes, so a
  // different check has to catch it. A row must trip no earlier check than the one it names.
  struct t_row {
    const char* name;
    std::function<void(std::vector<u8>&)> damage;
    E::e_refusal why;
  } rows[] = {
      {"header cut", [](std::vector<u8>& i) { i.resize(c_nHeaderSize - 1); }, E::e_refusedShortHeader},
      {"no pinyin ids", [](std::vector<u8>& i) { Put32(i, c_nOffPyCount, 0); }, E::e_refusedNoPinyin},
      {"too many codes", [](std::vector<u8>& i) { Put32(i, c_nOffCodeCount, 0x10000); }, E::e_refusedTooManyCodes},
      {"code table past the end", [](std::vector<u8>& i) { Put32(i, c_nOffCodeCount, 7); }, E::e_refusedTablesOutside},
      {"ends descend", [](std::vector<u8>& i) { Put16(i, c_nOffEnds + 2 * 1, 2); }, E::e_refusedEndsDescend},
      {"last end short of the codes", [](std::vector<u8>& i) { Put16(i, c_nOffEnds + 2 * 3, 5); }, E::e_refusedEndsMismatch},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> img = UiImage();
    r.damage(img);
    t_lumo_Ui ui;
    EXPECT_FALSE(AttachUi(ui, img));
    EXPECT_EQ(ui.GetRefusal(), r.why);
    // A refused table leaves the object empty, so later lookups fail instead of reading the
    // rejected bytes.
    EXPECT_EQ(ui.GetDataSize(), 0u);
    t_lumo_Scope s;
    EXPECT_FALSE(ui.convertPyId(0, &s));
  }
}

TEST_F(t_charTablesTest, IndexesOfCharactersLettersAndDigits) {
  CTableUnicodeIndex tb;
  ASSERT_TRUE(AttachTb(tb, TbImage()));
  // A pinyin id of -1 asks for all readings. The id filters only characters with several readings:
  // 中 has one and answers 16400 even for id 99, while 行 gives nothing for id 5. For id 3 just the
  // first match, 16500, comes back and not 16502.
  struct {
    const char* name;
    u16 c;
    int pyId;
    int capacity;
    std::vector<int> want;
  } rows[] = {
      {"digit 0", u'0', -1, 4, {126}},
      {"digit 9", u'9', -1, 4, {135}},
      {"capital Z", u'Z', -1, 4, {125}},
      {"small a", u'a', -1, 4, {100}},
      {"one reading", u'中', -1, 4, {16400}},
      {"one reading, any pinyin id asked", u'中', 99, 4, {16400}},
      {"U+554A without an entry", 0x554A, -1, 4, {16384}},
      {"index 16384 from the list table", u'一', -1, 4, {16384}},
      {"all readings", u'行', -1, 4, {16500, 16501, 16502}},
      {"all readings, room for two", u'行', -1, 2, {16500, 16501}},
      {"reading of a pinyin id", u'行', 9, 4, {16501}},
      {"first reading of a pinyin id", u'行', 3, 4, {16500}},
      {"no reading of that pinyin id", u'行', 5, 4, {}},
      {"no room", u'行', -1, 0, {}},
      {"character without an index", u'好', -1, 4, {}},
      {"past the index", 0x9FBB, -1, 4, {}},
      {"punctuation", u',', -1, 4, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // No row wants more than three answers, so out[n] below stays inside the array and still holds
    // -1 unless the call wrote too much.
    int out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // The last argument is the base for letters and digits. Letters take base + 0 to 25 whatever
    // their case, digits follow at base + 26: with base 100, Z is 125 and 9 is 126 + 9 = 135.
    const int n = tb.UnicodeToIndex(r.c, out, r.capacity, r.pyId, 100);
    ASSERT_EQ(n, static_cast<int>(r.want.size()));
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], r.want[i]) << i;
    EXPECT_EQ(out[n], -1);  // nothing past what was answered
  }
}

TEST_F(t_charTablesTest, CorruptIndexTablesAreRefused) {
  using namespace n_tbLayout;
  using E = CTableUnicodeIndex;
  // The third row gives 好, which has no reading in the image, a list entry starting at 500. Attach
  // must refuse it although nobody has looked 好 up, so the check covers index entries and not just
  // the lists that were written.
  struct t_row {
    const char* name;
    std::function<void(std::vector<u8>&)> damage;
    E::e_refusal why;
  } rows[] = {
      {"index cut", [](std::vector<u8>& i) { i.resize(c_nOffLists - 1); }, E::e_refusedShortIndex},
      {"list past the table", [](std::vector<u8>& i) { i.pop_back(); }, E::e_refusedListOutside},
      {"list start past the table",
       [](std::vector<u8>& i) { Put16(i, c_nOffIndex + 2 * (u'好' - c_nFirstChar), c_nListBit | 500); },
       E::e_refusedListOutside},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> img = TbImage();
    r.damage(img);
    CTableUnicodeIndex tb;
    EXPECT_FALSE(AttachTb(tb, img));
    EXPECT_EQ(tb.GetRefusal(), r.why);
    int out[4];
    EXPECT_EQ(tb.UnicodeToIndex(u'中', out, 4, -1, 0), 0);
    // The base is 0 here, and the answer comes even though the attach was refused.
    EXPECT_EQ(tb.UnicodeToIndex(u'7', out, 4, -1, 0), 1);  // letters and digits need no table
  }
}

TEST_F(t_charTablesTest, SingleCharactersByReading) {
  t_sysDict_SingleWord sw;
  ASSERT_TRUE(AttachSw(sw, SwImage()));
  // The refused second call must not disturb the first table: the object stays attached and the
  // lookups below read from it.
  EXPECT_FALSE(sw.Attach(u"/sys/lumo_sw_sys.bin"));  // attached already
  EXPECT_EQ(sw.GetRefusal(), t_sysDict_SingleWord::e_refusedAlreadyAttached);
  EXPECT_TRUE(sw.IsAttached());
  const u8* e = nullptr;
  // GetChars returns the count and points e at the entries of that id; the static Entry functions
  // then read from e by position.
  ASSERT_EQ(sw.GetChars(0, e), 2);
  EXPECT_EQ(t_sysDict_SingleWord::EntryChar(e, 1), u'啊');
  EXPECT_EQ(t_sysDict_SingleWord::EntryFirstStroke(e, 0), 5);
  EXPECT_EQ(sw.GetChars(1, e), 0);
  // The last id ends at start[N].
  ASSERT_EQ(sw.GetChars(2, e), 3);
  EXPECT_EQ(t_sysDict_SingleWord::EntryChar(e, 2), u'岸');
  EXPECT_EQ(t_sysDict_SingleWord::EntryFirstStroke(e, 2), 0);  // 7 is no stroke
  // Id 3 is the first one past the table. Like the empty id 1, it answers 0, so callers need no
  // separate range check.
  EXPECT_EQ(sw.GetChars(3, e), 0);
  EXPECT_EQ(sw.GetChars(-1, e), 0);
}

TEST_F(t_charTablesTest, CorruptSingleCharacterTablesAreRefused) {
  using namespace n_swSysLayout;
  using E = t_sysDict_SingleWord;
  // The valid starts are 0, 2, 2, 5. Setting start[2] to 1 puts it below start[1]. A pinyin count
  // of 40000 would need a start table larger than the whole image, and dropping one byte cuts the
  // last entry.
  struct t_row {
    const char* name;
    std::function<void(std::vector<u8>&)> damage;
    E::e_refusal why;
  } rows[] = {
      {"header cut", [](std::vector<u8>& i) { i.resize(c_nHeaderSize - 1); }, E::e_refusedShortHeader},
      {"version", [](std::vector<u8>& i) { Put32(i, c_nOffVersion, 590000000); }, E::e_refusedVersion},
      {"starts past the end", [](std::vector<u8>& i) { Put32(i, c_nOffPyCount, 40000); }, E::e_refusedStartsOutside},
      {"starts descend", [](std::vector<u8>& i) { Put16(i, c_nOffStarts + 2 * 2, 1); }, E::e_refusedStartsDescend},
      {"entries past the end", [](std::vector<u8>& i) { i.pop_back(); }, E::e_refusedEntriesOutside},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> img = SwImage();
    r.damage(img);
    t_sysDict_SingleWord sw;
    EXPECT_FALSE(AttachSw(sw, img));
    EXPECT_EQ(sw.GetRefusal(), r.why);
    const u8* e;
    EXPECT_EQ(sw.GetChars(0, e), 0);
  }
}

TEST_F(t_charTablesTest, AssociatedWordsOfACharacter) {
  t_singleWordAssociate& a = *t_singleWordAssociate::Instance();
  ASSERT_TRUE(AttachShw(a, ShwImage()));
  const u8* list = nullptr;
  ASSERT_EQ(a.GetSingleWordAssociate(u'我', list), 3);
  EXPECT_EQ(t_singleWordAssociate::GetWordId(list, 2), 13u);
  ASSERT_EQ(a.GetSingleWordAssociate(u'你', list), 1);
  EXPECT_EQ(t_singleWordAssociate::GetWordId(list, 0), 21u);
  ASSERT_EQ(a.GetSingleWordAssociate(0x9F9F, list), 1);
  // Three ways to find nothing: 0x9FA0 follows the highest character stored, 他 has no list, and a
  // plain letter has no associations.
  EXPECT_EQ(a.GetSingleWordAssociate(0x9FA0, list), 0);
  EXPECT_EQ(a.GetSingleWordAssociate(u'他', list), 0);
  EXPECT_EQ(a.GetSingleWordAssociate(u'a', list), 0);
  EXPECT_EQ(t_singleWordAssociate::GetMaxAssociateNum(), 11);
  // A count without an entry in the table finds nothing.
  std::vector<u8> img = ShwImage();
  // The image begins with one count byte per character, found by its distance from c_nFirstChar.
  // Attach accepts this image, so it is the lookup that has to notice the missing entry.
  img[u'他' - n_shwLayout::c_nFirstChar] = 4;
  ASSERT_TRUE(AttachShw(a, img));
  EXPECT_EQ(a.GetSingleWordAssociate(u'他', list), 0);
}

TEST_F(t_charTablesTest, CorruptAssociationTablesAreRefused) {
  using namespace n_shwLayout;
  using E = t_singleWordAssociate;
  // The field table tells which check of the hash table failed. It stays e_hkOk when the counts
  // are refused, and also when the table itself verifies but a list does not fit, as with 200
  // words claimed for 我, which has three.
  struct t_row {
    const char* name;
    std::function<void(std::vector<u8>&)> damage;
    E::e_refusal why;
    t_hashKeyTable::e_verifyError table;
  } rows[] = {
      {"counts cut", [](std::vector<u8>& i) { i.resize(c_nCountTableSize - 1); }, E::e_refusedShortCounts,
       t_hashKeyTable::e_hkOk},
      {"no buckets", [](std::vector<u8>& i) { Put32(i, c_nOffTable + n_hashKeyLayout::c_nOffBucketCount, 0); },
       E::e_refusedTable, t_hashKeyTable::e_hkNoBuckets},
      {"value part too small", [](std::vector<u8>& i) { Put32(i, c_nOffTable + n_hashKeyLayout::c_nOffValuePart, 2); },
       E::e_refusedTable, t_hashKeyTable::e_hkValuePartSmall},
      {"a list past the end", [](std::vector<u8>& i) { i[u'我' - c_nFirstChar] = 200; }, E::e_refusedListOutside,
       t_hashKeyTable::e_hkOk},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> img = ShwImage();
    r.damage(img);
    t_singleWordAssociate a;
    EXPECT_FALSE(AttachShw(a, img));
    EXPECT_EQ(a.GetRefusal(), r.why);
    EXPECT_EQ(a.GetTableError(), r.table);
    const u8* list;
    EXPECT_EQ(a.GetSingleWordAssociate(u'我', list), 0);
  }
}

TEST_F(t_charTablesTest, RandomNumbers) {
  t_RandDataReader r;
  // Before any Attach there is no data to point at.
  EXPECT_EQ(r.GetRandData(), nullptr);
  std::vector<u8> img = WriteRandImage(10, 7);
  img.push_back(1);  // a partial value is ignored
  m_provider.SetFile("rand.bin", img);
  ASSERT_TRUE(r.Attach(u"/sys/rand.bin"));
  EXPECT_EQ(r.GetCount(), 10u);
  u32 v = 0;
  EXPECT_TRUE(r.GetValue(9, v));
  // Index 9 is the last of the ten values, so the expected number is read straight from the image
  // at that offset.
  EXPECT_EQ(v, ReadLe32(img.data() + 9 * n_randLayout::c_nValueSize));
  EXPECT_FALSE(r.GetValue(10, v));
  // Three bytes hold no whole value, so the file counts as empty. The failed Attach also drops the
  // ten numbers attached before: GetCount goes from 10 to 0.
  m_provider.SetFile("rand.bin", {1, 2, 3});
  EXPECT_FALSE(r.Attach(u"/sys/rand.bin"));
  EXPECT_EQ(r.GetRefusal(), t_RandDataReader::e_refusedEmpty);
  EXPECT_EQ(r.GetCount(), 0u);
}

// Each proper prefix that is tried must be refused. A flipped byte may go either way, so there the
// test only requires that attaching and reading end normally.
TEST_F(t_charTablesTest, PrefixesAreRefusedAndFlippedBytesReadSafely) {
  t_lumo_Ui ui;
  t_sysDict_SingleWord sw;
  t_singleWordAssociate shw;
  struct t_image {
    const char* name;
    std::vector<u8> bytes;
    std::function<bool(const std::vector<u8>&)> attachAndRead;
    bool flipAll;  // the two big tables are flipped around their checked parts only
  } images[] = {
      {"codes", UiImage(),
       [&](const std::vector<u8>& img) {
         if (!AttachUi(ui, img)) return false;
         // Runs one code past the last, to take the out of range path as well. The loops over
         // pinyin ids here and for the single characters also go one id beyond the valid image.
         for (u32 code = 0; code <= ui.GetDataSize(); ++code) (void)ui.GetPyidFromCode(code);
         for (int p = 0; p < 5; ++p) (void)ui.GetCodeFromUnicode(u'啊', p);
         return true;
       },
       true},
      {"index", TbImage(),
       [&](const std::vector<u8>& img) {
         CTableUnicodeIndex tb;
         if (!AttachTb(tb, img)) return false;
         int out[15];
         for (u16 c : {u'中', u'行', u'一', u'好'}) (void)tb.UnicodeToIndex(c, out, 15, -1, 0);
         return true;
       },
       false},
      {"single characters", SwImage(),
       [&](const std::vector<u8>& img) {
         if (!AttachSw(sw, img)) return false;
         const u8* e;
         for (int p = 0; p < 4; ++p)
           for (int i = 0, n = sw.GetChars(p, e); i < n; ++i) (void)t_sysDict_SingleWord::EntryChar(e, i);
         return true;
       },
       true},
      {"associations", ShwImage(),
       [&](const std::vector<u8>& img) {
         if (!AttachShw(shw, img)) return false;
         const u8* list;
         for (u16 c : {u'我', u'你', u'他', u16{0x9F9F}})
           for (int i = 0, n = shw.GetSingleWordAssociate(c, list); i < n; ++i) (void)t_singleWordAssociate::GetWordId(list, i);
         return true;
       },
       false},
  };
  for (t_image& im : images) {
    SCOPED_TRACE(im.name);
    // The two large images are cut at every 97th length only, which keeps the number of attaches
    // down.
    const size_t step = im.flipAll ? 1 : 97;
    for (size_t n = 0; n < im.bytes.size(); n += step)
      EXPECT_FALSE(im.attachAndRead(std::vector<u8>(im.bytes.begin(), im.bytes.begin() + static_cast<std::ptrdiff_t>(n))))
          << n;
    // Taking the smaller of the size and 400 keeps the subtraction from wrapping below zero when
    // an image is shorter than 400 bytes.
    const size_t from = im.flipAll ? 0 : im.bytes.size() - std::min<size_t>(im.bytes.size(), 400);
    for (size_t at = from; at < im.bytes.size(); ++at) {
      std::vector<u8> img = im.bytes;
      // XOR with a nonzero value always changes the byte. The result is dropped because a flip can
      // leave a valid table, for instance with just another character in it.
      img[at] ^= 0x5A;
      (void)im.attachAndRead(img);
    }
  }
  // The last flipped image may have attached, and these three objects are shared by all calls of
  // the lambdas.
  ui.Detach();
  sw.Detach();
  shw.Reset();
}

}  // namespace

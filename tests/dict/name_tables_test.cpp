/*
 * Runs four small lookup tables through their readers: name scores, common family names, forms of
 * address and application categories. Each test writes a table image in memory, registers it with
 * the fixture's provider under the table's file name, loads the reader and compares its answers
 * with rows of expected values. Three of the tests then overwrite one field at a time in a table
 * of damages, the family name test does so in two steps, and the reader must report the matching
 * reason and answer as if nothing were loaded. A reader that holds a table is released before the
 * next image is tried, and the system folder path is a global that the fixture empties again.
 */
#include <string>

#include "dict/address_identify.h"
#include "dict/address_identify_layout.h"
#include "dict/app_category_layout.h"
#include "dict/app_category_list.h"
#include "dict/common_family.h"
#include "dict/common_family_layout.h"
#include "dict/dict_folder_path.h"
#include "dict/name_data.h"
#include "dict/name_data_layout.h"
#include "runtime/byte_writer.h"
#include "runtime/str16.h"
#include "sys_dict_fixture.h"
#include "testsupport/name_tables_writer.h"

namespace {

using namespace n_sysDictTest;

// Views a literal as the u16 text the readers take. Nothing is copied, so the pointer is good only
// as long as its argument, which matters for the c_str() of a local string.
const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

// The builders are static and make a new image on each call, so a test can damage its bytes
// without changing what another test sees.
class t_nameTablesTest : public t_sysDictFixture {
 protected:
  // The folder path is a global and would carry over into the next test; a terminator in its first
  // unit makes it empty.
  ~t_nameTablesTest() override { t_DictFolderPath::ms_szSysDictFolderPath[0] = 0; }
  // The second number of a record is an index into scores: 0x10 gets scores[2] = 300, 0x20 gets
  // scores[0] = 100 and 0x30 gets scores[1] = -200. A key without a record gets the default, -7.
  static std::vector<u8> NameData() {
    t_nameDataDesc d;
    d.defaultScore = -7;
    d.scores = {100, -200, 300};
    d.records = {{0x10, 2}, {0x20, 0}, {0x30, 1}};
    std::vector<u8> b;
    EXPECT_TRUE(WriteNameDataImage(d, b));
    return b;
  }
  // Three families with three second characters between them. 张 has an empty list, which makes a
  // family that is found but has nothing to search.
  static std::vector<u8> Address() {
    std::vector<u8> b;
    EXPECT_TRUE(WriteAddressImage({{u'王', {u'府', u'记'}}, {u'张', {}}, {u'李', {u'宁'}}}, b));
    return b;
  }
  // The lengths are 16, 16, 15 and 23. Two names share a length, and net.sample.shop is a prefix
  // of the longest name, so a lookup that compared too few characters would mix them up.
  static std::vector<u8> Apps() {
    std::vector<u8> b;
    EXPECT_TRUE(WriteAppCategoryImage(
        {{"org.example.maps", 5}, {"org.example.chat", 2}, {"net.sample.shop", 3}, {"net.sample.shopping.app", 4}}, b));
    return b;
  }
};

TEST_F(t_nameTablesTest, NameScores) {
  t_NameData d;
  EXPECT_EQ(d.FindNameScore(0x10), 0);  // not loaded
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  EXPECT_FALSE(d.LoadNameData(1));  // no file
  EXPECT_EQ(d.FindNameScore(0x10), 0);
  m_provider.SetFile("lumo_ndata.bin", NameData());
  // Mode 0 is refused even though the file is there now, and it leaves the object unloaded, so the
  // load with mode 2 that follows does the real work.
  EXPECT_FALSE(d.LoadNameData(0));
  ASSERT_TRUE(d.LoadNameData(2));
  EXPECT_EQ(d.GetMode(), 2);
  EXPECT_TRUE(d.LoadNameData(1));  // already loaded
  EXPECT_EQ(d.FindNameScore(0x10), 300);
  EXPECT_EQ(d.FindNameScore(0x20), 100);
  EXPECT_EQ(d.FindNameScore(0x30), -200);
  // 0x31 has no record, so the image's default comes back. The 0 answered earlier means that no
  // table is loaded.
  EXPECT_EQ(d.FindNameScore(0x31), -7);
  EXPECT_TRUE(d.UnloadNameData());
  EXPECT_EQ(d.FindNameScore(0x10), 0);

  // A folder of 400 units still makes a path.
  std::u16string folder = u"/" + std::u16string(398, u'd');
  // The slash and 398 letters are 399 units, 400 with the terminator. The file name is still to be
  // appended, so the path needs a buffer larger than the folder alone.
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, U(folder.c_str()));
  EXPECT_TRUE(d.LoadNameData(1));

  using namespace n_nameDataLayout;
  const std::vector<u8> good = NameData();
  // A count of 257 breaks the limit on scores, while 200 passes that limit and fails because the
  // image is too short. Indexes count from 0, so 3 is the first bad one for three scores; adding
  // c_nRecordSize moves to the second record.
  struct {
    const char* name;
    size_t at;
    u32 value;
    t_NameData::e_refusal why;
  } rows[] = {
      {"257 scores", c_nOffScoreCount, 257, t_NameData::e_refusedScoreCount},
      {"scores past the end", c_nOffScoreCount, 200, t_NameData::e_refusedPastEnd},
      {"records past the end", c_nOffRecordCount, 4, t_NameData::e_refusedPastEnd},
      {"score index 3 of 3", RecordsOffset(3) + c_nRecordSize + c_nRecOffScoreIndex, 3,
       t_NameData::e_refusedScoreIndex},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> bad = good;
    StoreLe32(bad.data() + r.at, r.value);
    // On the first round the object still holds the table loaded through the long folder; it has
    // to let go of it before the bad bytes are attached.
    d.UnloadNameData();
    m_provider.SetFile("lumo_ndata.bin", bad);
    EXPECT_FALSE(d.Attach(u"/sys/lumo_ndata.bin", u"mem_name_data_dic"));
    EXPECT_EQ(d.GetRefusal(), r.why);
    // 0 and not -7: after a refusal even the default score of the image must be out of reach.
    EXPECT_EQ(d.FindNameScore(0x10), 0);
  }
  d.UnloadNameData();
  // Tries each proper prefix, from no bytes at all to one byte short. The assertion stops at the
  // first length that attaches and prints it.
  for (size_t n = 0; n < good.size(); ++n) {
    m_provider.SetFile("lumo_ndata.bin", std::vector<u8>(good.begin(), good.begin() + static_cast<long>(n)));
    ASSERT_FALSE(d.Attach(u"/sys/lumo_ndata.bin", u"mem_name_data_dic")) << n;
  }
}

TEST_F(t_nameTablesTest, CommonFamilyNames) {
  std::vector<u8> img;
  // The characters are not passed in code order: 张 (0x5F20) is the lowest of the four but stands
  // third. The lookups below must find them all the same.
  ASSERT_TRUE(WriteCommonFamilyImage({u'王', u'李', u'张', u'赵'}, img));
  m_provider.SetFile("lumo_cf.bin", img);
  t_commonFamily f;
  EXPECT_FALSE(f.IsCommonFamily(U(u"王")));
  EXPECT_FALSE(f.Attach(nullptr));
  EXPECT_EQ(f.GetRefusal(), t_commonFamily::e_refusedNoPath);
  ASSERT_TRUE(f.Attach(u"/sys/lumo_cf.bin"));
  // 王李 is no family name here although both its characters are in the table: the text has to be
  // exactly one character long.
  struct {
    const char16_t* text;
    bool family;
  } rows[] = {{u"王", true}, {u"赵", true}, {u"李", true}, {u"钱", false}, {u"王李", false}, {u"", false}};
  for (const auto& r : rows) {
    // r refers to the array element itself, so the pointer difference is the row's index. With a
    // copy in the loop it would mean nothing.
    SCOPED_TRACE(&r - rows);
    EXPECT_EQ(f.IsCommonFamily(U(r.text)), r.family);
  }
  // Stored masked: the unmasked characters are not in the bytes.
  EXPECT_NE(ReadLe16(img.data() + n_commonFamilyLayout::c_nHeaderSize), u'张');

  std::vector<u8> bad = img;
  // A count of 0 has a refusal of its own, so a table that attaches holds at least one character.
  StoreLe32(bad.data() + n_commonFamilyLayout::c_nOffCount, 0);
  f.Detach();
  m_provider.SetFile("lumo_cf.bin", bad);
  EXPECT_FALSE(f.Attach(u"/sys/lumo_cf.bin"));
  EXPECT_EQ(f.GetRefusal(), t_commonFamily::e_refusedNoChars);
  // One more than the four characters stored, so the last one would be read from behind the image.
  StoreLe32(bad.data() + n_commonFamilyLayout::c_nOffCount, 5);
  m_provider.SetFile("lumo_cf.bin", bad);
  EXPECT_FALSE(f.Attach(u"/sys/lumo_cf.bin"));
  EXPECT_EQ(f.GetRefusal(), t_commonFamily::e_refusedPastEnd);
  EXPECT_FALSE(f.IsCommonFamily(U(u"王")));
}

TEST_F(t_nameTablesTest, NamesAndFormsOfAddress) {
  m_provider.SetFile("lumo_name.bin", Address());
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  t_cmAddressIdentify a;
  EXPECT_EQ(a.Decide(U(u"王小")), 0);  // not loaded
  ASSERT_TRUE(a.Set(true));
  // In 王府井 the family 王 is found, 府 is in its list and the text is longer than two characters,
  // which gives 2. 王明华 takes the same way, but 明 is not listed, which gives 1. 李宁 and 李宁店 differ
  // in length alone.
  struct {
    const char16_t* text;
    int answer;
  } rows[] = {
      {u"王小明明", 2},  // four characters
      {u"王", 1},        // one character
      {u"", 1},
      {u"东哥", 1},      // the second character is a title
      {u"小东", 1},      // a short first character
      {u"阿东", 1},
      {u"东明", 2},      // the first character is no family name
      {u"王明", 1},
      {u"王府井", 2},    // the second character is listed under the family name
      {u"王记", 1},      // two characters: the list is not asked
      {u"王明华", 1},
      {u"张三丰", 1},    // a family without a list
      {u"李宁", 1},
      {u"李宁店", 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(&r - rows);
    EXPECT_EQ(a.Decide(U(r.text)), r.answer);
  }
  // Both outputs start at 9, so a count of 1 can only have been written by FindLeft.
  u32 start = 9, count = 9;
  EXPECT_TRUE(a.FindLeft(u'李', start, count));
  EXPECT_EQ(count, 1u);
  // The image has three second characters at positions 0 to 2, so a range that begins at 3 holds
  // none of them.
  EXPECT_FALSE(a.FindRight(u'宁', 3, 3));  // past K
  EXPECT_FALSE(a.FindRight(u'宁', 1, 0));  // reversed
  EXPECT_FALSE(a.Set(false));
  EXPECT_EQ(a.Decide(U(u"王明")), 0);

  using namespace n_addressLayout;
  const std::vector<u8> good = Address();
  // wide selects the width of the write. The two totals are 32-bit fields and the others 16-bit; a
  // 32-bit write to a narrow field would spill into its neighbour, and the refusal might then come
  // from the wrong check.
  struct {
    const char* name;
    size_t at;
    u32 value;
    bool wide;
    t_cmAddressIdentify::e_refusal why;
  } bad[] = {
      {"header size 15", c_nOffHeaderSize, 15, false, t_cmAddressIdentify::e_refusedHeaderSize},
      {"family record of 6 bytes", c_nOffFamilyRecSize, 6, false, t_cmAddressIdentify::e_refusedRecordSize},
      {"second record of 1 byte", c_nOffSecondRecSize, 1, false, t_cmAddressIdentify::e_refusedRecordSize},
      {"families past the end", c_nOffFamilyCount, 40, true, t_cmAddressIdentify::e_refusedPastEnd},
      {"seconds past the end", c_nOffSecondCount, 4, true, t_cmAddressIdentify::e_refusedPastEnd},
      {"a run past K", c_nHeaderSize + c_nFamOffCount, 9, false, t_cmAddressIdentify::e_refusedRunPastEnd},
  };
  for (const auto& r : bad) {
    SCOPED_TRACE(r.name);
    std::vector<u8> b = good;
    if (r.wide) {
      StoreLe32(b.data() + r.at, r.value);
    } else {
      StoreLe16(b.data() + r.at, r.value);
    }
    a.Reset();
    m_provider.SetFile("lumo_name.bin", b);
    EXPECT_FALSE(a.Set(true));
    EXPECT_EQ(a.GetRefusal(), r.why);
    EXPECT_EQ(a.Decide(U(u"王明")), 0);
  }
  // The first prefix is empty, so a file that exists but holds no bytes is refused like any other
  // cut one.
  a.Reset();
  for (size_t n = 0; n < good.size(); ++n) {
    m_provider.SetFile("lumo_name.bin", std::vector<u8>(good.begin(), good.begin() + static_cast<long>(n)));
    ASSERT_FALSE(a.Set(true)) << n;
  }
}

TEST_F(t_nameTablesTest, ApplicationCategories) {
  m_provider.SetFile("lumo_aid.bin", Apps());
  t_appCategoryList l;
  EXPECT_EQ(l.GetAppCategoryID(U(u"org.example.maps")), 0);
  EXPECT_EQ(l.GetStartPosWithLen(1), n_appCategoryLayout::c_nNoStart);
  ASSERT_TRUE(l.Attach(u"/sys/lumo_aid.bin"));
  ASSERT_TRUE(l.IsAttached());
  const std::u16string longName(65, u'a');
  // org.example.mapz has the length of two stored names and differs in its last character, so a
  // matching length must not count as a match. The 65-letter name is longer than any stored
  // length.
  struct {
    const char16_t* name;
    int id;
  } rows[] = {
      {u"org.example.maps", 5},
      {u"org.example.chat", 2},
      {u"net.sample.shop", 3},
      {u"net.sample.shopping.app", 4},  // the longest length is found too
      {u"org.example.mapz", 0},
      {u"net.sample.shopping.apq", 0},
      {u"", 0},
      {longName.c_str(), 0},
      {u"x", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(&r - rows);
    EXPECT_EQ(l.GetAppCategoryID(U(r.name)), r.id);
  }
  EXPECT_EQ(l.GetAppCategoryID(nullptr), 0);
  // Starts exist for lengths 1 to 23, so 0 and 24 have none. Length 1 has a start although no name
  // is that short: a start does not prove that a name exists.
  EXPECT_EQ(l.GetStartPosWithLen(0), n_appCategoryLayout::c_nNoStart);
  EXPECT_EQ(l.GetStartPosWithLen(24), n_appCategoryLayout::c_nNoStart);
  EXPECT_EQ(l.GetStartPosWithLen(1), 0u);

  using namespace n_appCategoryLayout;
  const std::vector<u8> good = Apps();
  // Starts are counted from length 1, so entry 22 belongs to length 23, the last one. One name of
  // 15 and two of 16 come before it, which makes its proper value 3; 0x1000 lies past the four
  // records and 0 goes back behind the start before it.
  struct {
    const char* name;
    size_t at;
    u32 value;
    t_appCategoryList::e_refusal why;
  } bad[] = {
      {"header size 27", c_nOffHeaderSize, 27, t_appCategoryList::e_refusedHeaderSize},
      {"no lengths", c_nOffLengthCount, 0, t_appCategoryList::e_refusedNoLengths},
      {"no records", c_nOffRecordTotal, 0, t_appCategoryList::e_refusedNoRecords},
      {"starts past the end", c_nOffLengthCount, 0x10000, t_appCategoryList::e_refusedStartsPastEnd},
      {"a start past the records", c_nHeaderSize + c_nStartSize * 22, 0x1000, t_appCategoryList::e_refusedStartOrder},
      {"a start going back", c_nHeaderSize + c_nStartSize * 22, 0, t_appCategoryList::e_refusedStartOrder},
  };
  for (const auto& r : bad) {
    SCOPED_TRACE(r.name);
    std::vector<u8> b = good;
    StoreLe32(b.data() + r.at, r.value);
    l.Detach();
    m_provider.SetFile("lumo_aid.bin", b);
    EXPECT_FALSE(l.Attach(u"/sys/lumo_aid.bin"));
    EXPECT_EQ(l.GetRefusal(), r.why);
    EXPECT_EQ(l.GetAppCategoryID(U(u"org.example.maps")), 0);
  }
}

}  // namespace

#include "dict/smile_dict_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dict/smile_layout.h"
#include "dict/syllable_table.h"
#include "runtime/byte_cursor.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/smile_writer.h"
#include "tests/dict/pinyin_ids.h"

namespace {

using namespace n_smileLayout;

u16 Py(const char* s) {
  const int id = FindPinyinSyllable(s, static_cast<int>(std::char_traits<char>::length(s)));
  EXPECT_GE(id, 0) << s;
  return static_cast<u16>(id < 0 ? 0 : id);
}
void Put32(std::vector<u8>& img, size_t off, u32 v) {
  for (int i = 0; i < 4; ++i) img.at(off + i) = static_cast<u8>(v >> (8 * i));
}
u32 Get32(const std::vector<u8>& img, size_t off) {
  u32 v = 0;
  EXPECT_TRUE(t_byteCursor(img.data(), img.size()).U32At(off, v));
  return v;
}

t_smileImageDesc Desc() {
  t_smileImageDesc d;
  d.entries = {
      {{Py("xiao")}, u"😄", 100},
      {{Py("xiao"), Py("ku")}, u"😂", 200},
      {{Py("xiao"), Py("lian")}, u"😊", 4095},
      {{}, u"^_^", 5, Py("a")},  // an entry without pinyin in the first list
      {{Py("ai"), Py("xin")}, u"❤", 7},
  };
  d.codes = {{0x1234, {1, 2, 3}}, {0x2234, {4, 5}}, {0x0001, {6}}};
  return d;
}
std::vector<u8> Image(const t_smileImageDesc& d = Desc()) {
  std::vector<u8> img;
  std::string why;
  EXPECT_TRUE(WriteSmileImage(d, img, &why)) << why;
  return img;
}

class t_smileDictTest : public ::testing::Test {
 protected:
  t_smileDictTest() : m_scope(&m_provider) {}
  bool AttachImage(CSmileDictReader& r, const std::vector<u8>& img) {
    r.Reset();
    m_provider.SetFile("lumo_splt.bin", img);
    return r.Attach(u"/sys/lumo_splt.bin", u"mem_splitinput_dic");
  }
  // Decodes a whole list into "candidate/value/ids" strings.
  static std::vector<std::string> Walk(const CSmileDictReader& r, int pyId) {
    std::vector<std::string> out;
    u32 pos, len;
    if (!r.GetPyResult(pyId, pos, len)) return out;
    for (const u32 end = pos + len; pos < end;) {
      const u32 size = r.GetEntrySize(pos);
      if (size == 0) break;
      u16 py[16], cand[128], value;
      EXPECT_TRUE(r.GetPyIdsAndCand(pos, py, 16, cand, 128, value));
      std::string s = std::to_string(cand[0]) + "/" + std::to_string(value) + "/" + std::to_string(py[0] / 2);
      out.push_back(s);
      pos += size;
    }
    return out;
  }
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
};

TEST_F(t_smileDictTest, ListsByFirstSyllable) {
  CSmileDictReader r;
  ASSERT_TRUE(AttachImage(r, Image()));
  struct {
    const char* name;
    int pyId;
    std::vector<std::string> entries;  // units/value/ids
  } rows[] = {
      {"first pinyin id, entry without pinyin", Py("a"), {"3/5/0"}},
      {"second id", Py("ai"), {"1/7/2"}},
      {"no list: same position as the id before", Py("an"), {}},
      {"three entries", Py("xiao"), {"2/100/1", "2/200/2", "2/4095/2"}},
      {"last pinyin id", static_cast<int>(c_nMaxPyCount) - 1, {}},
      {"pinyin id P", static_cast<int>(c_nMaxPyCount), {}},
      {"negative", -1, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Walk(r, row.pyId), row.entries);
  }
  u32 pos, len;
  ASSERT_TRUE(r.GetPyResult(Py("xiao"), pos, len));
  u16 py[16], cand[128], value;
  EXPECT_FALSE(r.GetPyIdsAndCand(pos, py, 1, cand, 128, value));  // no room for the id
  EXPECT_FALSE(r.GetPyIdsAndCand(pos, py, 16, cand, 2, value));   // no room for the two units
  ASSERT_TRUE(r.GetPyIdsAndCand(pos, py, 16, cand, 128, value));
  EXPECT_EQ(py[1], Py("xiao"));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(cand + 1), cand[0]), u"😄");
  EXPECT_FALSE(r.GetPyIdsAndCand(r.GetDictDataSize(), py, 16, cand, 128, value));
}

TEST_F(t_smileDictTest, FirstIdWithoutAList) {
  t_smileImageDesc d = Desc();
  d.entries.erase(d.entries.begin() + 3);  // the list of "a" goes
  CSmileDictReader r;
  ASSERT_TRUE(AttachImage(r, Image(d)));
  u32 pos, len;
  EXPECT_FALSE(r.GetPyResult(Py("a"), pos, len));
  EXPECT_EQ(Walk(r, Py("ai")), std::vector<std::string>{"1/7/2"});
}

TEST_F(t_smileDictTest, PrefixesOfPinyinStrings) {
  const u16 empty[] = {0};
  const u16 one[] = {2, 10};
  const u16 two[] = {4, 10, 20};
  const u16 three[] = {6, 10, 20, 30};
  const u16 other[] = {4, 10, 21};
  struct {
    const char* name;
    const u16* a;
    const u16* b;
    bool prefix;
  } rows[] = {{"empty of anything", empty, three, true}, {"one of two", one, two, true}, {"equal", two, two, true},
              {"three of two", three, two, false},     {"differing id", other, three, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CSmileDictReader::IsPrefix(row.a, row.b), row.prefix);
  }
  CSmileDictReader r;
  ASSERT_TRUE(AttachImage(r, Image()));
  const u16 xiao[] = {2, Py("xiao")};
  u32 offsets[8];
  int count = 0;
  EXPECT_TRUE(r.SearchCandBySubLstrPyId(xiao, offsets, 8, count));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(r.SearchCandBySubLstrPyId(xiao, offsets, 1, count));
  EXPECT_EQ(count, 1);
  const u16 xiaoku[] = {4, Py("xiao"), Py("ku")};
  EXPECT_FALSE(r.SearchCandBySubLstrPyId(xiaoku, offsets, 8, count));
}

TEST_F(t_smileDictTest, DataByCode) {
  CSmileDictReader r;
  ASSERT_TRUE(AttachImage(r, Image()));
  struct {
    u16 code;
    bool found;
    std::vector<u8> bytes;
  } rows[] = {{0x0001, true, {6}}, {0x1234, true, {1, 2, 3}}, {0x2234, true, {4, 5}}, {0x3234, false, {}},
              {0x0002, false, {}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    u32 pos = 0, len = 0;
    EXPECT_EQ(r.GetDataOffset(row.code) >= 0, row.found);
    ASSERT_EQ(r.GetResult(row.code, pos, len), row.found);
    if (!row.found) continue;
    // The data runs to the next code that has any; the last, to the first list.
    ASSERT_GE(len, row.bytes.size());
    EXPECT_EQ(std::vector<u8>(r.GetDictData() + pos, r.GetDictData() + pos + row.bytes.size()), row.bytes);
  }
  u32 pos, len;
  ASSERT_TRUE(r.GetResult(0x1234, pos, len));
  EXPECT_EQ(len, 3u);
}

TEST_F(t_smileDictTest, CorruptImagesAreRefused) {
  using E = CSmileDictReader;
  const auto bucketsAt = [](const std::vector<u8>& i) { return Get32(i, c_nOffBuckets); };
  struct t_row {
    const char* name;
    std::function<void(std::vector<u8>&)> damage;
    E::e_refusal why;
  } rows[] = {
      {"header cut", [](std::vector<u8>& i) { i.resize(c_nHeaderSize - 1); }, E::e_refusedShortHeader},
      {"version", [](std::vector<u8>& i) { Put32(i, c_nOffVersion, 610000000); }, E::e_refusedVersion},
      {"data past the end", [](std::vector<u8>& i) { i.pop_back(); }, E::e_refusedDataOutside},
      {"too many pinyin ids", [](std::vector<u8>& i) { Put32(i, c_nOffPyCount, c_nMaxPyCount + 1); }, E::e_refusedTooManyPinyin},
      {"index past the end", [](std::vector<u8>& i) { Put32(i, c_nOffPyIndex, static_cast<u32>(i.size()) - 8); },
       E::e_refusedPyIndexOutside},
      {"list past the data",
       [](std::vector<u8>& i) { Put32(i, Get32(i, c_nOffPyIndex) + 4 * Py("zuo"), Get32(i, c_nOffDataLength) + 1); },
       E::e_refusedListOutside},
      {"candidate of 128 units",
       [](std::vector<u8>& i) {
         const size_t list = Get32(i, c_nOffData) + Get32(i, Get32(i, c_nOffPyIndex) + 4 * Py("xiao"));
         i.at(list + CandLengthOffset(1)) = 128;  // the first entry has one id
       },
       E::e_refusedEntryBad},
      {"list ends inside an entry",
       [](std::vector<u8>& i) {
         const size_t at = Get32(i, c_nOffPyIndex) + 4 * Py("xin");  // the list after "xiao" ends there
         Put32(i, at, Get32(i, at) - 1);
       },
       E::e_refusedEntryBad},
      {"bucket count", [](std::vector<u8>& i) { Put32(i, c_nOffBucketCount, 1024); }, E::e_refusedBucketCount},
      {"code entries past the end", [](std::vector<u8>& i) { Put32(i, c_nOffCodeCount, 1u << 28); },
       E::e_refusedCodeTableOutside},
      {"buckets descend", [&](std::vector<u8>& i) { Put32(i, bucketsAt(i) + 4 * 5, 3); }, E::e_refusedBucketsBad},
      {"code position past the data",
       [](std::vector<u8>& i) { Put32(i, Get32(i, c_nOffCodes), c_nCodePosMask); }, E::e_refusedCodeOutside},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<u8> img = Image();
    row.damage(img);
    CSmileDictReader r;
    EXPECT_FALSE(AttachImage(r, img));
    EXPECT_EQ(r.GetRefusal(), row.why);
    u32 pos, len;
    EXPECT_FALSE(r.GetPyResult(Py("xiao"), pos, len));
    EXPECT_EQ(r.GetDataOffset(0x1234), -1);
  }
}

TEST_F(t_smileDictTest, PrefixesAreRefusedAndFlippedBytesReadSafely) {
  const std::vector<u8> good = Image();
  CSmileDictReader r;
  for (size_t n = 0; n < good.size(); n += 3)
    EXPECT_FALSE(AttachImage(r, std::vector<u8>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
  // The buckets are 16 KiB of zeros and ascending counts; flip around them.
  const size_t buckets = Get32(good, c_nOffBuckets);
  for (size_t at = 0; at < good.size(); ++at) {
    if (at >= buckets + 64 && at < buckets + 4 * c_nBucketCount - 64) continue;
    std::vector<u8> img = good;
    img[at] ^= 0x5A;
    if (!AttachImage(r, img)) continue;
    for (int p = 0; p <= static_cast<int>(c_nMaxPyCount); ++p) (void)Walk(r, p);
    u32 pos, len;
    for (u16 code : {0x0001, 0x1234, 0x2234}) (void)r.GetResult(code, pos, len);
  }
  r.Reset();
}

}  // namespace

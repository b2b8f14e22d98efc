#include <string>

#include "dict/dict_folder_path.h"
#include "dict/trad_convert_layout.h"
#include "dict/traditional_convert_engine.h"
#include "runtime/byte_writer.h"
#include "runtime/str16.h"
#include "sys_dict_fixture.h"
#include "testsupport/trad_convert_writer.h"

namespace {

using namespace n_sysDictTest;
using t_engine = CTraditionalConvertEngine;

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }
std::u16string S(const u16* s, int n) { return std::u16string(reinterpret_cast<const char16_t*>(s), n); }

class t_tradConvertTest : public t_sysDictFixture {
 protected:
  ~t_tradConvertTest() override {
    m_engine.Detach();
    t_engine::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  }
  static t_tridDesc Desc() {
    t_tridDesc d;
    d.chars[u'发'] = {u'發', u'髮'};
    d.chars[u'头'] = {u'頭'};
    d.chars[u'后'] = {u'後', u'后'};
    d.chars[u'国'] = {u'國'};
    d.chars[u'干'] = {u'幹', u'乾', u'干', u'榦', u'杆', u'幹', u'簳', u'亁'};  // eight forms
    d.words = {{u"头发", u"頭髮"}, {u"皇后", u"皇后"}, {u"理发", u"理髮"}, {u"发", u"髮"}};
    return d;
  }
  static std::map<u16, u16> Pairs() {
    return {{u'乾', u'干'}, {u'國', u'国'}, {u'後', u'后'}, {u'發', u'发'}, {u'頭', u'头'}, {u'髮', u'发'}};
  }
  bool Attach(const std::vector<u8>& trid, const std::vector<u8>& reverse) {
    m_engine.Detach();
    m_provider.SetFile("trid.bin", trid);
    m_provider.SetFile("trid_to_sim.bin", reverse);
    return m_engine.Attach(u"/sys");
  }
  std::vector<u8> Trid() {
    std::vector<u8> b;
    EXPECT_TRUE(WriteTridImage(Desc(), b));
    return b;
  }
  std::vector<u8> Reverse() {
    std::vector<u8> b;
    EXPECT_TRUE(WriteTridToSimImage(Pairs(), b));
    return b;
  }
  std::u16string ToTrad(const std::u16string& s) {
    u16 out[80];
    EXPECT_TRUE(m_engine.ConvertWordWithNoHeap(U(s.c_str()), static_cast<int>(s.size()), out, 80));
    return S(out, static_cast<int>(s.size()));
  }
  std::u16string ToSimp(std::u16string s) {
    std::vector<u16> buf(s.begin(), s.end());
    m_engine.TraToSimConvertWord(buf.data(), static_cast<int>(buf.size()));
    return S(buf.data(), static_cast<int>(buf.size()));
  }

  t_engine m_engine;
};

TEST_F(t_tradConvertTest, RoundTripWithSeveralForms) {
  ASSERT_TRUE(Attach(Trid(), Reverse()));
  ASSERT_TRUE(m_engine.InitSuccess());
  ASSERT_TRUE(m_engine.HasReverse());
  t_heap heap;
  u16 variants[8];
  int count = -1;
  const u16* t = m_engine.ConvertWord(U(u"发"), 1, variants, 8, count, heap);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t[0], u'發');  // a single character goes through the character table, not the word table
  ASSERT_EQ(count, 2);
  EXPECT_EQ(S(variants, 2), u"發髮");
  EXPECT_EQ(ToSimp(u"發"), u"发");
  EXPECT_EQ(ToSimp(u"髮"), u"发");

  t = m_engine.ConvertWord(U(u"头发"), 2, variants, 8, count, heap);
  EXPECT_EQ(S(t, 2), u"頭髮");  // the word table decides
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ToSimp(S(t, 2)), u"头发");

  struct {
    const char16_t* simp;
    const char16_t* trad;
  } rows[] = {
      {u"皇后", u"皇后"},              // a word that keeps its character
      {u"后头", u"後頭"},              // not a word: character by character
      {u"理发", u"理髮"},
      {u"我", u"我"},                  // in no table
      {u"a", u"a"},
      {u"头发头发头发头发", u"頭發頭發頭發頭發"},  // eight characters: no word lookup
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(&r - rows);
    EXPECT_EQ(ToTrad(r.simp), r.trad);
  }
  EXPECT_EQ(ToSimp(u"我a"), u"我a");

  // At most six forms are handed out, and never more than the caller has room for.
  EXPECT_EQ(m_engine.ConvertChar(u'干', variants, 8, count), u'幹');
  EXPECT_EQ(count, 6);
  EXPECT_EQ(variants[5], u'幹');
  EXPECT_EQ(m_engine.ConvertChar(u'干', variants, 2, count), u'幹');
  EXPECT_EQ(count, 2);
  EXPECT_EQ(m_engine.ConvertChar(u'干', nullptr, 8, count), u'幹');
  EXPECT_EQ(count, 0);

  EXPECT_TRUE(m_engine.WetherAreSimToTriWord(U(u"头发"), U(u"頭髮")));
  EXPECT_FALSE(m_engine.WetherAreSimToTriWord(U(u"头发"), U(u"頭發")));
  EXPECT_FALSE(m_engine.WetherAreSimToTriWord(U(u"头发"), U(u"頭髮頭")));
  const std::u16string longSimp(64, u'国'), longTrad(64, u'國');
  EXPECT_FALSE(m_engine.WetherAreSimToTriWord(U(longSimp.c_str()), U(longTrad.c_str())));
  EXPECT_TRUE(m_engine.WetherAreSimToTriWord(U(longSimp.c_str() + 1), U(longTrad.c_str() + 1)));

  u16 out[2];
  EXPECT_FALSE(m_engine.ConvertWordWithNoHeap(U(u"头发头"), 3, out, 2));
}

TEST_F(t_tradConvertTest, ReverseTableEndsAndLengthField) {
  ASSERT_TRUE(Attach(Trid(), Reverse()));
  EXPECT_EQ(m_engine.TraToSimChar(u'乾'), u'干');  // the first pair
  EXPECT_EQ(m_engine.TraToSimChar(u'髮'), u'发');  // the last pair
  EXPECT_EQ(m_engine.TraToSimChar(u'一'), u'一');
  u16 text[2] = {u'頭', u'髮'};
  i16 bytes = 1;
  m_engine.TraToSimConvertWord(text, &bytes);
  EXPECT_EQ(S(text, 2), u"頭髮");
  bytes = 2;
  m_engine.TraToSimConvertWord(text, &bytes);
  EXPECT_EQ(S(text, 2), u"头髮");
}

TEST_F(t_tradConvertTest, BitmapGatesTheWordTable) {
  std::vector<u8> trid = Trid();
  const u32 wordTable = ReadLe32(trid.data() + n_tridLayout::c_nOffWordTable);
  trid[wordTable + (u'头' >> 3)] &= static_cast<u8>(~(1u << (u'头' & 7)));
  ASSERT_TRUE(Attach(trid, Reverse()));
  EXPECT_EQ(ToTrad(u"头发"), u"頭發");
  EXPECT_EQ(ToTrad(u"理发"), u"理髮");
}

TEST_F(t_tradConvertTest, DamagedImagesAreRefused) {
  using namespace n_tridLayout;
  const std::vector<u8> good = Trid();
  const u32 varTable = ReadLe32(good.data() + c_nOffVariantTable);
  const u32 wordTable = ReadLe32(good.data() + c_nOffWordTable);
  struct {
    const char* name;
    size_t at;   // u32 stored here (u16 when wide is false)
    u32 value;
    bool wide;
    t_engine::e_refusal why;
  } rows[] = {
      {"char table past the end", c_nOffCharTable, static_cast<u32>(good.size() - 100), true,
       t_engine::e_refusedCharTablePastEnd},
      {"char table offset huge", c_nOffCharTable, 0xFFFFFFF0u, true, t_engine::e_refusedCharTablePastEnd},
      {"list offsets backwards", c_nHeaderSize + ListOffsetAt(256), 0, true, t_engine::e_refusedListOrder},
      {"list of part of an entry", c_nHeaderSize + ListOffsetAt(256), 0x10000, true, t_engine::e_refusedListSize},
      {"list past the end", c_nHeaderSize + ListOffsetAt(256), 3 * 0x100000, true, t_engine::e_refusedListPastEnd},
      {"variant table huge", c_nOffVariantTable, 0xFFFFFFF0u, true, t_engine::e_refusedVariantPastEnd},
      {"variant index past the end", varTable + c_nOffVariantCount, 0xFFFE, false,
       t_engine::e_refusedVariantPastEnd},
      {"variant starts backwards", varTable + c_nVariantIndexStart + 2 * c_nVariantEntrySize + c_nVariantEntryOffStart,
       1, false, t_engine::e_refusedVariantOrder},
      {"variants past the end", varTable + c_nVariantIndexStart + 3 * c_nVariantEntrySize + c_nVariantEntryOffStart,
       0xF000, false, t_engine::e_refusedVariantDataPastEnd},
      {"word table huge", c_nOffWordTable, 0xFFFFFFF0u, true, t_engine::e_refusedWordTablePastEnd},
      {"word table past the end", c_nOffWordTable, static_cast<u32>(good.size() - 8), true,
       t_engine::e_refusedWordTablePastEnd},
      {"word count past the end", wordTable + c_nCountsOffset + c_nCountSize * 7, 0x40000000, true,
       t_engine::e_refusedWordsPastEnd},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> bad = good;
    if (r.wide) {
      StoreLe32(bad.data() + r.at, r.value);
    } else {
      StoreLe16(bad.data() + r.at, r.value);
    }
    EXPECT_FALSE(Attach(bad, Reverse()));
    EXPECT_EQ(m_engine.GetRefusal(), r.why);
    EXPECT_FALSE(m_engine.InitSuccess());
    EXPECT_EQ(ToTrad(u"头发"), u"头发");
  }
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<u8> cut(good.begin(), good.begin() + static_cast<long>(n));
    ASSERT_FALSE(Attach(cut, Reverse())) << n;
    ASSERT_NE(m_engine.GetRefusal(), t_engine::e_accepted);
  }
  // Every flipped byte is refused or read within the image.
  for (size_t i = 0; i < good.size(); ++i) {
    std::vector<u8> bad = good;
    bad[i] ^= 0x5A;
    if (Attach(bad, Reverse())) (void)ToTrad(u"头发干后国理发");
  }

  // The singleton is not kept without a whole trid.bin.
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  m_engine.Detach();
  m_provider.SetFile("trid.bin", std::vector<u8>(good.begin(), good.begin() + 4));
  EXPECT_EQ(t_engine::GetInstance(), nullptr);
  m_provider.SetFile("trid.bin", good);
  ASSERT_NE(t_engine::GetInstance(), nullptr);
  EXPECT_TRUE(t_engine::GetInstance()->InitSuccess());
}

TEST_F(t_tradConvertTest, DamagedReverseTableConvertsNothingBack) {
  using namespace n_tridToSimLayout;
  const std::vector<u8> good = Reverse();
  struct {
    const char* name;
    u32 size;
    t_engine::e_refusal why;
  } rows[] = {
      {"S below 1040", c_nSizeBase - 4, t_engine::e_refusedPairSize},
      {"S of no pair", 0, t_engine::e_refusedPairSize},
      {"pairs past the end", SizeFieldFor(7), t_engine::e_refusedPairsPastEnd},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> bad = good;
    StoreLe32(bad.data() + c_nOffSize, r.size);
    ASSERT_TRUE(Attach(Trid(), bad));  // the forward direction works on its own
    EXPECT_FALSE(m_engine.HasReverse());
    EXPECT_EQ(m_engine.GetReverseRefusal(), r.why);
    EXPECT_EQ(ToSimp(u"頭髮"), u"頭髮");
    EXPECT_EQ(ToTrad(u"头发"), u"頭髮");
  }
  std::vector<u8> unsorted = good;
  StoreLe16(unsorted.data() + c_nPairsStart + c_nPairOffTrad, 0xFFFF);
  ASSERT_TRUE(Attach(Trid(), unsorted));
  EXPECT_EQ(m_engine.GetReverseRefusal(), t_engine::e_refusedPairOrder);
  for (size_t n = 0; n < good.size(); ++n) {
    ASSERT_TRUE(Attach(Trid(), std::vector<u8>(good.begin(), good.begin() + static_cast<long>(n))));
    ASSERT_FALSE(m_engine.HasReverse()) << n;
  }
  std::vector<u8> empty;
  ASSERT_TRUE(WriteTridToSimImage({}, empty));
  ASSERT_TRUE(Attach(Trid(), empty));
  EXPECT_TRUE(m_engine.HasReverse());
  EXPECT_EQ(ToSimp(u"頭"), u"頭");
}

}  // namespace

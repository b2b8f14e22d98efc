// The user-word adder over a written user dictionary set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../dict/usr_dict_fixture.h"
#include "convert/entry_loader.h"
#include "dict/user_freq_add.h"
#include "dict/usr_dict_set.h"
#include "runtime/byte_writer.h"
#include "runtime/input_info.h"
#include "runtime/parameters.h"
#include "testsupport/usr_dict_writer.h"

using namespace n_usrDictTest;

namespace {

// Codes one to one with the typed units.
class t_unitCodec final : public t_inputStrCodec {
 public:
  bool IsCoderValid() const override { return true; }
  int GetCodeOfInputSeg(const u16* seg, const u16*, int, u16* codes, int cap) const override {
    int n = 0;
    while (seg[n] && n < cap) {
      codes[n] = seg[n];
      ++n;
    }
    return seg[n] ? 0 : n;
  }
  int GetInputStrByCodes(const void* codes, int n, u16* out, int cap) const override {
    if (n + 1 > cap) return 0;
    const u8* p = static_cast<const u8*>(codes);
    for (int i = 0; i < n; ++i) out[i] = static_cast<u16>(p[2 * i] | (p[2 * i + 1] << 8));
    out[n] = 0;
    return 1;
  }
};

std::vector<u8> Lstr(const std::vector<u16>& units) {
  std::vector<u8> b(2 + 2 * units.size());
  StoreLe16(b.data(), static_cast<u32>(2 * units.size()));
  for (size_t i = 0; i < units.size(); ++i) StoreLe16(b.data() + 2 + 2 * i, units[i]);
  return b;
}

class t_loaderUsrTest : public UsrDictFixture {
 protected:
  void SetUp() override {
    UsrDictFixture::SetUp();
    SetInputStrCodec(&m_codec);
    t_parameters* p = t_parameters::GetInstance();
    p->SetInputType(INPUT_PINYIN);
    p->SetKeyboardType(KEYBOARD_26KEY);
    p->SetAppCategoryID(0);
    p->SetTradition(false);
    (void)p->GetCompInfoNonConst().ResetAll();
    m_usr = std::make_unique<t_usrDictInterface>();
    ASSERT_TRUE(m_usr->Create());
    m_sources.usrDict = m_usr.get();
    m_ids = {Py("zhong"), Py("hua")};
    m_idStr = Lstr(m_ids);
    m_endStr = Lstr({5, 8});
  }
  void TearDown() override {
    m_loader.reset();
    m_array.reset();
    m_usr.reset();
    SetInputStrCodec(nullptr);
    t_InputInfo::DeleteInputInfo();
    t_parameters::DestroyInstance();
    UsrDictFixture::TearDown();
  }

  // Learns the word as typed with input.
  void Learn(const std::u16string& word, const std::u16string& input, int times, EDictType type = e_dictUsrMainB) {
    t_InputInfo* info = t_InputInfo::Instance();
    ASSERT_EQ(info->SetCurSzInput(U(input)), 1);
    ASSERT_EQ(info->SetCurSzPyId(m_idStr.data()), 1);
    ASSERT_EQ(info->SetCurSzInputOfCoreSeg(U(input)), 1);
    const std::vector<u8> syl = UsrSyllables(m_ids);
    for (int i = 0; i < times; ++i) {
      t_userFreqAdd learner(1);
      ASSERT_EQ(m_usr->Add(syl.data(), U(word), learner, 0, type), 1);
    }
  }
  static const u16* U(const std::u16string& s) { return reinterpret_cast<const u16*>(s.c_str()); }

  // The user match of the two syllables, typed as input.
  t_pysArc Arc(const std::u16string& input, u32 bits, u16 key, e_StdUsrDictID dict = e_usrDictMain) {
    EXPECT_EQ(t_InputInfo::Instance()->SetCurSzInput(U(input)), 1);
    EXPECT_EQ(t_parameters::GetInstance()->SetInputStr(U(input)), 1);
    const std::vector<u8> syl = UsrSyllables(m_ids);
    s_idStage stages[2];
    for (int i = 0; i < 2; ++i) {
      stages[i].m_nFirst = static_cast<i16>(m_ids[static_cast<size_t>(i)]);
      stages[i].m_nEnd = static_cast<i16>(m_ids[static_cast<size_t>(i)] + 1);
    }
    t_ResultSt results[8];
    bool more = false;
    const int n = m_usr->MatchPrefixStage(syl.data(), stages, results, 8, more, dict);
    EXPECT_GE(n, 1);
    t_pysArc a{};
    a.start = 0;
    a.length = 2;
    a.kind = e_pysUsr;
    a.matchType = bits;
    a.syllableCount = 2;
    a.wordCount = n > 0 ? results[0].m_nCount : 0;
    a.pPyIds = m_idStr.data();
    a.pPySegments = m_endStr.data();
    a.prKey = key;
    if (n > 0) a.wordRef = results[0];
    return a;
  }

  const t_candEntry* Offer(const t_pysArc& arc, short offset) {
    m_loader.reset();
    m_array.reset();
    m_heap = std::make_unique<t_heap>();
    m_out.assign(9, nullptr);
    m_array = std::make_unique<t_arrayWord>(m_out.data(), 0, 8, m_heap.get());
    m_loader = std::make_unique<t_entryLoader>(&m_loaderHeap);
    m_loader->SetSources(m_sources);
    m_loader->SetPageHeap(m_heap.get());
    m_loader->SetTrunk(m_array.get());
    if (!m_loader->addUsrEntry(m_array.get(), 2, 0.9f, offset, &arc, false)) return nullptr;
    return m_array->GetFreqEntryCount() ? m_array->GetFreqEntry(0) : nullptr;
  }
  i64 Rank(u32 freq, u32 time) {
    return CalculateUsrWordFreq(m_usr->GetUsrFreqer(e_dictUsrMainB), static_cast<u16>(freq), time);
  }

  t_unitCodec m_codec;
  std::unique_ptr<t_usrDictInterface> m_usr;
  t_entrySources m_sources;
  std::vector<u16> m_ids;
  std::vector<u8> m_idStr, m_endStr;
  t_heap m_loaderHeap;
  std::unique_ptr<t_heap> m_heap;
  std::vector<t_candEntry*> m_out;
  std::unique_ptr<t_arrayWord> m_array;
  std::unique_ptr<t_entryLoader> m_loader;
};

}  // namespace

// One word typed two ways is one record; typed exactly as stored it ranks
// by that input's own frequency, lifted into the top class.
TEST_F(t_loaderUsrTest, MergedWordRanksByItsPerfectInput) {
  Learn(u"中华", u"zhonghua", 1);
  Learn(u"中华", u"zhh", 3);
  const t_pysArc exact = Arc(u"zhonghua", ARC_PREFIX_AT_END, 40);
  const t_candEntry* e = Offer(exact, 250);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(m_array->GetFreqEntryCount(), 1);
  EXPECT_NE(e->m_uArcMatchType & ARC_RANK_AS_WHOLE, 0u);
  EXPECT_EQ(e->m_eFreqType, e_freqUsrRanked);
  EXPECT_EQ(e->m_eDictType, e_dictUsrMainB);
  const u32 ownFreq = static_cast<u32>(e->m_nInputFreq);
  // A user word carries no system word id; it is the dictionary's only word.
  EXPECT_EQ(e->m_nSourceIndex, -1);
  const u32 time = m_usr->GetDict(e_usrDictMain)->GetWordTime(0);
  const i64 perfectLift = static_cast<i64>(std::exp(1.0 - ownFreq) * 90);
  EXPECT_EQ(e->m_nUsrFreq, Rank(ownFreq, time) + perfectLift + 250);
  const i32 perfectRank = e->m_nUsrFreq;

  // Typed otherwise: the summed frequency, the key and the penalty.
  const t_pysArc other = Arc(u"zhongh", ARC_PREFIX_AT_END, 40);
  const t_candEntry* f = Offer(other, 250);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_uArcMatchType & ARC_RANK_AS_WHOLE, 0u);
  EXPECT_GT(static_cast<u32>(f->m_nInputFreq), ownFreq);
  const u32 summedTime = m_usr->GetDict(e_usrDictMain)->GetWordTime(0);
  EXPECT_EQ(f->m_nUsrFreq, Rank(static_cast<u32>(f->m_nInputFreq), summedTime) + 90 + 40 + 250);
  EXPECT_NE(f->m_nUsrFreq, perfectRank);
}

TEST_F(t_loaderUsrTest, WordsThatDoNotFitTheirSyllablesAreSkipped) {
  Learn(u"中华", u"zhonghua", 1);
  t_pysArc arc = Arc(u"zhonghua", ARC_WHOLE, 0);
  // A one-syllable match on the digit 0 is no word.
  const std::vector<u8> zero = Lstr({c_nDigitIdBase});
  arc.syllableCount = 1;
  arc.pPyIds = zero.data();
  EXPECT_EQ(Offer(arc, 0), nullptr);
  // Two characters over one syllable id do not match.
  arc.syllableCount = 2;
  const std::vector<u8> one = Lstr({Py("zhong")});
  arc.pPyIds = one.data();
  EXPECT_EQ(Offer(arc, 0), nullptr);
  EXPECT_EQ(m_array->GetPoolFree(), m_array->GetPoolCapacity());
}

// Words of the app dictionary rise in the app categories that know them, by
// an amount that grows with their frequency (1 to 200). The dictionary lists
// a word only in the category it was learnt in.
TEST_F(t_loaderUsrTest, AppWordsRiseByTheirCategorysScaling) {
  struct t_row {
    u32 category;
    i64 base, perFreq;
    bool nameBit;
    bool lifted;
  } rows[] = {
      {e_appCatMap, 600, 50, false, true}, {e_appCatMedia, 600, 50, false, true},     {e_appCatApp, 600, 50, false, true},
      {e_appCatShop, 300, 1, false, true},  {e_appCatName, 600, 100, true, true}, {32, 0, 0, false, false},
  };
  t_parameters* params = t_parameters::GetInstance();
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.category);
    // A fresh dictionary, so that the match lists this category's word.
    m_loader.reset();
    m_usr = std::make_unique<t_usrDictInterface>();
    ASSERT_TRUE(m_usr->Create());
    m_sources.usrDict = m_usr.get();
    params->SetAppCategoryID(r.category);
    Learn(u"中华", u"zhonghua", 3, e_dictUsrAppWide);
    const t_pysArc arc = Arc(u"zhongh", ARC_WHOLE, 0, e_usrDictAppAll);
    const t_candEntry* e = Offer(arc, 0);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->m_eDictType, e_dictUsrAppWide);
    const i64 k = std::max(1, std::min(200, e->m_nInputFreq));
    const u32 time = m_usr->GetDict(e_usrDictAppAll)->GetWordTime(0);
    const i64 plain =
        CalculateUsrWordFreq(m_usr->GetUsrFreqer(e_dictUsrAppWide), static_cast<u16>(e->m_nInputFreq), time);
    EXPECT_EQ(e->m_nUsrFreq, plain - r.base - r.perFreq * k);
    EXPECT_EQ((e->m_uCaAdjust & 0x200u) != 0, r.lifted);
    EXPECT_EQ((e->m_uWordAttr & c_uAttrName) != 0, r.nameBit);
  }
}

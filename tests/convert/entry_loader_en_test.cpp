// The English adders of the candidate loader over an English input that
// converted a typed word against a written dictionary.
#include <algorithm>
#include <memory>

#include "convert/en_interface.h"
#include "convert/entry_loader.h"
#include "en_fixture.h"
#include "runtime/lstring.h"

namespace {

using namespace n_enTest;

std::string Text(const t_candEntry* e) { return e && e->m_pWord ? Narrow(e->m_pWord, e->m_nWordBytes / 2) : ""; }

class t_loaderEnTest : public t_enFixture {
 protected:
  // Converts text (26 keys, inside pinyin input) and makes a fresh page.
  void Convert(const std::string& text) {
    Serve(Image({{"the", 100}, {"thy", 3000}, {"then", 150}, {"this", 120}, {"tha", 4095}, {"thing", 90}}, 3));
    ASSERT_EQ(m_en.init(), 1);
    SetKeyboard(KEYBOARD_26KEY);
    m_en.InitForUK();
    m_en.InitUKData();
    const std::u16string t = Widen(text);
    t_SplitSegInfo seg{};
    seg.end = static_cast<u8>(t.size());
    ASSERT_EQ(m_en.ConvertForPY(t.c_str(), false, 0, &seg), 1);
    SetKeyboard(KEYBOARD_26KEY, INPUT_PINYIN);
    m_out.assign(17, nullptr);
    m_array = std::make_unique<t_arrayWord>(m_out.data(), 0, 16, &m_pageHeap);
    m_loader = std::make_unique<t_entryLoader>(&m_loaderHeap);
    t_entrySources s;
    s.en = &m_en;
    m_loader->SetSources(s);
    m_loader->SetPageHeap(&m_pageHeap);
    m_loader->SetTrunk(m_array.get());
  }
  // The state's word of this text, as the English input lists it.
  int SourceOf(const std::string& text) const {
    const t_enInterface::t_enState s = m_en.GetEnStateInfo(0);
    for (int i = s.firstWord; i < s.firstWord + s.wordCount; ++i)
      if (Narrow(m_en.GetEnDictWord(i), m_en.GetEnDictLength(i)) == text) return i;
    return -1;
  }
  // Every placed record against the word it came from.
  void ExpectRecordsOfTheirWords(const t_candEntry* e) const {
    const int i = SourceOf(Text(e));
    ASSERT_GE(i, 0) << Text(e);
    const i32 freq = m_en.GetEnDictFreq(i);
    EXPECT_EQ(e->m_sSortScore, std::min<i32>(freq, 2047));
    EXPECT_EQ(e->m_eDictType, m_en.GetEnDictType(i) == e_dictEnglish ? e_dictSys : e_dictAsTyped);
    EXPECT_EQ(e->m_uArcMatchType, 0x400u);
    // A typed single letter that the dictionary does not rank goes last.
    EXPECT_EQ(e->m_fScore, e->m_nWordBytes == 2 && freq == 65535 ? 0.0f : 1.0f);
    EXPECT_EQ(e->m_nUsrFreq, t_candEntry::sc_nNoFreq);
    EXPECT_EQ(n_lstring::UnitLen(e->m_pPyIds), e->m_nWordBytes / 2);
    EXPECT_EQ(n_lstring::UnitAt(e->m_pPyIds, 0), t_entryLoader::GetPyID(e->m_pWord[0]));
  }

  t_heap m_owner, m_pageHeap, m_loaderHeap;
  t_enInterface m_en{&m_owner};
  std::vector<t_candEntry*> m_out;
  std::unique_ptr<t_arrayWord> m_array;
  std::unique_ptr<t_entryLoader> m_loader;
};

TEST_F(t_loaderEnTest, EnglishStateWordsAreRankedByTheirCappedFrequency) {
  Convert("th");
  const int listed = m_en.GetEnStateInfo(0).wordCount;
  ASSERT_GT(listed, 3);
  ASSERT_TRUE(m_loader->AddEnStateCand());
  EXPECT_EQ(m_array->GetFreqEntryCount(), listed);
  bool sawCapped = false, sawUnranked = false;
  for (int i = 0; i < m_array->GetFreqEntryCount(); ++i) {
    const t_candEntry* e = m_array->GetFreqEntry(i);
    SCOPED_TRACE(Text(e));
    ExpectRecordsOfTheirWords(e);
    sawCapped = sawCapped || Text(e) == "thy";
    sawUnranked = sawUnranked || e->m_fScore == 0.0f;
  }
  EXPECT_TRUE(sawCapped);
  EXPECT_TRUE(sawUnranked);
  // Without an English state nothing is offered.
  t_entrySources none;
  m_loader->SetSources(none);
  EXPECT_FALSE(m_loader->AddEnStateCand());
}

TEST_F(t_loaderEnTest, EnglishAmongChineseTakesSlotZeroOrOneRankedPlace) {
  struct t_row {
    const char* name;
    const char* typed;
    u32 nodes;
    size_t minLen, maxLen;
    int count;  // 0: some
  } rows[] = {
      {"two nodes: words of two letters or more, four at most", "th", 2, 2, 64, 4},
      {"three nodes: words of exactly three", "the", 3, 3, 3, 0},
      {"four nodes: words of four or more", "th", 4, 4, 64, 0},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    Convert(r.typed);
    t_parameters::GetInstance()->SetPynetNodeCount(r.nodes);
    const int fixed = m_loader->AddEnStateCandForCn(false);
    EXPECT_EQ(fixed, m_array->GetFixEntryCount());
    EXPECT_GE(fixed, 1);
    EXPECT_LE(fixed, 4);
    if (r.count) {
      EXPECT_EQ(fixed, r.count);
    }
    EXPECT_EQ(m_array->GetFreqEntryCount(), 0);
    for (int i = 0; i < fixed; ++i) {
      const t_candEntry* e = m_array->GetFixEntry(i);
      SCOPED_TRACE(Text(e));
      EXPECT_EQ(e->m_eFreqType, e_freqFixedPos);
      EXPECT_EQ(e->m_nFixPos, 0);
      EXPECT_GE(Text(e).size(), r.minLen);
      EXPECT_LE(Text(e).size(), r.maxLen);
      ExpectRecordsOfTheirWords(e);
    }
  }
  // Ranked: only the first word the page accepts.
  Convert("th");
  EXPECT_EQ(m_loader->AddEnStateCandForCn(true), 0);
  EXPECT_EQ(m_array->GetFixEntryCount(), 0);
  ASSERT_EQ(m_array->GetFreqEntryCount(), 1);
  EXPECT_EQ(m_array->GetFreqEntry(0)->m_eFreqType, e_freqPlain);
}

// After the walk, without a sentence of one Chinese and one English segment,
// English words that cover the pinyin input take the top slots; other input
// types leave the step out.
TEST_F(t_loaderEnTest, WalkPutsEnglishCoveringThePinyinInputOnTop) {
  const struct {
    InputType type;
    bool fixed;
  } rows[] = {{INPUT_PINYIN, true}, {INPUT_PINYIN_CALC, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "input type " << r.type);
    Convert("th");
    SetKeyboard(KEYBOARD_26KEY, r.type);
    t_parameters::GetInstance()->SetPynetNodeCount(2);
    m_loader->SetFirstPage(true);
    m_loader->FillWord(nullptr, nullptr, nullptr, false);
    if (!r.fixed) {
      EXPECT_EQ(m_array->GetFixEntryCount(), 0);
      continue;
    }
    ASSERT_GE(m_array->GetFixEntryCount(), 1);
    // The words take the top slots; the letters as typed stand behind them.
    int words = 0;
    for (int i = 0; i < m_array->GetFixEntryCount(); ++i) words += m_array->GetFixEntry(i)->m_eDictType != e_dictAsTyped;
    ASSERT_GE(words, 1);
    for (int i = 0; i < m_array->GetFixEntryCount(); ++i) {
      const t_candEntry* e = m_array->GetFixEntry(i);
      SCOPED_TRACE(Text(e));
      EXPECT_EQ(e->m_nFixPos, e->m_eDictType == e_dictAsTyped ? words + 1 : 0);
      EXPECT_GE(Text(e).size(), 2u);
    }
  }
}

}  // namespace

// The extension-dictionary adder over a fake dictionary that answers decoded
// words, so that each ranking field and filter is seen on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "convert/entry_loader.h"
#include "dict/cell_dict_services.h"
#include "runtime/byte_writer.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"

namespace {

// The prefix counts bytes, not units: u"ab" becomes 4 and then two units, six bytes in all, and an
// empty string becomes a lone zero prefix. No terminator is written, so a reader has to go by the
// prefix.
std::vector<u8> Lstr(const std::u16string& units) {
  std::vector<u8> b(2 + 2 * units.size());
  StoreLe16(b.data(), static_cast<u32>(2 * units.size()));
  for (size_t i = 0; i < units.size(); ++i) StoreLe16(b.data() + 2 + 2 * i, units[i]);
  return b;
}

// The length comes from m_nWordBytes, so no terminator is needed. A null entry or a null word
// reads as empty text, which makes a comparison fail instead of crashing the test.
std::u16string Text(const t_candEntry* e) {
  if (!e || !e->m_pWord) return u"";
  return std::u16string(reinterpret_cast<const char16_t*>(e->m_pWord), static_cast<size_t>(e->m_nWordBytes / 2));
}

// Syllable ids: two Chinese syllables and the digit 0.
constexpr char16_t c_idA = 10, c_idB = 20, c_idDigit = 439;

// The tests fill this by position, as in {u"ab", ab, 0, 900, 0, 300.0f}: fixed position 0, stored
// value 900, rank 0, weight 300. Swapping two of the number fields could still compile and would
// quietly change what the rows mean.
struct t_fakeWord {
  std::u16string text;  // empty: a record that cannot be read
  std::u16string ids;
  i16 fixPos = 0;
  u16 value = 0;
  i32 rank = 0;
  float freq = 0;
};

// Input record 0 holds the words; every other record is outside the index.
class t_fakeExtDict : public i_extDict {
 public:
  // Both encoded lists are built once and stay index for index with m_words; even an unreadable
  // word gets an entry. GetExtWord hands out raw pointers into these buffers, so they must not
  // change while a loader is using the fake.
  explicit t_fakeExtDict(std::vector<t_fakeWord> words) : m_words(std::move(words)) {
    for (const t_fakeWord& w : m_words) {
      m_text.push_back(Lstr(w.text));
      m_ids.push_back(Lstr(w.ids));
    }
  }
  bool Attach(const u16*, const u16*) override { return true; }
  bool Reattach() override { return true; }
  void UnLoadExtDict() override { loaded = false; }
  bool IsLoaded() const override { return loaded; }
  const char* GetRefusalText() const override { return "attached"; }
  // This lookup and the others around it answer "nothing found", so what the adder offers can come
  // only from IsLoaded and GetExtWord.
  int MatchPrefixStage1(const u8*, const s_idStage*, bool&, int&, int*) override { return -1; }
  int SearchCandBySubLstrPyInput(const u16*, int&, int*&, t_heap&) override { return 0; }
  int GetCandsByInputIndex(int, u16*&, u16**&, int*&, int*&, t_heap&) override { return 0; }
  int GetLabelByLabelIndex(int, int*&, u16**&, int&, t_heap&) override { return 0; }
  i32 GetExtBinVersion() const override { return 20140424; }
  const u8* GetWordData(int) const override { return nullptr; }
  const u8* GetExtInputIndex(int) const override { return nullptr; }
  const u8* GetExtCandIndexForCompatible(int) const override { return nullptr; }
  const u8* GetPyLstr(int) const override { return nullptr; }
  bool IsInExtDelList(const u8*, unsigned) const override { return false; }
  // The return value is the number of words in the record, whatever k is, so a caller can learn
  // the loop bound from any call. Whether word k itself could be read shows only in the output,
  // which is blanked first so that nothing from an earlier call remains.
  int GetExtWord(int input, int k, t_extWordRec& out) const override {
    out = t_extWordRec{};
    if (input != 0) return 0;
    const int n = static_cast<int>(m_words.size());
    if (k < 0 || k >= n) return n;
    const t_fakeWord& w = m_words[static_cast<size_t>(k)];
    // An unreadable word still returns the full count and leaves the output blank. Returning 0
    // here would look like the end of the record and hide the words after it.
    if (w.text.empty()) return n;
    out.word = m_text[static_cast<size_t>(k)].data();
    out.pyIds = m_ids[static_cast<size_t>(k)].data();
    out.fixPos = w.fixPos;
    out.value = w.value;
    out.rank = w.rank;
    out.freq = w.freq;
    return n;
  }
  // Public so that a test can switch the dictionary off after the loader has been given it.
  bool loaded = true;

 private:
  std::vector<t_fakeWord> m_words;
  std::vector<std::vector<u8>> m_text, m_ids;
};

class t_extEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_parameters* p = t_parameters::GetInstance();
    p->SetInputType(INPUT_PINYIN);
    p->SetKeyboardType(KEYBOARD_26KEY);
    p->SetTradition(false);
    (void)p->GetCompInfoNonConst().ResetAll();
  }
  // The parameters are a process-wide singleton; destroying them keeps this test's input type and
  // keyboard from reaching the next one.
  void TearDown() override { t_parameters::DestroyInstance(); }

  // Offers the words of one match (the given bits and key) into a fresh page.
  bool Run(std::vector<t_fakeWord> words, u32 bits = ARC_WHOLE, u16 key = 0, bool singleFilter = false) {
    // Everything a page needs is rebuilt here, so counts start from zero on each call, even when
    // one test calls Run several times. Only the two heaps carry on through a test.
    m_ext = std::make_unique<t_fakeExtDict>(std::move(words));
    m_out.assign(9, nullptr);
    m_array = std::make_unique<t_arrayWord>(m_out.data(), 0, 8, &m_pageHeap);
    m_loader = std::make_unique<t_entryLoader>(&m_loaderHeap);
    t_entrySources s;
    s.extDict = m_ext.get();
    m_loader->SetSources(s);
    m_loader->SetPageHeap(&m_pageHeap);
    m_loader->SetTrunk(m_array.get());
    // The filter is only ever switched on; a call without it relies on the loader being new.
    if (singleFilter) m_loader->SetSingleFilter(true);
    // The match is a member, not a local, so that a test can change one field afterwards and offer
    // it again to the same page.
    m_arc = t_pysArc{};
    m_arc.start = 0;
    m_arc.length = 2;
    m_arc.kind = e_pysExt;
    m_arc.matchType = bits;
    m_arc.prKey = key;
    m_arc.extIndex = 0;
    // The 2 and 0.5f are plain markers: the tests find them again as m_nMatchLen and m_fScore of
    // the placed entry.
    return m_loader->addExtEntry(m_array.get(), 2, 0.5f, &m_arc, false);
  }
  // Reads the ranked list in page order. Words with a fixed position are kept in a separate list
  // and do not appear here.
  std::vector<std::u16string> Ranked() const {
    std::vector<std::u16string> r;
    for (int i = 0; i < m_array->GetFreqEntryCount(); ++i) r.push_back(Text(m_array->GetFreqEntry(i)));
    return r;
  }

  // Members are destroyed in reverse order, so the heaps, declared first, outlive the array and
  // the loader that were given pointers to them.
  t_heap m_pageHeap, m_loaderHeap;
  std::unique_ptr<t_fakeExtDict> m_ext;
  std::vector<t_candEntry*> m_out;
  std::unique_ptr<t_arrayWord> m_array;
  std::unique_ptr<t_entryLoader> m_loader;
  t_pysArc m_arc{};
};

// One word at a time: where its cost comes from, and the fields every
// extension word carries.
TEST_F(t_extEntryTest, ARankedWordCostsItsWeightPlusKeyAndPenaltyOrItsStoredValue) {
  const std::u16string ab = {c_idA, c_idB};
  // Worked through: 300 + 40 = 340, and an abbreviated ending adds 90 for 430. With a weight of 0
  // the stored 900 stands alone and the key of 40 is not added. The huge weight is held at 32767,
  // the top of the 16-bit cost. NaN counts as 0, which leaves the key of 9, not the stored 5.
  struct t_row {
    const char* name;
    t_fakeWord word;
    u32 bits;
    u16 key;
    i16 cost;
    u8 valid;
  } rows[] = {
      {"weight + key, whole syllables", {u"ab", ab, 0, 900, 0, 300.0f}, ARC_WHOLE, 40, 340, 1},
      {"weight + key + abbreviation penalty", {u"ab", ab, 0, 900, 0, 300.0f}, ARC_PREFIX_AT_END, 40, 430, 1},
      {"no weight: the stored value alone", {u"ab", ab, 0, 900, 0, 0.0f}, ARC_WHOLE, 40, 900, 1},
      {"a negative fixed position ranks the word", {u"ab", ab, -3, 900, 0, 7.0f}, ARC_WHOLE, 0, 7, 1},
      {"a huge weight saturates", {u"ab", ab, 0, 0, 0, 3e38f}, ARC_WHOLE, 65535, 32767, 1},
      {"a weight that is no number costs the key", {u"ab", ab, 0, 5, 0, std::nanf("")}, ARC_WHOLE, 9, 9, 1},
      {"a digit id makes the word invalid", {u"a0", {c_idA, c_idDigit}, 0, 0, 0, 3.0f}, ARC_WHOLE, 0, 3, 0},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(Run({r.word}, r.bits, r.key));
    ASSERT_EQ(m_array->GetFreqEntryCount(), 1);
    EXPECT_EQ(m_array->GetFixEntryCount(), 0);
    const t_candEntry* e = m_array->GetFreqEntry(0);
    EXPECT_EQ(Text(e), r.word.text);
    EXPECT_EQ(e->m_sSortScore, r.cost);
    EXPECT_EQ(e->m_bValid, r.valid);
    EXPECT_EQ(e->m_eDictType, e_dictCell);
    EXPECT_EQ(e->m_nExtDictFlag, 1u);
    EXPECT_EQ(e->m_eFreqType, e_freqPlain);
    // The rank applies to fixed words only, so a ranked word carries the "no frequency" mark and
    // not its rank of 0.
    EXPECT_EQ(e->m_nUsrFreq, t_candEntry::sc_nNoFreq);
    EXPECT_EQ(e->m_fScore, 0.5f);
    EXPECT_EQ(e->m_nMatchLen, 2);
    // The ids were copied out of the dictionary's image.
    ASSERT_NE(e->m_pPyIds, nullptr);
    EXPECT_EQ(n_lstring::UnitLen(e->m_pPyIds), 2);
    EXPECT_EQ(n_lstring::UnitAt(e->m_pPyIds, 0), r.word.ids[0]);
  }
}

TEST_F(t_extEntryTest, AFixedWordTakesItsSlotWithStoredCostAndRank) {
  // The first word has position 2, so its weight of 500 is ignored and its stored value is used.
  // 0xFFF0 is 65520; merely cut to 16 signed bits it would become -16 and sort ahead of
  // everything.
  ASSERT_TRUE(Run({{u"fx", {c_idA, c_idB}, 2, 0xFFF0, 77, 500.0f}, {u"rk", {c_idA, c_idB}, 0, 0, 0, 20.0f}}));
  ASSERT_EQ(m_array->GetFixEntryCount(), 1);
  const t_candEntry* f = m_array->GetFixEntry(0);
  EXPECT_EQ(Text(f), u"fx");
  EXPECT_EQ(f->m_eFreqType, e_freqFixedPos);
  EXPECT_EQ(f->m_nFixPos, 2);
  EXPECT_EQ(f->m_sSortScore, 32767);  // a stored value past the field saturates
  EXPECT_EQ(f->m_nUsrFreq, 77);
  EXPECT_EQ(Ranked(), std::vector<std::u16string>{u"rk"});
}

// Words of a record are in build order, not by cost: a word passed over
// leaves the ones after it in the page.
TEST_F(t_extEntryTest, ADroppedOrUnreadableWordDoesNotEndTheMatch) {
  const std::u16string ab = {c_idA, c_idB};
  // With the single filter on, the two-syllable word is dropped and the one-syllable word after it
  // must still arrive, although an unreadable word and a dropped one precede it.
  ASSERT_TRUE(Run({{u"", ab, 0, 0, 0, 1.0f}, {u"ab", ab, 0, 0, 0, 9.0f}, {u"c", {c_idA}, 0, 0, 0, 5.0f}},
                  ARC_WHOLE, 0, true));
  EXPECT_EQ(Ranked(), std::vector<std::u16string>{u"c"});
  ASSERT_TRUE(Run({{u"", ab, 0, 0, 0, 1.0f}, {u"ab", ab, 0, 0, 0, 9.0f}, {u"c", {c_idA}, 0, 0, 0, 5.0f}}));
  // Without the filter both readable words stay, and the order is by cost, 5 before 9, not the
  // order in the record.
  EXPECT_EQ(Ranked(), (std::vector<std::u16string>{u"c", u"ab"}));
  // A weak key alternative costing past the position filter is dropped alone.
  ASSERT_TRUE(Run({{u"ab", ab, 0, 0, 0, 3000.0f}, {u"c", {c_idA}, 0, 0, 0, 5.0f}}, ARC_WHOLE | ARC_WEAK_KEY));
  EXPECT_EQ(Ranked(), std::vector<std::u16string>{u"c"});
}

TEST_F(t_extEntryTest, NothingIsOfferedWithoutADictionaryOrForAKeyCorrection) {
  const std::vector<t_fakeWord> words = {{u"ab", {c_idA, c_idB}, 0, 0, 0, 3.0f}};
  // ARC_WHOLE is set as well, so the correction bit alone is enough to refuse the match.
  EXPECT_FALSE(Run(words, ARC_WHOLE | ARC_KEY_CORRECT));
  EXPECT_EQ(m_array->GetWordEntryCount(), 0);
  // This call must succeed: it puts one word in the page, and the final count of 1 shows that none
  // of the refusals below added another.
  ASSERT_TRUE(Run(words));
  // Each condition is broken alone and restored before the next, so a refusal has a single cause.
  // The loaded state is changed after SetSources, which shows that it is asked for at the time of
  // the offer.
  m_ext->loaded = false;
  EXPECT_FALSE(m_loader->addExtEntry(m_array.get(), 2, 0.5f, &m_arc, false));
  m_ext->loaded = true;
  m_arc.extIndex = 0xFFFFFFFFu;  // the filler's "no record"
  EXPECT_FALSE(m_loader->addExtEntry(m_array.get(), 2, 0.5f, &m_arc, false));
  m_arc.extIndex = 0;
  m_arc.kind = e_pysUsr;
  EXPECT_FALSE(m_loader->addExtEntry(m_array.get(), 2, 0.5f, &m_arc, false));
  EXPECT_EQ(m_array->GetWordEntryCount(), 1);
}

}  // namespace

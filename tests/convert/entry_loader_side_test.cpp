// The small producers of the candidate loader: the nine-key digits as typed
// and the linked-syllable candidates beside a cloud result.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../dict/sys_dict_fixture.h"
#include "convert/entry_loader.h"
#include "dict/zhanlianyin.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "testsupport/zhanlianyin_writer.h"

namespace {

// Only a view of the caller's string. A literal passed in makes a temporary that lives until the
// end of the full statement, so the pointer must not be stored for later use.
const u16* U(const std::u16string& s) { return reinterpret_cast<const u16*>(s.c_str()); }
std::u16string Text(const t_candEntry* e) {
  if (!e || !e->m_pWord) return u"";
  return std::u16string(reinterpret_cast<const char16_t*>(e->m_pWord), static_cast<size_t>(e->m_nWordBytes / 2));
}
// Unpacks a length-prefixed string so that it can be compared as a whole; a null pointer gives an
// empty list.
std::vector<u16> Units(const u8* lstr) {
  std::vector<u16> v;
  for (int i = 0; lstr && i < n_lstring::UnitLen(lstr); ++i) v.push_back(n_lstring::UnitAt(lstr, i));
  return v;
}

class t_loaderSideTest : public n_sysDictTest::t_sysDictFixture {
 protected:
  void SetUp() override {
    t_parameters* p = t_parameters::GetInstance();
    p->SetInputType(INPUT_PINYIN);
    p->SetKeyboardType(KEYBOARD_9KEY);
    (void)p->GetCompInfoNonConst().ResetAll();
  }
  void TearDown() override {
    m_zly.Detach();
    t_parameters::DestroyInstance();
  }
  // A fresh trunk of n places and its loader.
  void NewPage(int n) {
    // The loader is rebuilt together with the heap and the trunk because it is given plain
    // pointers to both. Rows that share a test therefore start with an empty page and a full pool.
    m_pageHeap = std::make_unique<t_heap>();
    // One slot more than the n handed to the array.
    m_out.assign(static_cast<size_t>(n) + 1, nullptr);
    m_array = std::make_unique<t_arrayWord>(m_out.data(), 0, n, m_pageHeap.get());
    m_loader = std::make_unique<t_entryLoader>(&m_loaderHeap);
    t_entrySources s;
    s.zhanLianYin = &m_zly;
    m_loader->SetSources(s);
    m_loader->SetPageHeap(m_pageHeap.get());
    m_loader->SetTrunk(m_array.get());
  }

  // Declared before the loader that is built on it, and so destroyed after it.
  t_heap m_loaderHeap;
  std::unique_ptr<t_heap> m_pageHeap;
  std::vector<t_candEntry*> m_out;
  std::unique_ptr<t_arrayWord> m_array;
  std::unique_ptr<t_entryLoader> m_loader;
  t_zhanlianyin m_zly;
};

// The digits of the input, in order, as one ranked word: one syllable and
// one segment per digit, each shown as itself.
TEST_F(t_loaderSideTest, NineKeyDigitsGoOutAsTyped) {
  struct t_row {
    const char16_t* input;
    const char16_t* word;  // null: nothing offered
  } rows[] = {
      {u"2345", u"2345"},
      {u"9", u"9"},
      {u"2'3", u"23"},  // a separator is no digit
      {u"'", nullptr},
      {u"", nullptr},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(std::string(r.input, r.input + std::char_traits<char16_t>::length(r.input)));
    NewPage(4);
    // Setting the input succeeds for the empty string and for a lone separator too, so in those
    // rows it is the loader that declines, not the input.
    ASSERT_EQ(t_parameters::GetInstance()->SetInputStr(U(r.input)), 1);
    const bool placed = m_loader->AddNumCandFor9KeySplit();
    if (!r.word) {
      EXPECT_FALSE(placed);
      EXPECT_EQ(m_array->GetWordEntryCount(), 0);
      // Declining must leave the pool full: a record taken for the word and not given back would
      // show up here.
      EXPECT_EQ(m_array->GetPoolFree(), m_array->GetPoolCapacity());
      continue;
    }
    ASSERT_TRUE(placed);
    ASSERT_EQ(m_array->GetFreqEntryCount(), 1);
    const t_candEntry* e = m_array->GetFreqEntry(0);
    const std::u16string word = r.word;
    EXPECT_EQ(Text(e), word);
    EXPECT_EQ(e->m_eDictType, e_dictAsTyped);
    EXPECT_EQ(e->m_eFreqType, e_freqPlain);
    EXPECT_EQ(e->m_fScore, 1.0f);
    EXPECT_EQ(e->m_uArcMatchType, 0x41u);
    EXPECT_EQ(e->m_sSortScore, 128);
    EXPECT_EQ(e->m_nUsrFreq, t_candEntry::sc_nNoFreq);
    // The expected segment ends count digits of the word, not typed positions. For "2'3" the word
    // is "23" and the ends are 1 and 2, although the 3 was typed in third place.
    std::vector<u16> ids, ends;
    for (size_t i = 0; i < word.size(); ++i) {
      ids.push_back(t_entryLoader::GetPyID(word[i]));
      ends.push_back(static_cast<u16>(i + 1));
      ASSERT_NE(e->m_ppPyShowStrs[i], nullptr);
      // Each digit is shown by its own string of one unit and a terminator.
      EXPECT_EQ(e->m_ppPyShowStrs[i][0], word[i]);
      EXPECT_EQ(e->m_ppPyShowStrs[i][1], 0);
    }
    EXPECT_EQ(Units(e->m_pPyIds), ids);
    EXPECT_EQ(Units(e->m_pPySegments), ends);
  }
}

// The kept candidates past the first screen are copied whole into the side
// array's own records, as linked-syllable words, as far as it takes them.
TEST_F(t_loaderSideTest, LinkedSyllableCandidatesAreCopiedIntoTheSideArray) {
  t_zlyDesc d;
  // Only these two words belong to the key. In the page below they stand at places 1 and 3,
  // between words that are not linked-syllable candidates.
  d.keys[u"zhidao"] = {u"知道", u"指导"};
  std::vector<u8> image;
  ASSERT_TRUE(WriteZlyImage(d, image));
  m_provider.SetFile("lumo_zly.bin", image);
  ASSERT_TRUE(m_zly.Attach(u"/sys"));
  const std::vector<std::u16string> words = {u"之", u"知道", u"只", u"指导"};
  t_heap pageHeap;
  std::vector<t_candEntry> cands(words.size());
  std::vector<t_candEntry*> page;
  for (size_t i = 0; i < words.size(); ++i) {
    // One unit more than the word, since the loop below also writes a terminating zero: a
    // two-character word takes 6 bytes.
    auto* w = static_cast<u16*>(pageHeap.Alloc(2 * (words[i].size() + 1)));
    for (size_t k = 0; k <= words[i].size(); ++k) w[k] = k < words[i].size() ? words[i][k] : 0;
    cands[i].m_pWord = w;
    cands[i].m_nWordBytes = static_cast<i32>(2 * words[i].size());
    cands[i].m_eDictType = e_dictSys;
    // The score records the place in the page, 100 to 103, so a copied entry can be traced to its
    // source: the two expected words must arrive with 101 and 103.
    cands[i].m_sSortScore = static_cast<i16>(100 + i);
    cands[i].m_fScore = 0.25f;
    page.push_back(&cands[i]);
  }
  m_zly.CalZhanLianYin(U(u"zhidao"), page.data(), static_cast<int>(page.size()));
  // With a first screen of 1, only place 0 is on it, so both linked words lie past it and may be
  // offered.
  m_zly.SetFirstScreenCandNum(1);
  struct t_row {
    const char* name;
    // The size given to NewPage, not the number of words that fit: with 2, a single word is taken.
    int places;
    std::vector<std::u16string> expected;
  } rows[] = {
      {"room for all", 5, {u"知道", u"指导"}},
      {"one place", 2, {u"知道"}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    NewPage(r.places);
    // The result is true as soon as something was placed, even when room ran out before the second
    // word.
    ASSERT_TRUE(m_loader->AddZhanLianYinEntry(m_array.get()));
    ASSERT_EQ(m_array->GetFreqEntryCount(), static_cast<int>(r.expected.size()));
    for (size_t i = 0; i < r.expected.size(); ++i) {
      const t_candEntry* e = m_array->GetFreqEntry(static_cast<int>(i));
      EXPECT_EQ(Text(e), r.expected[i]);
      // The type is replaced, since the source entries were system words, while the path score and
      // sort score are carried over unchanged.
      EXPECT_EQ(e->m_eDictType, e_dictLinkedSyllable);
      EXPECT_EQ(e->m_fScore, 0.25f);
      EXPECT_EQ(e->m_sSortScore, r.expected[i] == u"知道" ? 101 : 103);
    }
  }
  for (t_candEntry& c : cands) c.m_pWord = nullptr;  // the page arena's
  // Nothing kept past the first screen, or no side array: nothing offered.
  m_zly.SetFirstScreenCandNum(9);
  NewPage(4);
  EXPECT_FALSE(m_loader->AddZhanLianYinEntry(m_array.get()));
  EXPECT_FALSE(m_loader->AddZhanLianYinEntry(nullptr));
  // Neither refusal may have used up a record of the array.
  EXPECT_EQ(m_array->GetPoolFree(), m_array->GetPoolCapacity());
}

}  // namespace

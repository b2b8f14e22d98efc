// The conversion interface's cloud, learning and association paths over the
// sample data behind the dictionary facade: the cloud request's kinds, the
// cloud reply's candidates, contact texts cut into words, committed words
// learnt and ranked higher, and association candidates after a commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "convert/py_ct_interface.h"
#include "decode/key_mapping.h"
#include "dict/single_word_tone_string.h"
#include "runtime/no_waiting_simple_lock.h"
#include "testsupport/cloud_result_writer.h"
#include "testsupport/sys_tree_builder.h"
#include "testsupport/utf8_text.h"
#include "tests/tools/sample_adjust_fixture.h"

namespace {

using n_sampleAdjustTest::Py;
using n_sampleAdjustTest::t_sampleAdjustTest;

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

// Builds a length-prefixed id string: two bytes of byte length, then each id low byte first. Two
// ids give 4, 0 and four more bytes. The high length byte is fixed at 0, so the list must stay at
// 127 ids or fewer.
std::vector<u8> Ids(std::initializer_list<u16> ids) {
  std::vector<u8> out{static_cast<u8>(2 * ids.size()), 0};
  for (u16 id : ids) {
    out.push_back(static_cast<u8>(id & 0xFF));
    out.push_back(static_cast<u8>(id >> 8));
  }
  return out;
}

// Reads a candidate's word, halving the byte count to get units. A null record, a missing word or
// a length of zero or less gives an empty string, so tests can call it on unfilled slots.
std::u16string WordOf(const t_candEntry* e) {
  if (!e || !e->m_pWord || e->m_nWordBytes <= 0) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(e->m_pWord), static_cast<size_t>(e->m_nWordBytes / 2));
}

// A request builder that writes a request of a fixed length: bytes 0-1 the
// length, the rest a counter of the calls.
class t_fixedRequest final : public i_cloudRequestBuilder {
 public:
  // Tests change this to steer the request: 0 stands for nothing to send and 600 for a request
  // that is too long.
  u32 length = 16;
  // Goes up by one for each byte written after the length and is not reset between requests, so a
  // 16-byte request advances it by 14.
  int serialized = 0;
  u32 CalcSerializedLength() override { return length; }
  int SerializeTo(u8* buffer, int capacity, bool) override {
    // Refuses before touching the buffer. A length under 2 could not even hold its own two length
    // bytes.
    if (!buffer || capacity < static_cast<int>(length) || length < 2) return 0;
    buffer[0] = static_cast<u8>(length & 0xFF);
    buffer[1] = static_cast<u8>(length >> 8);
    for (u32 i = 2; i < length; ++i) buffer[i] = static_cast<u8>(++serialized);
    return 1;
  }
  // Marks a request by negating its 16-bit length in place and leaving the body alone. A length of
  // 16, stored as 10 00 in hex, becomes -16, stored as F0 FF. A length that is zero or already
  // negative is refused, so marking twice does not turn the request back into a full one.
  bool MarkInformationOnly(u8* buffer, int capacity) override {
    if (capacity < 2) return false;
    const i16 len = static_cast<i16>(buffer[0] | buffer[1] << 8);
    if (len <= 0) return false;
    const u16 neg = static_cast<u16>(-len);
    buffer[0] = static_cast<u8>(neg & 0xFF);
    buffer[1] = static_cast<u8>(neg >> 8);
    return true;
  }
  int SetAppEnv(const u16*, int) override { return 1; }
  int SetAboveContextOfCloud(const u8*, const u16*, int) override { return 1; }
  int SetHalfChosenContextOfCloud(const u8*, const u16*, int) override { return 1; }
  int ClearAboveContextOfCloud() override { return 1; }
};

// An association tactic that only counts what it is told.
class t_countingTactic final : public i_assocTactic {
 public:
  int touched = 0;
  int stored = 0;
  u32 words = 0;
  u32 assoc = 0;
  int LoadUsrLegendDict(t_pyDictInterface*) override { return 1; }
  int SaveLegendDict() override { return 1; }
  t_saveReport::e_saveResult GetLegendSaveResult() const override { return t_saveReport::e_saveDone; }
  int ClearLegendUsrDict() override { return 1; }
  int IsHitLastLegend(const u16*, const u16*) override { return 0; }
  // Adds up what it is told instead of keeping the last value, so three learnt words reported one
  // at a time read as 3.
  void UpdateWordNumAndAssocNum(u32 w, u32 a) override {
    words += w;
    assoc += a;
  }
  void InitWordNumAndAssocNum(u32, u32) override {}
  int UpdateLegendTouchFreq(const u16*, const u16*) override { return ++touched; }
  int StoreLegendResult(t_candEntry**, int) override { return ++stored; }
};

// Trigger words that are always there.
class t_fixedTrigger final : public i_triggerWords {
 public:
  int asked = 0;
  int GetTriggerAssoWords(t_ctTriggerWord* out, int max) override {
    ++asked;
    if (max < 1) return 0;
    // Clears the whole record first, so the fields not set below do not carry over what the
    // caller's array held.
    out[0] = {};
    out[0].word[0] = u'吧';
    out[0].word[1] = 0;
    out[0].ids[0] = Py("ba");
    out[0].idCount = 1;
    out[0].weight = 0.5f;
    return 1;
  }
};

// A context adjuster whose only answer is a number of user word pairs that
// continue the committed word "我们" by one character.
class t_pairsAdjuster final : public i_ctContextAdjuster {
 public:
  // The number of pairs to offer; a test sets it before asking for associations.
  int pairs = 0;
  int prepared = 0;
  int envChanges = 0;
  int learntUnits = -1;
  void PrepareForInput(t_pyDictInterface*, int, int) override { ++prepared; }
  int LearnPrecedeText(unsigned, const u16*, const u16* text, const u16* simple, int, bool, bool) override {
    // The first unit of the text is its count, so this records how much text was passed on after
    // any cutting. It starts at -1 to tell "never called" from an empty text.
    learntUnits = text[0];
    EXPECT_EQ(simple[0], text[0]);
    return 1;
  }
  int EnvChange() override { return ++envChanges; }
  void SetLastSentenceSegment(const u16*, const u16*, u32) override {}
  bool SetContextAware(bool) override { return true; }
  bool LoadUsrBigramDict(u32&, u32&) override { return false; }
  bool ReloadUsrBigramDict() override { return false; }
  bool SaveUsrBigramDict() override { return false; }
  t_saveReport::e_saveResult GetUsrBigramSaveResult() const override { return t_saveReport::e_saveNothing; }
  bool ClearUsrBigramDict() override { return false; }
  bool RestoreUsrBigramDict() override { return false; }
  void ResetLeftBigramAfterRestore() override {}
  // Reports an empty preceding text by setting its count to 0; the first buffer is left untouched.
  void GetPreContext(u16*, u16* text) override { text[0] = 0; }
  int GetPreThreeContext(u16 (*)[64], u16 (*)[64], int*) override { return 0; }
  i32 CalculateID(const u16*, const u16*) override { return -1; }
  // Offers up to the caller's limit of made-up pairs and returns true only if there is at least
  // one. Each is the committed word plus one character, so the word must have two characters and
  // two ids: units 1 and 2 are copied from behind the length unit.
  bool LegendWordWithUsrgram(const u16* ids, const u16* word, t_usrBigramInfo& out, t_heap* heap) override {
    const int n = std::min(pairs, static_cast<int>(out.nMax));
    for (int k = 0; k < n; ++k) {
      auto* w = static_cast<u16*>(heap->Alloc(sizeof(u16) * 4));
      auto* y = static_cast<u16*>(heap->Alloc(sizeof(u16) * 4));
      if (!w || !y) return false;
      // The length is in bytes: three units make 6, and with the length unit itself that fills the
      // four units allocated.
      w[0] = 6;
      w[1] = word[1];
      w[2] = word[2];
      // A different last character for each pair keeps the words distinct: k = 0 gives U+4E00 and
      // k = 3 gives U+4E03.
      w[3] = static_cast<u16>(0x4E00 + k);
      y[0] = 6;
      y[1] = ids[1];
      y[2] = ids[2];
      y[3] = Py("a");
      out.ppWords[k] = w;
      out.ppSyllables[k] = y;
      out.pFreq[k] = 5;
      // Puts 2 in the part above the split and leaves the bits below it zero.
      out.pSecondary[k] = static_cast<u16>(2 << n_usrBigramBits::c_nSplitShift);
      out.pTime[k] = 1;
    }
    return n > 0;
  }
  bool GetTimeAvgMaxFreq(u32& time, int& avg, int& max) override {
    // These figures lie above what each pair carries: its time of 1 is below 10 and its frequency
    // of 5 is below the maximum of 10.
    time = 10;
    avg = 1;
    max = 10;
    return true;
  }
};

class t_ctSampleTest : public t_sampleAdjustTest {
 protected:
  void SetUp() override {
    t_sampleAdjustTest::SetUp();
    // A skip in the base set-up only returns from that function, so it has to be checked again
    // here before the dictionaries are loaded.
    if (IsSkipped()) return;
    t_parameters& params = *t_parameters::GetInstance();
    // The base fixture chooses nine keys; the tests here type letters, so the keyboard is changed
    // before anything is converted.
    params.SetKeyboardType(KEYBOARD_26KEY);
    params.SetInputType(INPUT_PINYIN);
    params.SetZhengJu(true);
    params.SetCloud(false);
    params.SetPageSize(10);
    (void)params.GetCompInfoNonConst().ResetAll();
    // The lock flags are static and would otherwise carry a hold left by an earlier test into this
    // one.
    t_NoWaitingSimpleLock::ResetAll();
    LoadFacade();
    m_keys = std::make_unique<t_KeyMapping>(&m_keyHeap);
    Open();
  }
  void TearDown() override {
    // The interface holds a plain pointer to the facade, so it has to go first, and both go before
    // the shared instances are deleted.
    m_ct.reset();
    m_facade.reset();
    t_sysTree::Delete_S();
    CSingleWordToneString::DestroyInstance();
    t_sampleAdjustTest::TearDown();
  }
  // The facade over the sample folder, and the syllable index the engine
  // would build from its system dictionary.
  void LoadFacade() {
    m_facade = std::make_unique<t_pyDictInterface>(&m_heap);
    ASSERT_TRUE(m_facade->LoadDict());
    // The index is built from the system dictionary, so the facade must have loaded it first.
    ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), *t_sysTree::Instance()));
  }
  // Makes a fresh interface over the current facade. The key map and services are handed over as
  // plain pointers to fixture members, so the tactic's counts survive a reopening. No context
  // adjuster is set here; tests that need one add it to these services.
  void Open() {
    m_ct = std::make_unique<t_pyCtInterface>(&m_shared, m_facade.get());
    m_ct->SetKeyMap(m_keys.get());
    t_ctAdaptServices s;
    s.cloud = &m_builder;
    s.tactic = &m_tactic;
    s.trigger = &m_trigger;
    m_ct->SetAdaptServices(s);
  }
  // Types a whole input and returns the words of the first page in page order, so an index in the
  // result is a place on the page. Refused input gives an empty list, which callers check for. The
  // memory of the last conversion is cleared and the paging state reset before converting, so each
  // call starts afresh.
  std::vector<std::u16string> Type(const char16_t* input) {
    t_parameters& params = *t_parameters::GetInstance();
    if (!params.SetInputStr(U(input))) return {};
    m_ct->ClearMemory();
    params.InitPageStart();
    params.SetHaveNextPage(true);
    (void)m_ct->Convert();
    // Cleared to null before each read, so no pointers from an earlier page remain. The 64 slots
    // are well above the page size of 10.
    m_page.assign(64, nullptr);
    const int n = m_ct->GetResult(m_page.data());
    std::vector<std::u16string> out;
    for (int i = 0; i < n; ++i) out.push_back(WordOf(m_page[static_cast<size_t>(i)]));
    return out;
  }
  // Reads the request's first two bytes as a signed length, low byte first. A positive value is a
  // full request, a negative one is information only, and 0 means nothing was written: F0 FF in
  // hex reads as -16.
  i16 RequestLength() const {
    const u8* r = m_ct->GetCloudParam();
    return static_cast<i16>(r[0] | r[1] << 8);
  }

  std::unique_ptr<t_pyDictInterface> m_facade;
  // Declared before the key map that is built on it, so it is destroyed after it.
  t_heap m_keyHeap;
  t_heap m_shared;
  std::unique_ptr<t_KeyMapping> m_keys;
  std::unique_ptr<t_pyCtInterface> m_ct;
  std::vector<t_candEntry*> m_page;
  // This and the two services below are destroyed before the interface member declared above them,
  // which does no harm because TearDown has already reset it.
  t_fixedRequest m_builder;
  t_countingTactic m_tactic;
  t_fixedTrigger m_trigger;
};

// ---- Cloud request -----------------------------------------------------------

TEST_F(t_ctSampleTest, CloudRequestKindsByKeyboardAndSwitch) {
  // The rows below call the cloud step directly, without converting again, so they need this
  // conversion's result in place.
  ASSERT_FALSE(Type(u"nihao").empty());
  t_parameters& params = *t_parameters::GetInstance();
  const struct {
    const char* name;
    EKeyboardType keyboard;
    bool cloud;
    u32 length;
    i16 expected;
  } rows[] = {
      {"switch off, nine keys: information only", KEYBOARD_9KEY, false, 16, -16},
      {"switch off, 26 keys: information only", KEYBOARD_26KEY, false, 16, -16},
      {"switch off, double pinyin: information only", KEYBOARD_26KEY_SP, false, 16, -16},
      {"switch off, half keyboard: nothing", KEYBOARD_HALF_QWERTY, false, 16, 0},
      {"a request past 512 bytes is not written", KEYBOARD_26KEY, false, 600, 0},
      {"a builder with nothing to send", KEYBOARD_26KEY, true, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    params.SetKeyboardType(r.keyboard);
    params.SetCloud(r.cloud);
    m_builder.length = r.length;
    m_ct->HandleCloud();
    EXPECT_EQ(RequestLength(), r.expected);
    if (r.expected == 0) {
      const u8* q = m_ct->GetCloudParam();
      // The whole buffer is checked, not just the length, because the half keyboard row follows
      // one that wrote a request, and none of those bytes may remain.
      EXPECT_TRUE(std::all_of(q, q + t_pyCtInterface::sc_nCloudRequestBytes, [](u8 b) { return b == 0; }));
    }
  }
  params.SetKeyboardType(KEYBOARD_26KEY);
}

// A whole sentence of one character is trusted: never a full request, also
// with the switch on.
TEST_F(t_ctSampleTest, OneCharacterSentenceNeverAsksTheCloud) {
  // Set before typing, because the request is read straight after the conversion that Type runs.
  t_parameters::GetInstance()->SetCloud(true);
  ASSERT_FALSE(Type(u"a").empty());
  // Below zero means an information-only request was written; 0 would mean there was none.
  EXPECT_LT(RequestLength(), 0);
}

TEST_F(t_ctSampleTest, WithoutABuilderThereIsNoRequest) {
  // Default services replace the whole set, so the tactic and the trigger words go along with the
  // builder.
  m_ct->SetAdaptServices(t_ctAdaptServices{});
  t_parameters::GetInstance()->SetCloud(true);
  ASSERT_FALSE(Type(u"nihao").empty());
  const u8* q = m_ct->GetCloudParam();
  EXPECT_TRUE(std::all_of(q, q + t_pyCtInterface::sc_nCloudRequestBytes, [](u8 b) { return b == 0; }));
}

// ---- Cloud results -------------------------------------------------------------

t_cloudReplyRecord Reply(const char16_t* word, const char16_t* display) {
  t_cloudReplyRecord r;
  r.word = word;
  r.ids = {Py("ni"), Py("hao")};
  // The ends count typed letters from the start of "nihao": "ni" ends after 2 and "hao" after 5.
  r.ends = {2, 5};
  r.display = display;
  return r;
}

TEST_F(t_ctSampleTest, CloudRepliesBecomeCandidates) {
  const std::vector<t_cloudReplyRecord> five = {Reply(u"你好", u""), Reply(u"拟好", u"你好呀"), Reply(u"泥号", u""),
                                                Reply(u"尼号", u""), Reply(u"妮好", u"")};
  const std::vector<u8> bytes = WriteCloudResultRecords(five);
  t_candEntry* out[3] = {};
  // The 1 reports success and is not a count; how many replies were kept is read separately below.
  ASSERT_EQ(m_ct->ParseCloudResult(bytes.data(), static_cast<int>(bytes.size()), out, 5), 1)
      << t_cloudResult::RefusalText(m_ct->GetCloudResult().GetRefusal());
  ASSERT_EQ(m_ct->GetCloudResult().GetCount(), 3) << "five announced, three kept";
  EXPECT_EQ(WordOf(out[0]), u"你好");
  EXPECT_EQ(out[0]->m_eDictType, e_dictCloud);
  EXPECT_EQ(out[0]->m_bCloudCorrect, 0) << "an empty display string keeps the word";
  EXPECT_EQ(WordOf(out[1]), u"你好呀") << "a display string is shown";
  EXPECT_EQ(out[1]->m_bCloudCorrect, 1);

  // A reply cut anywhere is refused whole and leaves the candidates alone.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    std::vector<u8> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    t_candEntry* again[3] = {};
    EXPECT_EQ(m_ct->ParseCloudResult(part.empty() ? nullptr : part.data(), static_cast<int>(cut), again, 5), 0);
    // The three records parsed earlier must still be there, so a refused reply may not clear or
    // partly overwrite them.
    EXPECT_EQ(m_ct->GetCloudResult().GetCount(), 3);
    EXPECT_EQ(WordOf(m_ct->GetCloudResult().GetRecord(0)), u"你好");
  }
  // A count of 0 drops them and succeeds.
  EXPECT_EQ(m_ct->ParseCloudResult(bytes.data(), static_cast<int>(bytes.size()), nullptr, 0), 1);
  EXPECT_EQ(m_ct->GetCloudResult().GetCount(), 0);
}

// ---- Contact texts ---------------------------------------------------------------

TEST_F(t_ctSampleTest, ContactTextsAreCutIntoWords) {
  // The rows fix the order as well as the kinds. A text without a space also yields itself whole,
  // as the plain contact kind, while its pieces get the B kind. With a space there is no whole
  // entry, and a single character such as 王 before the space yields nothing, though 王 alone is
  // kept.
  const struct {
    const char16_t* text;
    std::vector<std::pair<std::u16string, EDictType>> words;
  } rows[] = {
      {u"张小明", {{u"张小明", e_dictUsrContacts}, {u"小明", e_dictUsrContactsB}}},
      {u"abc李四", {{u"abc", e_dictUsrContactsB}, {u"李四", e_dictUsrContactsB}, {u"abc李四", e_dictUsrContacts}}},
      {u"abc 李四", {{u"abc", e_dictUsrContactsB}, {u"李四", e_dictUsrContactsB}}},
      {u"王 李四", {{u"李四", e_dictUsrContactsB}}},
      {u"王", {{u"王", e_dictUsrContacts}}},
      {u"小明小", {{u"小明小", e_dictUsrContacts}}},
      {u"", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(EncodeUtf8(r.text));
    t_heap heap;
    t_ImportInfo records[t_pyCtInterface::sc_nMaxImportRecords];
    const int n = m_ct->ParseAddress(U(r.text), &heap, records, t_pyCtInterface::sc_nMaxImportRecords);
    std::vector<std::pair<std::u16string, EDictType>> got;
    for (int i = 0; i < n; ++i)
      got.emplace_back(reinterpret_cast<const char16_t*>(records[i].word), records[i].type);
    // Compares number, order, word and kind at once, so an extra or swapped piece fails the row.
    EXPECT_EQ(got, r.words);
  }
}

TEST_F(t_ctSampleTest, ContactLearningTakesItsOwnHoldOnly) {
  t_heap heap;
  // A text of more than a hundred words learns nothing.
  std::u16string many;
  // Each repeat gives at least the two pieces "ab" and "李四", so 60 repeats make 120 words, past
  // the limit of a hundred.
  for (int i = 0; i < 60; ++i) many += u"ab李四 ";
  EXPECT_EQ(m_ct->LearnCmWord(U(many.c_str()), nullptr, 0, 1, &heap), 0);
  // With the flag held by a conversion the learner gives up and leaves it.
  {
    // Stands in for a conversion in progress. The hold lasts to the end of this block, and the
    // same text is learnt after it, which shows that the hold alone caused the refusal.
    t_NoWaitingSimpleLock::t_hold reader = t_NoWaitingSimpleLock::ms_CmRWLock.TryTake(t_NoWaitingSimpleLock::e_modeReader);
    ASSERT_TRUE(reader);
    EXPECT_EQ(m_ct->LearnCmWord(U(u"张小明"), nullptr, 0, 1, &heap), 0);
    // The mode must still be the reader's: a learner that failed to get the flag must not release
    // somebody else's hold.
    EXPECT_EQ(t_NoWaitingSimpleLock::ms_CmRWLock.GetMode(), t_NoWaitingSimpleLock::e_modeReader);
  }
  EXPECT_NE(m_ct->LearnCmWord(U(u"张小明"), nullptr, 0, 1, &heap), 0);
  EXPECT_FALSE(t_NoWaitingSimpleLock::ms_CmRWLock.IsHeld()) << "the learner gave its hold back";
}

// ---- Learning, end to end -----------------------------------------------------------

// A word further down the page, learnt through the conversion interface,
// saved and reloaded, ranks higher when its pinyin is typed again.
TEST_F(t_ctSampleTest, ALearntWordRanksHigherAfterSaveAndReload) {
  const std::vector<std::u16string> before = Type(u"shiyan");
  // The fourth candidate is used so that the word has places to move up to.
  ASSERT_GE(before.size(), 4u);
  const std::u16string word = before[3];
  // Learning needs one id for each character, and the ids below are exactly two.
  ASSERT_EQ(word.size(), 2u);
  const std::vector<u8> ids = Ids({Py("shi"), Py("yan")});
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(m_ct->LearnWord(ids.data(), U(word.c_str()), 0, e_dictUsrMain, false), 1);
  EXPECT_EQ(m_tactic.words, 3u) << "each learnt word is counted by the association tactic";
  ASSERT_EQ(m_facade->UsrDict_Save(), 1);
  // Everything in memory is dropped, the interface before the facade it points to and then the
  // shared instances. What is loaded afterwards can then know the learnt word only from the saved
  // file.
  m_ct.reset();
  m_facade.reset();
  t_sysDict::Delete_S();
  t_sysTree::Delete_S();
  t_pyTree::DestroyInstance();
  CSingleWordToneString::DestroyInstance();
  LoadFacade();
  Open();
  const std::vector<std::u16string> after = Type(u"shiyan");
  const auto at = std::find(after.begin(), after.end(), word);
  // Checked first, because a word missing from the page would make the distance below meaningless.
  ASSERT_NE(at, after.end());
  EXPECT_LT(at - after.begin(), 3) << EncodeUtf8(word) << " moved up from place 3";
}

TEST_F(t_ctSampleTest, CommittedWordsFromTheJavaSideAreBounded) {
  const std::vector<u8> ids = Ids({Py("ni")});
  // One unit past the limit, the shortest word that must be refused.
  std::u16string tooLong(t_pyCtInterface::sc_nMaxCommittedUnits + 1, u'你');
  EXPECT_EQ(m_ct->LearnWord(ids.data(), U(tooLong.c_str()), 0, e_dictUsrMain, false), 0);
  EXPECT_EQ(m_ct->LearnWord(ids.data(), U(u""), 0, e_dictUsrMain, false), 0);
  // Neither refused word may reach the association tactic.
  EXPECT_EQ(m_tactic.words, 0u);
}

// ---- Association --------------------------------------------------------------------

TEST_F(t_ctSampleTest, TheAtSignGetsMailSuffixesAndNoCounting) {
  t_heap heap;
  std::vector<t_candEntry*> out(16, nullptr);
  const std::vector<u8> ids = Ids({static_cast<u16>(t_pyCtInterface::GetPyIdByChar(u'@'))});
  const int n = m_ct->LegendWord(out.data(), U(u"@"), nullptr, ids.data(), 10, heap, true, e_dictSys, 1, false);
  // Ten are asked for, yet an at-sign gives no more than eight.
  EXPECT_LE(n, 8);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(EncodeUtf8(WordOf(out[static_cast<size_t>(i)])));
    const EDictType t = out[static_cast<size_t>(i)]->m_eDictType;
    // Trigger words are allowed beside the mail suffixes, since the fixture's trigger source has
    // one to offer whenever it is asked.
    EXPECT_TRUE(t == e_dictMailSuffix || t == e_dictUsrMailSuffix || t == e_dictTrigger);
  }
  EXPECT_EQ(m_tactic.touched, 0) << "an at-sign is not counted";
}

TEST_F(t_ctSampleTest, AssociationAfterAWordAndAfterAPicture) {
  const std::vector<u8> ids = Ids({Py("wo"), Py("men")});
  const struct {
    const char* name;
    EDictType type;
    bool triggers;
  } rows[] = {
      {"a system word", e_dictSys, true},
      {"a picture", e_dictPicture, false},
      {"an emoticon", e_dictSysEmoticon, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_heap heap;
    std::vector<t_candEntry*> out(16, nullptr);
    // The tactic is shared by the rows, so the count left by the system word would otherwise make
    // the picture row fail.
    m_tactic.touched = 0;
    const int n = m_ct->LegendWord(out.data(), U(u"我们"), nullptr, ids.data(), 10, heap, true, r.type, 2, false);
    ASSERT_GT(n, 0) << "system continuations follow the word";
    bool trigger = false;
    for (int i = 0; i < n; ++i) trigger = trigger || out[static_cast<size_t>(i)]->m_eDictType == e_dictTrigger;
    // Works in both directions: the system word must be counted and the other two must not.
    EXPECT_EQ(m_tactic.touched > 0, r.triggers) << "pictures and emoticons are not counted";
    if (!r.triggers) {
      EXPECT_FALSE(trigger);
    }
    for (int i = 0; i < n; ++i) {
      const std::u16string w = WordOf(out[static_cast<size_t>(i)]);
      // A continuation carries the committed word at its front, so its first two units must be
      // that word and not just the added part.
      EXPECT_EQ(w.substr(0, 2), u"我们") << EncodeUtf8(w);
    }
  }
}

// With 32 or more candidates from the user's own pairs no system
// continuation is looked for; with fewer they fill the page.
TEST_F(t_ctSampleTest, ManyUserPairsLeaveOutSystemContinuations) {
  const std::vector<u8> ids = Ids({Py("wo"), Py("men")});
  t_pairsAdjuster adjuster;
  // Starts from a copy of the services in use, so that adding the adjuster keeps the builder,
  // tactic and trigger words.
  t_ctAdaptServices s = m_ct->GetAdaptServices();
  s.context = &adjuster;
  m_ct->SetAdaptServices(s);
  const struct {
    int pairs;
    bool system;
  } rows[] = {{0, true}, {3, true}, {32, false}, {40, false}};
  // The rows sit on both sides of the limit: 3 pairs still leave room for system words, and 32 is
  // the first number that shuts them out.
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.pairs) + " pairs");
    adjuster.pairs = r.pairs;
    t_heap heap;
    std::vector<t_candEntry*> out(16, nullptr);
    const int n = m_ct->LegendWord(out.data(), U(u"我们"), nullptr, ids.data(), 10, heap, true, e_dictSys, 2, false);
    ASSERT_GT(n, 0);
    int system = 0;
    int pairs = 0;
    for (int i = 0; i < n; ++i) {
      // Each comparison adds 0 or 1. Only presence is checked afterwards, because a page of 10
      // cannot show 32 or 40 pairs.
      system += out[static_cast<size_t>(i)]->m_eDictType == e_dictSys;
      pairs += out[static_cast<size_t>(i)]->m_eDictType == e_dictUsrBigramAssoc;
    }
    EXPECT_EQ(system > 0, r.system);
    EXPECT_EQ(pairs > 0, r.pairs > 0);
  }
}

// The context adjuster is set up after every conversion, told of an app
// change once per change, and given the text before the cursor bounded.
TEST_F(t_ctSampleTest, ContextAdjusterSetUpAppChangesAndPrecedingText) {
  t_pairsAdjuster adjuster;
  t_ctAdaptServices s = m_ct->GetAdaptServices();
  s.context = &adjuster;
  m_ct->SetAdaptServices(s);
  ASSERT_FALSE(Type(u"nihao").empty());
  // Typing once runs one conversion, and the adjuster was put in place just before it.
  EXPECT_EQ(adjuster.prepared, 1);
  EXPECT_EQ(m_ct->SetAppEnv(U(u"com.example.chat"), 0), 1);
  // The repeated call still reports success; only the number of changes shows that it was
  // recognised as the same app.
  EXPECT_EQ(m_ct->SetAppEnv(U(u"com.example.chat"), 0), 1);
  EXPECT_EQ(adjuster.envChanges, 1) << "the same app twice is one change";
  std::vector<u16> text(1 + 300, u'字');
  // The vector was filled with the character, so its first unit has to be overwritten with the
  // real count of 300.
  text[0] = 300;
  EXPECT_EQ(m_ct->SetCaPrecedeText(0, nullptr, text.data(), 0, false, false), 1);
  // The adjuster also checks that the second text it is given has the same count, so both must be
  // cut alike.
  EXPECT_EQ(adjuster.learntUnits, 63) << "a count past the text's bound is cut";
}

// The local candidates beside a cloud result: at most the number asked for,
// each with its word.
TEST_F(t_ctSampleTest, LocalCandidatesShownBesideTheCloud) {
  ASSERT_FALSE(Type(u"nihao").empty());
  std::vector<t_candEntry*> out(8, nullptr);
  const int n = m_ct->GetShowInCloudData(out.data(), 2);
  // Finding fewer, or none, also passes; the rule tested is that the limit of 2 holds although the
  // array has 8 slots.
  EXPECT_LE(n, 2);
  for (int i = 0; i < n; ++i) EXPECT_FALSE(WordOf(out[static_cast<size_t>(i)]).empty());
}

TEST_F(t_ctSampleTest, CloudEmoticonsOnlyGiveAtMostOne) {
  t_heap heap;
  std::vector<t_candEntry*> out(16, nullptr);
  const std::vector<u8> ids = Ids({Py("hao")});
  // The final true asks for cloud emoticons only; the other association tests here pass false.
  const int n = m_ct->LegendWord(out.data(), U(u"好"), nullptr, ids.data(), 10, heap, true, e_dictSys, 1, true);
  EXPECT_LE(n, 1);
  // No match at all is accepted, so the kind is checked only when there is a candidate to look at.
  if (n == 1) {
    EXPECT_EQ(out[0]->m_eDictType, e_dictSysCloudEmoticon);
  }
}

TEST_F(t_ctSampleTest, WordsWithoutPinyinAndHandWriting) {
  t_heap heap;
  std::vector<t_candEntry*> out(16, nullptr);
  // The word's length of 2 is passed in units, as there are no ids to go with it.
  EXPECT_GT(m_ct->LegendWordNoPy(out.data(), U(u"我们"), 2, 10, heap, e_dictSys), 0);
  // Hand-writing association is off until the mode is set.
  EXPECT_EQ(m_ct->LegendWordNoPyForHandWrite(out.data(), U(u"我"), 1, 10, heap, e_dictSys), 0);
  // Starts as true so that the false expected below must have been written by the call.
  bool on = true;
  EXPECT_EQ(m_ct->GetIsHandWr(on), 1);
  EXPECT_FALSE(on);
}

}  // namespace

// The context adjuster's context records, learning, undo and queries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adapt/context_aware_adjust.h"
#include "dict/learn_context.h"
#include "runtime/hybrid.h"
#include "tests/adapt/ca_fixture.h"

namespace {

using namespace n_caTest;
using t_ca = t_contextAwareAdjust;

// Two-character words with distinct texts, plus a punctuation mark, which carries the symbol id
// instead of a syllable. The tests commit them in chosen orders and then read the context, the
// main dictionary and the distance dictionary.
class ContextLearnTest : public t_caFixture {
 protected:
  const t_w A = W(u"我们", {"wo", "men"});
  const t_w B = W(u"你好", {"ni", "hao"});
  const t_w C = W(u"中国", {"zhong", "guo"});
  const t_w D = W(u"北京", {"bei", "jing"});
  const t_w E = W(u"天气", {"tian", "qi"});
  const t_w F = W(u"很好", {"hen", "hao"});
  const t_w Mark = WIds(u"，", {c_nSymbolId});
};

TEST_F(ContextLearnTest, CommitsShiftTheRecentAndDistanceWords) {
  const t_w words[] = {A, B, C, D, E, F};
  for (const t_w& w : words) ASSERT_TRUE(Commit(w));
  // The fourth word dropped the oldest recent word; the sixth the oldest distance word.
  EXPECT_EQ(Recent(0), u"很好");
  EXPECT_EQ(Recent(1), u"天气");
  EXPECT_EQ(Recent(2), u"北京");
  // Both indexes equal the array size when nothing is held and reach 0 when the array is full.
  // After six commits the distance words run from F at 0 to B at 4, A having dropped out.
  EXPECT_EQ(m_ca->GetIndexOfCurPreWord(), 0);
  EXPECT_EQ(m_ca->GetDistNewest(), 0);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(m_ca->GetDistText(4))), u"你好");
  EXPECT_EQ(Last(), u"很好");
  EXPECT_EQ(m_ca->GetLastWordId(), SysId(u"很好")) << "an unknown id is computed";
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), E, F), 1);
  // A had no word before it, so it is counted alone and not as the right half of a pair.
  EXPECT_EQ(AloneCount(m_ca->GetMainDict(), A), 1) << "the first word starts a sentence";
}

// Trace: after A and B the recent words are B, A. The host word C takes B's place, which leaves
// the pair (A, C) waiting. The next commit, D, triggers the learning of that pair and is itself
// neither learnt nor recorded.
TEST_F(ContextLearnTest, ModeThreeThenACommitLearnsThePairOnly) {
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(B));
  ASSERT_TRUE(Commit(C, t_ca::e_learnHostReplace));
  EXPECT_TRUE(m_ca->IsPairPending());
  EXPECT_EQ(Recent(0), u"中国") << "the host word replaces the newest";
  EXPECT_EQ(Recent(1), u"我们");
  // Read while the pair is still pending, so the later difference of 1 belongs to the commit of D.
  const u16 before = PairCount(m_ca->GetMainDict(), A, C);
  ASSERT_TRUE(Commit(D));
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), A, C), before + 1);
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), C, D), 0);
  EXPECT_EQ(Recent(0), u"中国") << "the committed word is not recorded";
  EXPECT_FALSE(m_ca->IsPairPending());
}

// A host context changes the last word and leaves the recent words alone. The next commit is
// learnt against the history, here A, and not against the host's word C.
TEST_F(ContextLearnTest, HostContextIsNotLearntAndTheHistoryComesBack) {
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(C, t_ca::e_learnHostContext));
  EXPECT_EQ(Last(), u"中国");
  EXPECT_EQ(Recent(0), u"我们");
  ASSERT_TRUE(Commit(B));
  // B may be learnt after A or as a sentence start; the sum demands exactly one of the two.
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), A, B) + AloneCount(m_ca->GetMainDict(), B), 1);
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), C, B), 0);
  EXPECT_EQ(Recent(0), u"你好");
  EXPECT_EQ(Recent(1), u"我们");
  // An empty host context returns to the history.
  ASSERT_TRUE(Commit(D, t_ca::e_learnHostContext));
  // D is passed along but does not become the context: the last word goes back to B, the newest
  // recent word.
  EXPECT_TRUE(Commit(D, t_ca::e_learnHostEmpty));
  EXPECT_EQ(Last(), u"你好");
  EXPECT_TRUE(Commit(D, t_ca::e_learnHostEmpty)) << "without a host context";
  EXPECT_EQ(Last(), u"你好") << "the history stays";
}

// The limit is 23 characters. A word of 24 is refused in each mode tried, and the refusal also
// empties the context, so a later word cannot be paired with one that came before the refused
// word.
TEST_F(ContextLearnTest, WordsThatDoNotFitAreRefused) {
  std::vector<u16> ids(24, Py("a"));
  std::u16string text(24, u'啊');
  const t_w w24 = WIds(text, ids);
  const t_w w23 = WIds(text.substr(0, 23), std::vector<u16>(23, Py("a")));
  struct {
    const char* name;
    const t_w* word;
    int mode;
    bool result;
    std::u16string last;
  } rows[] = {
      {"23 characters are learnt", &w23, t_ca::e_learnCommit, true, w23.plain},
      {"24 characters are refused", &w24, t_ca::e_learnCommit, false, u""},
      {"a 24-character host context is refused", &w24, t_ca::e_learnHostReplace, false, u""},
      {"a 24-character above context is refused", &w24, t_ca::e_learnHostContext, false, u""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row starts from a known context, A; otherwise an empty last word could not be told from
    // one that was never set.
    ASSERT_TRUE(Commit(A));
    EXPECT_EQ(Commit(*r.word, r.mode), r.result);
    EXPECT_EQ(Last(), r.last);
    if (!r.result) {
      // The index at the array size means that no recent word is left, so the refusal dropped the
      // history along with the last word.
      EXPECT_EQ(m_ca->GetIndexOfCurPreWord(), t_ca::sc_nRecent);
    }
    (void)Commit(A, t_ca::e_learnCommit);
  }
  // Null strings and lengths that disagree.
  EXPECT_FALSE(m_ca->LearnWord(t_ca::sc_nWordIdUnknown, nullptr, A.text.data(), nullptr, 3, false, false));
  EXPECT_FALSE(m_ca->LearnWord(t_ca::sc_nWordIdUnknown, A.ids.data(), nullptr, nullptr, 0, false, false));
  ASSERT_TRUE(Commit(A));
  // Two characters with a single id. Unlike an overlong word this returns true, so the return
  // value alone does not tell a caller that the context is gone.
  const t_w odd = WIds(u"我们", {Py("wo")});
  EXPECT_TRUE(Commit(odd, t_ca::e_learnHostReplace)) << "a length mismatch clears the context";
  EXPECT_EQ(m_ca->GetLastLength(), 0);
  EXPECT_EQ(m_ca->GetIndexOfCurPreWord(), t_ca::sc_nRecent);
}

// A is committed first so that there is a history: B counted alone is then due to the mark and not
// to an empty context.
TEST_F(ContextLearnTest, APunctuationMarkStartsASentence) {
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(Mark));
  EXPECT_TRUE(m_ca->IsSpecialContext());
  ASSERT_TRUE(Commit(B));
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), Mark, B), 0);
  EXPECT_EQ(AloneCount(m_ca->GetMainDict(), B), 1);
}

// Undo must reverse the newest learning in the main and the distance dictionary alike and leave
// earlier counts as they were. The category is set both in the parameters and in the adjuster, and
// the candidate is marked as a whole match, before the first commit.
TEST_F(ContextLearnTest, UndoTakesBackExactlyWhatOneLearningWrote) {
  t_parameters::GetInstance()->SetAppCategoryID(4);
  m_ca->SetAppCategory(4);
  if (t_InputInfo* info = t_InputInfo::Instance()) info->SetArcInfoOfCand(ARC_WHOLE);
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(B));
  ASSERT_TRUE(Commit(C));
  ASSERT_TRUE(Commit(D));  // a second time so that every pair is counted
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(B));
  // Taken before the last commit, so it can show that undoing (B, C) does not reach the older pair
  // (A, B).
  const u16 mainAB = PairCount(m_ca->GetMainDict(), A, B);
  ASSERT_GT(mainAB, 0);
  ASSERT_TRUE(Commit(C));
  const int records = m_ca->GetPairRecordNewest();
  const u16 mainBC = PairCount(m_ca->GetMainDict(), B, C);
  // The third word of this sum, 16, selects the pair learnt with the newest previous word; the
  // rescoring tests use 32 in its place for an older one.
  const u16 distBC = PairCount(m_ca->GetDcaDict(), B, C, 1 + 8 + 16);
  ASSERT_GT(distBC, 0);
  EXPECT_TRUE(m_ca->RestoreUsrBigramDict());
  // The record index rises as records are taken back, one step for each. C was committed after
  // three recent words, B, A and D, which agrees with the 3.
  EXPECT_EQ(m_ca->GetPairRecordNewest(), records + 3) << "exactly three records";
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), B, C), mainBC - 1);
  EXPECT_EQ(PairCount(m_ca->GetDcaDict(), B, C, 1 + 8 + 16), distBC - 1);
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), A, B), mainAB) << "the older learning stays";
  // RestoreUsrBigramDict takes back the counts; this second call takes the undone word out of the
  // context, so that B is the newest word again.
  m_ca->ResetLeftBigramAfterRestore();
  EXPECT_EQ(Recent(0), u"你好");
  EXPECT_EQ(Last(), u"你好");
}

// Undo has to know what the latest learning wrote. If it took a fixed number of records, a
// learning that wrote fewer would cost an older one its counts, which the unchanged record index
// and the unchanged pair (A, B) rule out.
TEST_F(ContextLearnTest, UndoAfterALearningThatWroteNothingLeavesOlderOnesInPlace) {
  // Category 0: nothing goes into the application dictionary; a mode-3 pair
  // writes no distance records; a punctuation previous word writes no pair.
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(B));
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(B));
  const u16 ab = PairCount(m_ca->GetMainDict(), A, B);
  const int records = m_ca->GetPairRecordNewest();
  ASSERT_TRUE(Commit(C, t_ca::e_learnHostReplace));
  // The pair (A, C) has not been learnt before, so its count goes from 0 to 1 here and must be 0
  // again after the undo.
  ASSERT_TRUE(Commit(D));  // learns the pair (A, C) alone
  EXPECT_TRUE(m_ca->RestoreUsrBigramDict());
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), A, C), 0);
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), A, B), ab);
  EXPECT_EQ(m_ca->GetPairRecordNewest(), records) << "no distance record of an older learning is taken";

  // The mark keeps E from forming a pair, so E is learnt alone and the undo has a single
  // sentence-start count to take back.
  ASSERT_TRUE(Commit(Mark));
  ASSERT_TRUE(Commit(E));
  const u16 alone = AloneCount(m_ca->GetMainDict(), E);
  ASSERT_EQ(alone, 1);
  EXPECT_TRUE(m_ca->RestoreUsrBigramDict());
  EXPECT_EQ(AloneCount(m_ca->GetMainDict(), E), 0) << "only the sentence start of this learning";
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), A, B), ab);
}

// The digit and mark results are special ids and not dictionary entries. An empty word falls in
// with the digits, and a word with a known reading but another text stays unknown, so the
// characters are compared as well as the ids.
TEST_F(ContextLearnTest, CalculateIdNamesDigitsAndMarks) {
  struct {
    const char* name;
    t_w word;
    i32 id;
  } rows[] = {
      {"digit 0", WIds(u"0", {c_nDigitIdBase}), t_ca::sc_nIdDigits},
      {"digits only", WIds(u"12", {c_nDigitIdBase + 1, c_nDigitIdBase + 2}), t_ca::sc_nIdDigits},
      {"empty", WIds(u"", {}), t_ca::sc_nIdDigits},
      {"a mark", WIds(u"，", {c_nSymbolId}), t_ca::sc_nIdPunct},
      {"a system word", W(u"中国", {"zhong", "guo"}), SysId(u"中国")},
      {"same reading, other text", W(u"钟国", {"zhong", "guo"}), t_ca::sc_nIdUnknown},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The ids go in from their first unit, while the text is passed from its second unit on.
    // Callers must keep this difference.
    EXPECT_EQ(m_ca->CalculateID(r.word.ids.data(), r.word.text.data() + 1), r.id);
  }
  // All 65 ids are digit ids, yet the answer is unknown and not digits: the length limit takes
  // precedence over the digit test.
  const t_w longer = WIds(std::u16string(65, u'字'), std::vector<u16>(65, c_nDigitIdBase));
  EXPECT_EQ(m_ca->CalculateID(longer.ids.data(), longer.text.data() + 1), t_ca::sc_nIdUnknown)
      << "longer than any system word";
  EXPECT_EQ(m_ca->CalculateID(nullptr, A.text.data()), t_ca::sc_nIdUnknown);
  EXPECT_EQ(m_ca->CalculateID(A.ids.data(), nullptr), t_ca::sc_nIdUnknown);
}

// Before any dictionary exists: making the system dictionary resets the
// tree, so the id search must not hold a tree asked for before it.
TEST_F(ContextLearnTest, CalculateIdWithNoDictionaryYetFindsNothing) {
  t_sysTree::Delete_S();
  t_sysDict::Delete_S();
  // The other tests resolve words like this one to a system id, so the unknown result comes from
  // the missing dictionary.
  EXPECT_EQ(m_ca->CalculateID(A.ids.data(), A.text.data() + 1), t_ca::sc_nIdUnknown);
}

// Joined ids and distance keys are computed on request: GetMultiContextIdInfo comes before
// GetJoinedContextId, and CalcDistUnigram before the distance keys. With the commits 我们, 中 and 国人,
// the two newest join to the system word 中国人.
TEST_F(ContextLearnTest, JoinedAndDistanceKeys) {
  const t_w zhong = W(u"中", {"zhong"});
  const t_w guoRen = W(u"国人", {"guo", "ren"});
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(zhong));
  ASSERT_TRUE(Commit(guoRen));
  m_ca->GetMultiContextIdInfo();
  EXPECT_EQ(m_ca->GetJoinedContextId(1), SysId(u"中国人")) << "the two newest joined";
  EXPECT_EQ(m_ca->GetJoinedContextId(0), t_ca::sc_nIdUnknown);
  m_ca->CalcDistUnigram();
  EXPECT_EQ(m_ca->GetDistKey(2), 10u) << "the oldest word's uuid";
  EXPECT_EQ(m_ca->GetJoinedDistKey(0), 16u) << "newest two joined";
  m_ca->EnvChange();
  // Computed again after EnvChange, so the zero key shows that the distance words are gone and not
  // merely that old keys were reset.
  m_ca->CalcDistUnigram();
  EXPECT_EQ(m_ca->GetDistKey(0), 0u);
  EXPECT_EQ(m_ca->GetDistNewest(), t_ca::sc_nDist);
}

// The text limit is 63 characters and a terminator. The zero in seg is moved to match each length
// passed, so 64 is refused for its size and not for a disagreement with the text.
TEST_F(ContextLearnTest, HostBuffersAreBounded) {
  std::vector<u16> seg(200, u'字');
  seg.push_back(0);
  std::vector<i16> segIds(201, 5);
  EXPECT_FALSE(m_ca->SetLastSegInfoOfSentence(seg.data(), segIds.data(), 0, 1, 0, 200));
  seg[63] = 0;
  EXPECT_TRUE(m_ca->SetLastSegInfoOfSentence(seg.data(), segIds.data(), 0, 1, 0, 63));
  seg[63] = u'字';
  seg[64] = 0;
  EXPECT_FALSE(m_ca->SetLastSegInfoOfSentence(seg.data(), segIds.data(), 0, 1, 0, 64));

  std::vector<i16> half(65, 7);
  // The first element holds the size of the ids in bytes, two for each: 128 for 64 ids, 126 for
  // 63. A size of 126 with a length of 62 is refused because the two disagree.
  half[0] = 2 * 64;
  EXPECT_FALSE(m_ca->SetLaseHalfChoosenInfo(seg.data(), half.data(), 1, 64));
  half[0] = 2 * 63;
  EXPECT_TRUE(m_ca->SetLaseHalfChoosenInfo(seg.data(), half.data(), 1, 63));
  EXPECT_FALSE(m_ca->SetLaseHalfChoosenInfo(seg.data(), half.data(), 1, 62)) << "ids and length disagree";

  std::string special(3000, 'x');
  t_ca::SetSpecialCA(special.c_str());
  // The overlong string is cut to one byte less than the buffer, which leaves room for the
  // terminator.
  EXPECT_EQ(std::strlen(t_ca::SPECIAL_INPUT), static_cast<size_t>(t_ca::sc_nSpecialBytes - 1));
  t_ca::SetSpecialCA("_FC_");
  EXPECT_TRUE(m_ca->IsSpecialContext());
  t_ca::SetSpecialCA("");
  EXPECT_FALSE(m_ca->IsSpecialContext());
}

TEST_F(ContextLearnTest, QueriesServeTheRecentWords) {
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(B));
  u16 ids[3][64] = {};
  u16 texts[3][64] = {};
  int wordIds[3] = {};
  // Returns how many words were served, 2 of 3 here, and fills the rows newest first: row 0 is B
  // and row 1 is A.
  ASSERT_EQ(m_ca->GetPreThreeContext(ids, texts, wordIds), 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(texts[0])), u"你好");
  EXPECT_EQ(ids[0][0], Py("ni"));
  EXPECT_EQ(wordIds[1], SysId(u"我们"));
  u16 pre[25] = {}, preText[25] = {};
  m_ca->GetPreContext(pre, preText);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(preText)), u"你好");
  // The particle test reads the last context word.
  ASSERT_TRUE(Commit(W(u"的", {"de"})));
  EXPECT_TRUE(m_ca->IsNotCaSingleWord());
  ASSERT_TRUE(Commit(W(u"中", {"zhong"})));
  EXPECT_FALSE(m_ca->IsNotCaSingleWord());
}

// The facade's picture and emoticon pair learning reads the previous commit
// through the registration the adjuster makes while it exists.
TEST_F(ContextLearnTest, ThePairLearningOfTheFacadeSeesTheLastCommit) {
  ASSERT_EQ(GetLearnContextSource() != nullptr, true);
  ASSERT_TRUE(Commit(A));
  u16 pre[i_learnContextSource::sc_nPreContextUnits] = {};
  u16 preText[i_learnContextSource::sc_nPreContextUnits] = {};
  GetLearnContextSource()->GetPreContext(pre, preText);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(preText)), A.plain);
  t_contextAwareAdjust::Delete();
  // The object is gone, so the fixture's pointer is cleared at once and set to a new instance
  // below; the rest of the test and the teardown then do not use a deleted adjuster.
  m_ca = nullptr;
  EXPECT_EQ(GetLearnContextSource(), nullptr);
  m_ca = t_contextAwareAdjust::Instance(true);
  EXPECT_EQ(GetLearnContextSource() != nullptr, true);
}

TEST_F(ContextLearnTest, SaveClearAndSwitchOff) {
  t_parameters::GetInstance()->SetAppCategoryID(4);
  m_ca->SetAppCategory(4);
  if (t_InputInfo* info = t_InputInfo::Instance()) info->SetArcInfoOfCand(ARC_WHOLE);
  ASSERT_TRUE(Commit(A));
  ASSERT_TRUE(Commit(B));
  EXPECT_TRUE(m_ca->SaveUsrBigramDict());
  EXPECT_TRUE(m_ca->ClearUsrBigramDict());
  EXPECT_EQ(PairCount(m_ca->GetMainDict(), A, B), 0);
  // Clearing also drops the undo records; an undo afterwards would otherwise take back counts that
  // no longer exist.
  EXPECT_FALSE(m_ca->RestoreUsrBigramDict()) << "nothing left to undo";
  EXPECT_FALSE(m_ca->SetContextAware(false));
  EXPECT_FALSE(m_ca->IsEnabled());
  // Switching off empties the last context word, although the recent words survive it.
  EXPECT_EQ(m_ca->GetLastLength(), 0);
  EXPECT_EQ(Recent(0), u"你好") << "switching off keeps the recent words";
}

}  // namespace

// Commits of the input session over a core engine with canned pages: which
// codes a chosen candidate consumes, the text committed, the typed text on
// Enter and as digits, the code run's syllables, cloud results, indexes that
// address nothing, and the forwards' refusals.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/parameters.h"
#include "tests/engine/canned_engine_shell.h"

namespace {

using Words = std::vector<std::u16string>;

// The canned session whose candidates of an input are stated field by field
// (dictionary type, match length), with its bars and cloud results in reach.
class t_commitShell : public t_cannedShell {
 public:
  void Cands(const std::u16string& input, std::vector<t_candFields> cands) { m_fields[input] = std::move(cands); }
  bool Convert(const u16* input, CVordaCoreResult& page, const t_compInfo& comp) override {
    const auto it = m_fields.find(reinterpret_cast<const char16_t*>(input));
    if (it == m_fields.end()) return t_cannedShell::Convert(input, page, comp);
    Converted().push_back(it->first);
    Fill(page, it->second);
    return true;
  }
  void Fill(CVordaCoreResult& page, const std::vector<t_candFields>& cands) {
    page.ClearResult();
    const int n = static_cast<int>(cands.size());
    (void)page.ResizeBuffer(n > 0 ? n : 1);
    for (int i = 0; i < n; ++i) page.Entries()[i] = m_builder.Make(cands[static_cast<size_t>(i)]);
    page.SetCount(n);
  }
  void CloudResults(const std::vector<t_candFields>& cands) { Fill(m_cloudResult, cands); }
  // A pinyin bar of n syllables, its commit entry in the table.
  void PinyinBar(int n) {
    for (int i = 0; i < n; ++i) (void)m_pinyinBar.AddElement(static_cast<u16>('a' + i));
    m_functions.commitInputCode = &t_commitShell::CommitInputCode_PYPhone;
  }
  const CVordaCoreWordBuffer& CommitWord() const { return m_commitWord; }
  std::u16string Composing() const {
    return std::u16string(reinterpret_cast<const char16_t*>(m_view.composingText), m_view.composingLength);
  }
  std::u16string EnterText() const {
    return std::u16string(reinterpret_cast<const char16_t*>(m_view.enterCommitText), m_view.enterCommitLength);
  }
  std::u16string Chosen() const {
    return std::u16string(reinterpret_cast<const char16_t*>(m_codeBuffer.ChosenText()), m_codeBuffer.ChosenLength());
  }
  int SelectedIndex() const { return m_nSelectedIndex; }

 private:
  std::map<std::u16string, std::vector<t_candFields>> m_fields;
  t_candBuilder m_builder;
};

t_candFields Cand(const std::u16string& word, int match, EDictType type = e_dictSys) {
  return t_candFields().Word(word).MatchLen(match).Type(type);
}

class ShellCommitTest : public ::testing::Test {
 protected:
  void TearDown() override { t_parameters::DestroyInstance(); }
  int Type(const std::u16string& text) {
    int r = 0;
    for (char16_t c : text) r = m_shell.Compose(c, c, 0);
    return r;
  }
  t_commitShell m_shell;
};

TEST_F(ShellCommitTest, ACandidateConsumesItsCodesOrCommitsTheWholeText) {
  const struct {
    const char* name;
    t_candFields cand;
    u32 open;           // open codes after the commit
    u32 consumed;       // codes consumed
    const char16_t* chosen;  // chosen text (partial) or text committed (full)
  } rows[] = {
      {"three of five", Cand(u"abc", 3), 2, 3, u"abc"},
      {"all five", Cand(u"abcde", 5), 0, 0, u"abcde"},
      {"descriptions left out", Cand(u"ab(cd)e", 5, e_dictSysEmoticonA), 0, 0, u"abe"},
      {"an unclosed description kept", Cand(u"ab(c", 5, e_dictSysEmoticonB), 0, 0, u"ab(c"},
      {"a number word consumes nothing", Cand(u"1.5", 3, static_cast<EDictType>(26)), 5, 0, u"1.5"},
      {"a picture consumes every code", Cand(u"p", 1, e_dictPicture), 0, 0, u"p"},
      {"a match past the codes", Cand(u"abcdef", 9), 0, 0, u"abcdef"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_commitShell s;
    s.Cands(u"abcde", {row.cand});
    s.Words(u"de", {u"d", u"e"});
    for (char16_t c : std::u16string(u"abcde")) (void)s.Compose(c, c, 0);
    const int flags = s.Commit(0, VordaInputShellImpl::e_commitModeWord, VordaInputShellImpl::e_commitCandidate);
    EXPECT_EQ(s.Buffer().OpenCount(), row.open);
    EXPECT_EQ(s.Buffer().ConsumedCount(), row.consumed);
    if (row.open != 0) {
      EXPECT_EQ(flags & 0x03, 0x03);
      EXPECT_EQ(s.Buffer().SegmentCount(), 1u);
      EXPECT_EQ(s.Chosen(), row.chosen);
      EXPECT_EQ(s.CommitWord().WordSize(), static_cast<int>(std::u16string(row.cand.word).size()));
    } else {
      // The composition ended; the text committed stays for the Java side.
      EXPECT_EQ(flags, 0x0F) << "no association rounds allowed";
      EXPECT_EQ(s.Composing(), row.chosen);
      EXPECT_EQ(s.Buffer().CodeCount(), 0u);
      EXPECT_EQ(s.View().candidateCount, 0);
      EXPECT_EQ(s.CommitWord().WordSize(), 0);
    }
  }
}

TEST_F(ShellCommitTest, APartialCommitConvertsTheRestOnAFreshPage) {
  m_shell.Cands(u"abcde", {Cand(u"x", 1), Cand(u"abc", 3)});
  m_shell.Words(u"de", {u"d", u"e"});
  (void)Type(u"abcde");
  EXPECT_EQ(m_shell.Commit(1, 0, 1) & 0x43, 0x43);
  EXPECT_EQ(m_shell.Converted().back(), u"de");
  EXPECT_EQ(m_shell.Run(), (Words{u"d", u"e"}));
  EXPECT_EQ(m_shell.PageState(), (t_cannedShell::t_pageState{0, 2, 2, 2}));
  EXPECT_EQ(m_shell.Comp().GetCommittedCount(), 1u);
  // The syllable counts did not add up (no syllables): the first character
  // carries every code.
  EXPECT_EQ(m_shell.Buffer().ChosenCodeCounts()[0], 3);
  EXPECT_EQ(m_shell.Buffer().ChosenCodeCounts()[1], 0);
}

TEST_F(ShellCommitTest, AWordTheCommittedWordCannotTakeIsRefused) {
  // A word of 25 units passes what one committed word takes of a candidate.
  m_shell.Cands(u"abc", {Cand(std::u16string(25, u'w'), 1)});
  (void)Type(u"abc");
  const t_cannedShell::t_pageState before = m_shell.PageState();
  EXPECT_EQ(m_shell.Commit(0, 0, 1), 0);
  EXPECT_EQ(m_shell.Buffer().OpenCount(), 3u);
  EXPECT_EQ(m_shell.Buffer().SegmentCount(), 0u);
  EXPECT_EQ(m_shell.Comp().GetCommittedCount(), 0u);
  EXPECT_EQ(m_shell.PageState(), before);
}

TEST_F(ShellCommitTest, TheTypedTextIsCommittedOnAnEmptyPageAndOnEnter) {
  (void)Type(u"xyz");
  ASSERT_EQ(m_shell.View().candidateRunLength > 0, true) << "the raw views";
  const std::u16string enter = m_shell.EnterText();
  // Kind 1 without candidates commits the typed text like Enter.
  EXPECT_EQ(m_shell.Commit(0, 0, VordaInputShellImpl::e_commitCandidate), 0x0F);
  EXPECT_EQ(m_shell.Composing(), enter);
  EXPECT_EQ(m_shell.Buffer().CodeCount(), 0u);
}

TEST_F(ShellCommitTest, EnterAfterLongChosenTextKeepsTheWordWithinItsRoom) {
  // Ten chosen segments of 30 units each: 300 chosen units, far more than a
  // committed word holds.
  (void)Type(u"a");
  for (int i = 0; i < 10; ++i) {
    const std::u16string part(30, static_cast<char16_t>(u'A' + i));
    ASSERT_EQ(m_shell.Buffer().AppendChosen(reinterpret_cast<const u16*>(part.c_str()), 30, nullptr, nullptr, 0),
              CODE_OK);
  }
  m_shell.Words(u"ab", {u"ab"});
  (void)Type(u"b");
  ASSERT_EQ(m_shell.Buffer().ChosenLength(), 300u);
  ASSERT_GT(m_shell.Composing().size(), 300u);
  const std::u16string enter = m_shell.EnterText();
  EXPECT_EQ(m_shell.Commit(0, 0, VordaInputShellImpl::e_commitTyped), 0x0F);
  EXPECT_EQ(m_shell.Composing(), enter);
  EXPECT_EQ(m_shell.Buffer().CodeCount(), 0u);
  EXPECT_EQ(m_shell.CommitWord().WordSize(), 0) << "reset after the commit";
}

TEST_F(ShellCommitTest, DigitsAreCommittedOnlyOffTheFullKeyboards) {
  (void)Type(u"AB1");
  EXPECT_EQ(m_shell.Commit(0, 0, VordaInputShellImpl::e_commitDigits), 0) << "26 keys";
  EXPECT_EQ(m_shell.Codes(), u"ab1");
  (void)m_shell.SetKeyboardType(KEYBOARD_HALF_QWERTY);
  EXPECT_EQ(m_shell.Commit(0, 0, VordaInputShellImpl::e_commitDigits), 0x0F);
  EXPECT_EQ(m_shell.Composing(), u"ab1");
  EXPECT_EQ(m_shell.Buffer().CodeCount(), 0u);
}

TEST_F(ShellCommitTest, IndexesThatAddressNothingChangeNothing) {
  const struct {
    const char* name;
    u32 index, mode, kind;
  } rows[] = {
      {"past the page", 5, 0, 1},
      {"the largest index", 0xFFFF, 0, 1},
      {"past the pinyin bar", 66, 1, 0},
      {"an unknown kind", 0, 0, 7},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_commitShell s;
    s.Cands(u"ab", {Cand(u"ab", 2), Cand(u"a", 1)});
    for (char16_t c : std::u16string(u"ab")) (void)s.Compose(c, c, 0);
    s.PinyinBar(2);
    const size_t conversions = s.Converted().size();
    EXPECT_EQ(s.Commit(row.index, row.mode, row.kind), 0);
    EXPECT_EQ(s.Buffer().OpenCount(), 2u);
    EXPECT_EQ(s.Buffer().SegmentCount(), 0u);
    EXPECT_EQ(s.Converted().size(), conversions);
    EXPECT_EQ(s.Comp().GetSyllableFilterCount(true), 0);
  }
}

TEST_F(ShellCommitTest, ABarSyllableBecomesAFilterAndTheInputIsConvertedAgain) {
  m_shell.Cands(u"ab", {Cand(u"ab", 2)});
  (void)Type(u"ab");
  m_shell.PinyinBar(2);
  const size_t conversions = m_shell.Converted().size();
  const int flags = m_shell.Commit(1, VordaInputShellImpl::e_commitModeCode, 0);
  EXPECT_EQ(flags & 0x04, 0) << "the code run stays";
  EXPECT_EQ(flags & 0x03, 0x03);
  EXPECT_EQ(m_shell.SelectedIndex(), 1);
  EXPECT_EQ(m_shell.Comp().GetSyllableFilterCount(true), 1);
  EXPECT_EQ(m_shell.Buffer().LastOperation(), static_cast<u32>(CODE_OP_FILTER));
  EXPECT_EQ(m_shell.Converted().size(), conversions + 1);
}

TEST_F(ShellCommitTest, AnIndexTwoPagesBackWithoutTheCacheIsRefused) {
  m_shell.PageSizes() = {2};
  m_shell.Words(u"ab", t_cannedShell::Numbered(6));
  (void)Type(u"ab");
  (void)m_shell.PageDown();
  (void)m_shell.PageDown();
  ASSERT_EQ(m_shell.Run(), (Words{u"w4", u"w5"}));
  EXPECT_EQ(m_shell.Commit(0, 0, 1), 0);
  EXPECT_EQ(m_shell.Buffer().OpenCount(), 2u);
  EXPECT_EQ(m_shell.DeleteWord(0), -1) << "no element to delete";
  // The page before is still held: its candidates are committed.
  EXPECT_EQ(m_shell.Commit(3, 0, 1), 0x0F);
  EXPECT_EQ(m_shell.Composing(), u"w3");
}

TEST_F(ShellCommitTest, ACloudResultIsCommittedOnceAndEndsTheInput) {
  m_shell.Cands(u"ab", {Cand(u"ab", 2)});
  (void)Type(u"ab");
  EXPECT_EQ(m_shell.CommitCloud(0), -1) << "no cloud results";
  m_shell.CloudResults({Cand(u"cloud", 2, e_dictCloud)});
  EXPECT_EQ(m_shell.CommitCloud(1), -1);
  EXPECT_EQ(m_shell.LearnWord(nullptr, nullptr, VordaInputShellImpl::e_learnCloud, -1), -1);
  EXPECT_EQ(m_shell.LearnWord(nullptr, nullptr, VordaInputShellImpl::e_learnCloud, 1), -1);
  EXPECT_EQ(m_shell.Buffer().OpenCount(), 2u);
  EXPECT_EQ(m_shell.CommitCloud(0), 0x0F);
  EXPECT_EQ(m_shell.Composing(), u"cloud");
  EXPECT_EQ(m_shell.Buffer().CodeCount(), 0u) << "the input ended";
  EXPECT_EQ(m_shell.LearnWord(nullptr, nullptr, VordaInputShellImpl::e_learnCloud, 0), 0);
}

TEST_F(ShellCommitTest, TheForwardsRefuseWhatTheyCannotRead) {
  u8 bytes[n_wordBufferLayout::c_nImageSize] = {};
  EXPECT_EQ(m_shell.LearnWord(nullptr, 10), -1);
  EXPECT_EQ(m_shell.LearnWord(bytes, -1), -1);
  EXPECT_EQ(m_shell.LearnWord(bytes, 100), -1) << "a short image";
  EXPECT_EQ(m_shell.LearnBaseFormatWord(bytes, 10), -1);
  EXPECT_EQ(m_shell.LearnOldVersionWordBuffer(bytes, 10), -1);
  EXPECT_EQ(m_shell.LearnWord(u"w", u"w", 3, 0), -1) << "an unknown kind";
  EXPECT_EQ(m_shell.LearnWord(u"w", nullptr, VordaInputShellImpl::e_learnNetwork, 0), -1);
  EXPECT_EQ(m_shell.RestoreLastWord(), 0);
  EXPECT_EQ(m_shell.InvalidateCommitWordPinyin(), 0);
  EXPECT_EQ(m_shell.View().commitPinyinLength, -1);
  // The compact image is cut to the capacity given.
  u8 out[n_baseWordBufferLayout::c_nImageSize + 1];
  std::fill(out, out + sizeof out, u8{0xAB});
  EXPECT_EQ(m_shell.GetWordData(out, 100), 0);
  EXPECT_EQ(out[100], 0xAB);
  EXPECT_EQ(m_shell.GetWordData(nullptr, 100), -1);
}

TEST_F(ShellCommitTest, SyllablesAndCountsGoWithTheSegmentOnlyWhenTheyAddUp) {
  const struct {
    const char* name;
    std::vector<u16> segments;
    std::vector<u16> counts;
    u16 firstId;  // the first character's syllable entry
  } rows[] = {
      // Without a display pinyin the entries are the open codes.
      {"counts of each syllable", {1, 3}, {1, 2}, u'a'},
      {"counts past the codes consumed", {1, 4}, {3, 0}, 0},
      {"a count for one character only", {3}, {3, 0}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_commitShell s;
    std::vector<u16> ids(row.segments.size(), 0);
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<u16>(i + 1);
    s.Cands(u"abcde", {Cand(u"xy", 3).PyIds(ids).Segments(row.segments)});
    for (char16_t c : std::u16string(u"abcde")) (void)s.Compose(c, c, 0);
    EXPECT_EQ(s.Commit(0, 0, 1) & 0x03, 0x03);
    ASSERT_EQ(s.Buffer().ConsumedCount(), 3u);
    EXPECT_EQ(s.Buffer().ChosenCodeCounts()[0], row.counts[0]);
    EXPECT_EQ(s.Buffer().ChosenCodeCounts()[1], row.counts[1]);
    EXPECT_EQ(s.Buffer().ChosenIds()[0], row.firstId);
    u16 pinyin[8] = {};
    const int n = s.GetCommitWordPinyin(pinyin, 8);
    EXPECT_EQ(n, static_cast<int>(std::char_traits<char16_t>::length(reinterpret_cast<const char16_t*>(pinyin))))
        << "the length is what was written";
  }
}

}  // namespace

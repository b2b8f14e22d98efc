// The session's information queries over canned pages: the category table,
// indexes outside the candidates shown, and kinds outside each table.
#include <gtest/gtest.h>

#include "tests/engine/canned_engine_shell.h"

namespace {

class t_queryShell : public t_cannedShell {
 public:
  // Gives the entry itself, so a test can change a candidate on the shown page without a new
  // conversion. The index is not checked.
  t_candEntry* Entry(int i) { return m_result.Entries()[i]; }
  u32 Seen() const { return m_nSeenCount; }
};

class ShellQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_shell.Words(u"ab", t_cannedShell::Numbered(5));
    // Looping over a string object and not the literal leaves out the closing 0, so two keys are
    // typed.
    for (char16_t c : std::u16string(u"ab")) (void)m_shell.Compose(c, c, 0);
    ASSERT_EQ(m_shell.Seen(), 5u);
  }
  void TearDown() override { t_parameters::DestroyInstance(); }
  t_queryShell m_shell;
};

TEST_F(ShellQueriesTest, DictionaryTypesMapToTheirCategories) {
  // The last four types, 0, 8, 48 and 99, have no category of their own and share the answer 1.
  const struct {
    int type;
    int category;
  } rows[] = {{1, 14}, {2, 2}, {7, 21}, {13, 30}, {21, 10}, {29, 20}, {47, 29}, {0, 1}, {8, 1}, {48, 1}, {99, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE("dictionary type " + std::to_string(row.type));
    m_shell.Entry(1)->m_eDictType = static_cast<EDictType>(row.type);
    int value = -7;
    EXPECT_EQ(m_shell.GetCandidateInfo(1, VordaInputShellImpl::e_candInfoCategory, value), 0);
    EXPECT_EQ(value, row.category);
  }
}

TEST_F(ShellQueriesTest, IndexesOutsideTheShownCandidatesReadNothing) {
  // The same bits give 0x8001 to one query and 0x8000 to the other, so the second leaves out the
  // low bit. Nonzero answers here keep the zeros below from being trivial.
  m_shell.Entry(0)->m_uCaAdjust = 0x8001;
  EXPECT_EQ(m_shell.IsContextAwareAdjustCandidate(0), 0x8001);
  EXPECT_EQ(m_shell.IsTimeAwareAdjustCandidate(0), 0x8000);
  // Five candidates are shown, so 5 is the first index past them.
  const int seen = static_cast<int>(m_shell.Seen());
  const struct {
    const char* name;
    int index;
  } rows[] = {{"-1", -1}, {"seenCount", seen}, {"far below", -1000000}, {"far above", 1 << 30}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    int value = -7;
    EXPECT_EQ(m_shell.GetCandidateInfo(row.index, VordaInputShellImpl::e_candInfoCategory, value), 1);
    EXPECT_EQ(value, -7) << "left unset";
    // The result alone does not tell a bad index: the category answers 1 and leaves value, the
    // highlight answers 0 and writes 0.
    EXPECT_EQ(m_shell.GetCandidateInfo(row.index, VordaInputShellImpl::e_candInfoHighlight, value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(m_shell.GetResultElementType(row.index, VordaInputShellImpl::e_elementMatchBits), -1);
    EXPECT_EQ(m_shell.IsContextAwareAdjustCandidate(row.index), 0);
    EXPECT_EQ(m_shell.IsTimeAwareAdjustCandidate(row.index), 0);
  }
}

TEST_F(ShellQueriesTest, KindsOutsideEachTableAnswerTheirDefault) {
  int value = -7;
  EXPECT_EQ(m_shell.GetCandidateInfo(0, 7, value), 0);
  EXPECT_EQ(m_shell.GetCandidateInfo(0, 0, value), 0);
  EXPECT_EQ(value, -7);
  // An unknown kind is written as 0 here, while the candidate and core queries leave value as it
  // was; all three answer 0.
  EXPECT_EQ(m_shell.GetComposingInfo(13, value), 0);
  EXPECT_EQ(value, 0);
  value = -7;
  EXPECT_EQ(m_shell.GetComposingInfo(-1, value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(m_shell.GetComposingInfo(VordaInputShellImpl::e_composingOpenCount, value), 0);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(m_shell.GetComposingInfo(VordaInputShellImpl::e_composingLastCode, value), 0);
  EXPECT_EQ(value, 'b');
  value = -7;
  EXPECT_EQ(m_shell.GetCoreInfo(5, value), 0);
  EXPECT_EQ(value, -7);
  EXPECT_EQ(m_shell.GetCoreInfo(VordaInputShellImpl::e_coreLastPageHadCandidates, value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(m_shell.GetResultElementType(0, 2), -1);
  EXPECT_EQ(m_shell.GetCandidateInfo(0, VordaInputShellImpl::e_candInfoAssociation, value), 0);
  EXPECT_EQ(value, 0);
}

}  // namespace

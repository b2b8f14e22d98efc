/*
 * Checks what committed words do to the user archive: a word raises a counter chosen by its
 * length, adds to a feature value when the feature list names it, and its text stays out of the
 * files and the log. The subject is a singleton fed from files in the fixture's folder, so a test
 * puts its files there first and calls GetInstance afterwards. TearDown destroys the instance, so
 * the next test starts with a fresh one.
 */
#include "adapt/usr_archives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapt/input_statistics.h"
#include "runtime/core_log.h"
#include "tests/adapt/profile_fixture.h"
#include "testsupport/usr_profile_writer.h"

namespace {

class t_usrArchivesTest : public n_profileTest::ProfileFixture {
 protected:
  void TearDown() override {
    // Destroyed while the base fixture is still set up; left alive, the instance would carry its
    // counters and feature values into the next test.
    t_usrArchives::DestroyInstance();
    ProfileFixture::TearDown();
  }
  static s_committedWord Word(const char16_t* w, bool association = false) {
    s_committedWord c;
    c.m_pWord = w;
    c.m_nWordSize = static_cast<int>(std::char_traits<char16_t>::length(w));
    c.m_bAssociation = association;
    return c;
  }
  static t_featureListDesc List() {
    t_featureListDesc d;
    d.charMask = 0x1234;
    d.entries = {{u"木本", 5}, {u"人", 2}};
    return d;
  }
};

TEST_F(t_usrArchivesTest, CommitsRaiseTheBucketOfTheirLength) {
  const std::u16string w63(63, u'木'), w64(64, u'木');
  struct t_row {
    const char* name;
    s_committedWord word;
    int bucket;  // -1: none
  };
  const t_row rows[] = {
      {"two characters", Word(u"木本"), 2},
      {"association pick", Word(u"木本", true), 0},
      {"63 characters", Word(w63.c_str()), 63},
      {"64 characters", Word(w64.c_str()), -1},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new instance per row: otherwise the 63-character row would still see the 1 that the first
    // row left in bucket 2.
    t_usrArchives::DestroyInstance();
    t_usrArchives* a = t_usrArchives::GetInstance();
    ASSERT_NE(a, nullptr);
    a->PushUsrInput(&r.word);
    a->PushUsrInput(nullptr);
    // Buckets run from 0 to 63, so a length of 64 has none and the row's -1 matches no i. The
    // association pick has two characters yet lands in bucket 0, and the null push just before
    // must change no count.
    for (unsigned i = 0; i < 64; ++i) EXPECT_EQ(a->GetWordLengthCount(i), static_cast<int>(i) == r.bucket ? 1u : 0u) << i;
  }
}

TEST_F(t_usrArchivesTest, ListedWordsAddToTheFeatureValue) {
  ASSERT_TRUE(Put("lumo_fw_lt.bin", WriteFeatureListFile(List())));
  t_usrArchives* a = t_usrArchives::GetInstance();
  ASSERT_NE(a, nullptr);
  const s_committedWord listed = Word(u"木本"), other = Word(u"木");
  a->PushUsrInput(&listed);
  a->PushUsrInput(&listed);
  a->PushUsrInput(&other);
  // The listed word counts on both pushes and the unlisted one adds nothing: 5 + 5 + 0 = 10.
  EXPECT_EQ(a->GetFeatureValue(e_featureMatch0), 10);
  // A user dictionary fed to the feature starts from zero.
  ASSERT_TRUE(a->ResetFeatureValue(e_featureMatch0));
  // A length-prefixed string: the first unit is the size of the text in bytes, 2 for one UTF-16
  // unit.
  const u16 lstr[] = {u'\x02', u'人'};
  EXPECT_TRUE(a->PushWordForFeature(lstr, e_featureMatch0));
  EXPECT_EQ(a->GetFeatureValue(e_featureMatch0), 2);
  EXPECT_FALSE(a->PushWordForFeature(lstr, e_featureMatchCount));
  EXPECT_FALSE(a->ResetFeatureValue(e_featureMatchCount));
}

TEST_F(t_usrArchivesTest, WithoutTheListNoWordAddsAValue) {
  t_usrArchives* a = t_usrArchives::GetInstance();
  ASSERT_NE(a, nullptr);
  const s_committedWord listed = Word(u"木本");
  a->PushUsrInput(&listed);
  EXPECT_EQ(a->GetFeatureValue(e_featureMatch0), 0);
  EXPECT_EQ(a->IdentityInfo().GetMatcher(e_featureMatch0)->GetRefusal(), t_contentMatcher::e_refusedNoFile);
}

TEST_F(t_usrArchivesTest, TheArchiveIsLoadedOnFirstUseAndSavedAsRead) {
  t_usrArchiveDesc d;
  d.records = {{"a", {1}}, {"b", {2, 3}}};
  const std::vector<u8> file = WriteUsrArchiveFile(d);
  ASSERT_TRUE(Put("lumo_ua.bin", file));
  t_usrArchives* a = t_usrArchives::GetInstance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(t_usrArchives::Instance(), a);
  EXPECT_EQ(a->FileHandler().GetRecordCount(), 2u);
  ASSERT_TRUE(a->SaveData());
  EXPECT_EQ(Get("lumo_ua.bin"), file);
  t_usrArchives::DestroyInstance();
  EXPECT_EQ(t_usrArchives::Instance(), nullptr);
}

TEST_F(t_usrArchivesTest, WithoutAnArchiveASaveWritesNoFile) {
  t_usrArchives* a = t_usrArchives::GetInstance();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->SaveData());
  EXPECT_FALSE(m_dir.Exists("lumo_ua.bin"));
}

// Committed text must not reach any file: the archive, the statistics and the
// core log (which holds a refusal line of its own here).
TEST_F(t_usrArchivesTest, NoCommittedTextReachesAFileOrTheLog) {
  const char* folders[] = {m_dir.Folder().c_str()};
  ASSERT_EQ(t_newLog::SetCandidateFolders(folders, 1), 1);
  t_newLog::DestroyInstance();
  std::vector<u8> list = WriteFeatureListFile(List());
  // One byte short of a header, the list is refused, which provokes the log line looked for below.
  list.resize(n_featureListLayout::c_nHeaderSize - 1);
  ASSERT_TRUE(Put("lumo_fw_lt.bin", list));
  t_usrArchiveDesc d;
  d.records = {{"kept", {7, 7, 7}}};
  ASSERT_TRUE(Put("lumo_ua.bin", WriteUsrArchiveFile(d)));
  const std::u16string words[] = {u"秘密词语", u"口令", u"passw0rd"};
  {
    t_usrArchives* a = t_usrArchives::GetInstance();
    ASSERT_NE(a, nullptr);
    t_inputStatistics stats;
    ASSERT_EQ(stats.SetFolder(), 1);
    unsigned t = 1000;
    for (const std::u16string& w : words) {
      const s_committedWord c = Word(w.c_str());
      a->PushUsrInput(&c);
      ASSERT_EQ(stats.AddWord(static_cast<int>(w.size()), 0x18D, t += 700), 1);
    }
    ASSERT_TRUE(a->SaveData());
    ASSERT_TRUE(stats.Save());
    t_usrArchives::DestroyInstance();
  }
  t_newLog::DestroyInstance();
  t_newLog::UseBuiltInFolders();
  const std::string log = m_dir.Get("CoreLog.log");
  // These are the seven characters of lumo_fw in UTF-16LE; the length 14 is passed because the
  // literal would otherwise end at its first zero byte. Without this check an empty log would pass
  // the search for the words.
  ASSERT_NE(log.find(std::string("l\0u\0m\0o\0_\0f\0w\0", 14)), std::string::npos) << "the log was written";
  for (const std::string file : {"lumo_ua.bin", "inputstatic.dat", "CoreLog.log"}) {
    const std::string bytes = m_dir.Get(file);
    ASSERT_FALSE(bytes.empty()) << file;
    for (const std::u16string& w : words) {
      std::string le;
      for (char16_t c : w) {
        le.push_back(static_cast<char>(c & 0xFF));
        le.push_back(static_cast<char>(c >> 8));
      }
      EXPECT_EQ(bytes.find(le), std::string::npos) << file;
      const std::string narrow(w.begin(), w.end());
      // Narrowing keeps the text intact for ASCII alone, so passw0rd is the one word also searched
      // as single bytes.
      if (w[0] < 0x80) {
        EXPECT_EQ(bytes.find(narrow), std::string::npos) << file;
      }
    }
  }
}

}  // namespace

// The save of every store seen from outside, through a file system that
// records each file replaced and can refuse the replacement of a chosen one:
// the stores are written in their order, a store that fails is reported by
// its own bit, and every store after it is still written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/recording_file_system.h"
#include "tests/tools/shell_save_session.h"

namespace {

using namespace n_saveSession;

// The files a save replaces once every store has something to write, in
// the order they are saved, with the store each belongs to.
struct t_savedFile {
  const char* name;
  u32 store;  // CInputManager::e_store
};
const t_savedFile c_aSaveOrder[] = {
    {"lumo_usr.bin", CInputManager::e_storeUsrDicts},
    {"lumo_s3_usrbg.bin", CInputManager::e_storeUsrBigram},
    {"lumo_s4_usrbg.bin", CInputManager::e_storeUsrBigram},
    {"lumo_usrbg.bin", CInputManager::e_storeUsrBigram},
    {"lumo_usr_dca_bigram.bin", CInputManager::e_storeUsrBigram},
    {"lumo_usr_legend_dic.bin", CInputManager::e_storeLegend},
    {"lumo_asso_csusr.bin", CInputManager::e_storeLegend},
    {"lumo_asso_personaltg.bin", CInputManager::e_storeTrigger},
    {"lumo_pea_usr.bin", CInputManager::e_storePicture},
    {"lumo_poscr.bin", CInputManager::e_storeUsrCorrect},
    {"lumo_keycr.bin", CInputManager::e_storeUsrCorrect},
    {"lumo_ipusr.bin", CInputManager::e_storePredict},
    {"lumo_swab.bin", CInputManager::e_storeHandAssoc},
    {"lumo_ua.bin", CInputManager::e_storeProfile},
    {"lumo_im.bin", CInputManager::e_storeInstantMsg},
    {"lumo_bhusr.bin", CInputManager::e_storeStroke},
    {"inputstatic.dat", CInputManager::e_storeStatistics},
};

std::vector<std::string> OrderWithout(const std::string& skipped) {
  std::vector<std::string> out;
  for (const t_savedFile& f : c_aSaveOrder)
    if (skipped != f.name) out.push_back(f.name);
  return out;
}

class ShellSaveOrderTest : public SaveSessionTest {
 protected:
  // The bytes of a saved file, wherever its store keeps it.
  std::string Saved(const std::string& name) const {
    return m_user.Exists(name) ? m_user.Get(name) : m_sys.Get(name);
  }

  t_recordingFileSystem m_fs;
  t_fileSystemScope m_fsScope{m_fs};
};

TEST_F(ShellSaveOrderTest, EveryStoreIsWrittenInItsOrder) {
  PutProfileArchive();
  std::unique_ptr<t_session> s = Open();
  LearnInEveryStore(*s);
  m_fs.ClearRecord();
  EXPECT_TRUE(s->SaveUsrDict());
  EXPECT_EQ(s->GetManager()->GetLastSaveFailures(), 0u);
  EXPECT_EQ(m_fs.Replaced(), OrderWithout(""));
  EXPECT_EQ(m_fs.OpenTemporaries(), 0u);
  s->Release();
}

TEST_F(ShellSaveOrderTest, NothingLearntIsNotAFailure) {
  std::unique_ptr<t_session> s = Open();
  m_fs.ClearRecord();
  EXPECT_TRUE(s->SaveUsrDict());
  EXPECT_EQ(s->GetManager()->GetLastSaveFailures(), 0u);
  EXPECT_EQ(m_fs.Replaced(), std::vector<std::string>{"inputstatic.dat"}) << "only the statistics always write";
  s->Release();
}

// One file refused at a time: the save answers false, names that file's
// store alone, keeps the old file whole and still writes every other file,
// those after it included; the store keeps what it learnt for the next save.
TEST_F(ShellSaveOrderTest, AStoreThatFailsIsReportedAndTheLaterOnesAreStillWritten) {
  PutProfileArchive();
  std::unique_ptr<t_session> s = Open();
  LearnInEveryStore(*s);
  CInputManager* m = s->GetManager();
  ASSERT_TRUE(s->SaveUsrDict());
  for (const t_savedFile& f : c_aSaveOrder) {
    SCOPED_TRACE(f.name);
    const std::string before = Saved(f.name);
    ASSERT_FALSE(before.empty());
    m_fs.ClearRecord();
    m_fs.FailReplacementOf(f.name);
    EXPECT_FALSE(s->SaveUsrDict());
    EXPECT_EQ(m->GetLastSaveFailures(), f.store);
    EXPECT_EQ(m_fs.Refused(), std::vector<std::string>{f.name});
    EXPECT_EQ(m_fs.Replaced(), OrderWithout(f.name));
    EXPECT_EQ(m_fs.OpenTemporaries(), 0u) << "the refused temporary is removed";
    EXPECT_EQ(Saved(f.name), before) << "the old file stays whole";
    m_fs.FailReplacementOf("");
  }
  m_fs.ClearRecord();
  EXPECT_TRUE(s->SaveUsrDict());
  EXPECT_EQ(m_fs.Replaced(), OrderWithout(""));
  s->Release();
}

}  // namespace

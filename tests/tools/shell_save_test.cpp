// The session's save and cache entries and its numbered settings over the
// real core engine and input manager, with a data folder written from a
// small word list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dict/ser_data_layout.h"
#include "engine/input_manager.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/file_system.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/core_log_reader.h"
#include "testsupport/small_data_folder.h"
#include "testsupport/temp_dir.h"

namespace {

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

// The session with the members the tests look at.
class t_savingShell : public VordaInputShellImpl {
 public:
  using VordaInputShellImpl::VordaInputShellImpl;
  int AssociationLimit() const { return m_nAssociationLimit; }
  int AssociationRoundsMax() const { return m_nAssociationRoundsMax; }
  bool HardKeyboard() const { return m_bHardKeyboard; }
  const InputCodeBuffer& Codes() const { return m_codeBuffer; }
};

std::string Utf8(const std::u16string& s) {
  std::vector<char> out(3 * s.size() + 1);
  return NarrowPathUtf8(U(s.c_str()), out.data(), out.size()) ? std::string(out.data()) : std::string();
}

class ShellSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    // A user folder whose name is not ASCII: the C library must see it spelt
    // as UTF-8, not one byte per unit.
    m_userFolder8 = m_dir.Path("用户数据");
    ASSERT_EQ(::mkdir(m_userFolder8.c_str(), 0700), 0);
    m_userFolder = m_dir.Path16("用户数据");
    ASSERT_FALSE(m_userFolder.empty());
    m_data.Serve(WriteSmallDataFiles({
        {u"你好", {"ni", "hao"}, 9000}, {u"你", {"ni"}, 8000}, {u"好", {"hao"}, 7000},
        {u"中国", {"zhong", "guo"}, 6000}, {u"中", {"zhong"}, 5000}, {u"国", {"guo"}, 4000},
    }));
  }

  bool InUser(const std::string& name) const {
    struct stat st;
    return ::stat((m_userFolder8 + "/" + name).c_str(), &st) == 0;
  }

  t_tempDir m_dir{"vd_shell_save"};
  std::string m_userFolder8;
  std::u16string m_userFolder;
  t_servedDataFolder m_data;
};

TEST_F(ShellSaveTest, SaveLandsInAFolderWhoseNameIsNotAscii) {
  t_savingShell shell(U(u"/sys"), U(m_userFolder.c_str()));
  ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0);
  CInputManager* manager = shell.GetManager();
  ASSERT_NE(manager, nullptr);
  (void)manager->InputStatisAddWord(3, 0, 1000);
  shell.SaveUserDict();
  EXPECT_TRUE(InUser("inputstatic.dat")) << "the statistics land under the non-ASCII folder";
  EXPECT_EQ(manager->GetLastSaveFailures() & CInputManager::e_storeStatistics, 0u);
  shell.Release();
}

TEST_F(ShellSaveTest, CachesAreStoredAndCheckedInANonAsciiFolder) {
  t_savingShell shell(U(u"/sys"), U(m_userFolder.c_str()));
  ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0);
  const u16* folder = U(m_userFolder.c_str());

  // Nothing stored yet: no cache is legal, and unknown kinds answer 0.
  EXPECT_EQ(shell.isSerDataFileLegal(folder, VordaInputShellImpl::e_serDataPinyin), 0);
  EXPECT_EQ(shell.storeSerData2file(folder, 3), 0);
  EXPECT_EQ(shell.isSerDataFileLegal(folder, -1), 0);

  ASSERT_EQ(shell.storeSerData2file(folder, VordaInputShellImpl::e_serDataPinyin), 1);
  EXPECT_TRUE(InUser(Utf8(n_serDataLayout::c_szTreeFile)));
  EXPECT_TRUE(InUser(Utf8(n_serDataLayout::c_szUuidFile)));
  EXPECT_EQ(shell.isSerDataFileLegal(folder, VordaInputShellImpl::e_serDataPinyin), 1);
  EXPECT_EQ(t_parameters::GetInstance()->GetInputType(), INPUT_PINYIN);

  // A changed byte in the word-pair cache makes the pinyin caches illegal.
  const std::string uuid = m_userFolder8 + "/" + Utf8(n_serDataLayout::c_szUuidFile);
  {
    FILE* f = std::fopen(uuid.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    const int c = std::fgetc(f);
    std::rewind(f);
    std::fputc(c ^ 0x5A, f);
    std::fclose(f);
  }
  EXPECT_EQ(shell.isSerDataFileLegal(folder, VordaInputShellImpl::e_serDataPinyin), 0);

  // A folder whose joined path cannot be spelt (a lone surrogate) is refused.
  const std::u16string bad = m_userFolder + u"/\xD800";
  EXPECT_EQ(shell.isSerDataFileLegal(U(bad.c_str()), VordaInputShellImpl::e_serDataStroke), 0);
  shell.Release();
}

TEST_F(ShellSaveTest, NumberedSettingsFollowTheirRowAndRefuseWhatIsOutside) {
  t_savingShell shell(U(u"/sys"), U(m_userFolder.c_str()));
  ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0);
  const int page = shell.GetPageSize();

  struct {
    const char* name;
    int key;
    int value;
    int answer;
  } refused[] = {
      {"key 28", 28, 1, 0}, {"key 0", 0, 1, 0}, {"key 1", 1, 1, 0}, {"negative key", -1, 1, 0},
      {"very negative key", -1000, 5, 0},
      // A page size refused answers the size pages keep.
      {"page size 0", VordaInputShellImpl::e_settingPageSize, 0, page},
      {"page size -1", VordaInputShellImpl::e_settingPageSize, -1, page},
      {"page size 33", VordaInputShellImpl::e_settingPageSize, 33, page},
  };
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(shell.SetParameter(row.key, row.value), row.answer);
    EXPECT_EQ(shell.GetPageSize(), page);
    EXPECT_EQ(t_parameters::GetInstance()->GetPageSize(), static_cast<u32>(page));
  }

  EXPECT_EQ(shell.SetParameter(VordaInputShellImpl::e_settingPageSize, 10), 0);
  EXPECT_EQ(shell.GetPageSize(), 10);
  EXPECT_EQ(shell.SetParameter(VordaInputShellImpl::e_settingAssociationLimit, 7), 0);
  EXPECT_EQ(shell.AssociationLimit(), 7);
  EXPECT_EQ(shell.SetParameter(VordaInputShellImpl::e_settingAssociationRounds, 2), 0);
  EXPECT_EQ(shell.AssociationRoundsMax(), 2);
  // Rows whose setter's answer is the key's answer.
  EXPECT_EQ(shell.SetParameter(VordaInputShellImpl::e_settingBigram, 1), shell.SetBigram(true) ? 1 : 0);
  (void)shell.SetParameter(VordaInputShellImpl::e_settingFuzzy, 0x5);
  EXPECT_EQ(t_parameters::GetInstance()->GetFuzzyInfo(), 0x5u);
  (void)shell.SetParameter(VordaInputShellImpl::e_settingEnSort, 2);
  EXPECT_EQ(shell.GetEnSortType(), 2u);

  EXPECT_EQ(shell.SetHardKBEnable(true), 0);
  EXPECT_TRUE(shell.HardKeyboard());
  EXPECT_EQ(shell.SetFloatCandCodeWindowShown(false), 0);
  EXPECT_FALSE(shell.Codes().FloatWindowShown());
  EXPECT_EQ(shell.Codes().FloatMark(), InputCodeBuffer::kNoFloatMark);
  shell.Release();
}

// A save on one thread while the typing thread learns: the user-data lock
// keeps the stores whole (run under the thread sanitizer in CI).
TEST_F(ShellSaveTest, SaveRacingLearningOnAnotherThreadIsOrdered) {
  t_savingShell shell(U(u"/sys"), U(m_userFolder.c_str()));
  ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0);
  CInputManager* manager = shell.GetManager();
  ASSERT_NE(manager, nullptr);
  const std::vector<u8> ids = IdString({PinyinId("ni"), PinyinId("hao")});
  std::atomic<bool> stop{false};
  std::thread saver([&] {
    while (!stop.load()) shell.SaveUserDict();
  });
  for (int i = 0; i < 200; ++i) {
    (void)manager->LearnPyWord(ids.data(), U(u"你好"), e_dictUsrMain, 1, false);
    (void)manager->InputStatisAddWord(2, 0, 1000u + static_cast<unsigned>(i));
  }
  stop.store(true);
  saver.join();
  shell.SaveUserDict();
  EXPECT_TRUE(InUser("inputstatic.dat"));
  shell.Release();
}

}  // namespace

namespace {

TEST_F(ShellSaveTest, ASaveIntoAFullFolderIsLoggedAndTheWordsWaitForTheNext) {
  t_coreLogFolder log;
  ASSERT_TRUE(log.IsValid());
  {
    t_savingShell shell(U(u"/sys"), U(m_userFolder.c_str()));
    ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0);
    CInputManager* manager = shell.GetManager();
    ASSERT_NE(manager, nullptr);
    const std::vector<u8> ids = IdString({PinyinId("zhong"), PinyinId("guo")});
    ASSERT_TRUE(manager->LearnPyWord(ids.data(), U(u"中国"), e_dictUsrMain, 1, false));
    {
      t_faultyFileSystem full;
      full.SetFreeSpace(0);
      const t_fileSystemScope scope(full);
      shell.SaveUserDict();
    }
    EXPECT_NE(manager->GetLastSaveFailures() & CInputManager::e_storeUsrDicts, 0u);
    EXPECT_FALSE(InUser("lumo_usr.bin"));
    EXPECT_NE(log.Text().find("not saved: user dictionaries"), std::string::npos) << log.Text();
    // Nothing learnt was dropped: the next save with room writes it.
    shell.SaveUserDict();
    EXPECT_EQ(manager->GetLastSaveFailures() & CInputManager::e_storeUsrDicts, 0u);
    EXPECT_TRUE(InUser("lumo_usr.bin"));
    shell.Release();
  }
}

}  // namespace

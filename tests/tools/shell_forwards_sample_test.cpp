// The session's forwards over the real core engine and input manager, with a
// data folder written from a small word list: exchange files at paths that
// are not ASCII, a typed candidate's diagnostic text and a word's readings,
// the typing statistics, and an exchange import racing a save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "adapt/single_word_adjust.h"
#include "celldict/cell_dict_registration.h"
#include "celldict/uud_file.h"
#include "dict/py_tree.h"
#include "dict/syllable_table.h"
#include "dict/sys_dict.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

namespace {

u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }
const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }
std::u16string Str(const u16* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }
int Len(const std::u16string& s) { return static_cast<int>(s.size()); }

class ShellForwardsSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    RegisterCellDictionaries();
    t_sampleSources src;
    const struct {
      const char16_t* word;
      std::vector<const char*> readings;
      u64 weight;
    } words[] = {
        {u"你好", {"ni", "hao"}, 9000}, {u"你", {"ni"}, 8000},       {u"好", {"hao"}, 7000},
        {u"中国", {"zhong", "guo"}, 6000}, {u"中", {"zhong"}, 5000}, {u"国", {"guo"}, 4000},
    };
    for (const auto& w : words) {
      t_sampleEntry e;
      e.word = w.word;
      for (const char* r : w.readings) e.pyIds.push_back(Py(r));
      e.weight = w.weight;
      src.totalWeight += w.weight;
      src.entries.push_back(e);
    }
    t_sampleStats stats;
    for (const t_sampleTable& t : SampleTables()) {
      std::vector<u8> bytes;
      std::string why;
      if (t.write(src, bytes, stats, &why) && !bytes.empty()) m_provider.SetFile(t.fileName, std::move(bytes));
    }
    m_userFolder = m_dir.Path16("");
  }
  void TearDown() override {
    t_sysDict::Delete_S();
    t_pyTree::DestroyInstance();
    t_parameters::DestroyInstance();
    t_NoWaitingSimpleLock::ResetAll();
  }

  // An exchange file holding one word.
  static void WriteExchange(const std::u16string& path, const char16_t* word, std::vector<const char16_t*> syllables,
                            int freq) {
    t_UUDWriter w;
    ASSERT_EQ(w.OpenUUD(U(path.c_str())), t_UUDWriter::e_writeOk);
    for (const char16_t* s : syllables) ASSERT_TRUE(w.AddPyStrChinese(U(s)));
    ASSERT_TRUE(w.SetWords(U(word)));
    ASSERT_TRUE(w.SetFreq(freq));
    ASSERT_EQ(w.WriteRecord(), t_UUDWriter::e_writeOk);
    ASSERT_TRUE(w.CloseUUD());
  }
  // The words of an exchange file, in order.
  static std::vector<std::u16string> ReadExchange(const std::string& path8) {
    std::vector<std::u16string> out;
    t_UUDReader r;
    if (r.OpenUUDAndReadHead(path8.c_str()) != t_UUDReader::e_openOk) return out;
    while (r.ReadRecord() == t_UUDReader::e_readRecord) {
      u16 words[32];
      if (r.GetWords(words, 32)) out.push_back(Str(words));
    }
    r.CloseUUD();
    return out;
  }

  t_tempDir m_dir{"vd_shell_fwd"};
  std::u16string m_userFolder;
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
};

TEST_F(ShellForwardsSampleTest, ExchangeFilesLandAtPathsThatAreNotAscii) {
  VordaInputShellImpl shell(U(u"/sys"), U(m_userFolder.c_str()));
  ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0);
  const std::u16string in = m_dir.Path16("导入.uud");
  const std::u16string out = m_dir.Path16("导出.uud");
  ASSERT_FALSE(in.empty());
  WriteExchange(in, u"好国", {u"hao", u"guo"}, 9);
  // The host's path need not end at its length.
  const std::u16string given = in + u"尾巴";
  EXPECT_EQ(shell.MergeUUD2UsrDict(U(given.c_str()), Len(in)), 1);
  EXPECT_GE(shell.ChangeUsrDict2UUD(U(out.c_str()), Len(out)), 1);
  struct stat st;
  ASSERT_EQ(::stat(m_dir.Path("导出.uud").c_str(), &st), 0) << "spelt as UTF-8, not one byte a unit";
  const std::vector<std::u16string> exported = ReadExchange(m_dir.Path("导出.uud"));
  EXPECT_NE(std::find(exported.begin(), exported.end(), u"好国"), exported.end());
  // A path that cannot be spelt is refused, and so is a length of 0.
  const std::u16string lone = m_dir.Path16("") + u"\xD800.uud";
  EXPECT_EQ(shell.ChangeUsrDict2UUD(U(lone.c_str()), Len(lone)), -1);
  EXPECT_EQ(shell.MergeUUD2UsrDict(U(in.c_str()), 0), -1);
  shell.Release();
}

TEST_F(ShellForwardsSampleTest, ATypedCandidateHasItsDiagnosticTextAndItsWordItsReadings) {
  VordaInputShellImpl shell(U(u"/sys"), U(m_userFolder.c_str()));
  ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0);
  (void)shell.SetKeyboardType(KEYBOARD_26KEY);
  for (char16_t c : std::u16string(u"nihao")) (void)shell.Compose(c, c, 0);
  u16 info[CVordaCoreResult::sc_nMinInfoCapacity];
  const int n = shell.GetResultElementInfo(0, info, CVordaCoreResult::sc_nMinInfoCapacity);
  ASSERT_GT(n, 0);
  const std::u16string text = Str(info);
  EXPECT_EQ(text.substr(0, text.find(u'\n')), u"你好");
  EXPECT_NE(text.find(u"词库："), std::u16string::npos);
  EXPECT_EQ(shell.GetResultElementInfo(-1, info, CVordaCoreResult::sc_nMinInfoCapacity), 0);

  u16 readings[16];
  EXPECT_EQ(shell.GetTextPinyin(readings, 16, U(u"你好")), 0);
  EXPECT_EQ(Str(readings), u"ni'hao");
  EXPECT_EQ(shell.GetTextPinyin(readings, 6, U(u"你好")), -1) << "six units and a terminator do not fit";
  shell.Release();
}

// The session registers the detector's query as it opens: the typed
// candidate's diagnostic text says whether the user types character by
// character, as the detector made with the user dictionaries judges.
TEST_F(ShellForwardsSampleTest, DiagnosticTextReadsTheSingleCharacterUserDetector) {
  VordaInputShellImpl shell(U(u"/sys"), U(m_userFolder.c_str()));
  ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0);
  (void)shell.SetKeyboardType(KEYBOARD_26KEY);
  for (char16_t c : std::u16string(u"nihao")) (void)shell.Compose(c, c, 0);
  const t_singleWordAdjust* detector = t_singleWordAdjust::Existing();
  ASSERT_NE(detector, nullptr) << "made with the user dictionaries";
  u16 info[CVordaCoreResult::sc_nMinInfoCapacity];
  ASSERT_GT(shell.GetResultElementInfo(0, info, CVordaCoreResult::sc_nMinInfoCapacity), 0);
  const std::u16string line = detector->IsSingleWordUser() ? u"\n单字用户：是" : u"\n单字用户：否";
  EXPECT_NE(Str(info).find(line), std::u16string::npos) << "no detector line in the diagnostic text";
  shell.Release();
}

TEST_F(ShellForwardsSampleTest, StatisticsReportedAreCounted) {
  VordaInputShellImpl shell(U(u"/sys"), U(m_userFolder.c_str()));
  ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0);
  EXPECT_EQ(shell.InputStatisAddWord(3, 0, 1000), 1);
  EXPECT_EQ(shell.InputStatisAddWord(0, 0, 2000), 0) << "no words";
  int counters[2] = {-1, -1};
  EXPECT_EQ(shell.GetHistoryInputStatis(counters, 2), 1);
  EXPECT_EQ(counters[0], 3);
  EXPECT_EQ(shell.ResetInputStatis(), 1);
  EXPECT_EQ(shell.GetHistoryInputStatis(counters, 2), 1);
  EXPECT_EQ(counters[0], 0);
  shell.Release();
}

// An import on the typing thread while the host saves on another: the
// user-data lock keeps the user dictionary whole (run under the thread
// sanitizer in CI).
TEST_F(ShellForwardsSampleTest, SaveRacingLearningFromAnExchangeFile) {
  VordaInputShellImpl shell(U(u"/sys"), U(m_userFolder.c_str()));
  ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0);
  const std::u16string in = m_dir.Path16("导入.uud");
  WriteExchange(in, u"好国", {u"hao", u"guo"}, 9);
  std::atomic<bool> stop{false};
  std::thread saver([&] {
    while (!stop.load()) shell.SaveUserDict();
  });
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(shell.MergeUUD2UsrDict(U(in.c_str()), Len(in)), 1);
    (void)shell.InputStatisAddWord(2, 0, 1000u + static_cast<unsigned>(i));
  }
  stop.store(true);
  saver.join();
  shell.Release();
}

}  // namespace

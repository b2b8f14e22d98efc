// The input session over the real core engine and input manager: a small
// data folder is written from the word list below by the sample tables'
// writers, pinyin is typed key by key, and the candidate run is read. It
// spans every layer, so it lives with the tools' tests.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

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

// The session with its views in reach.
class t_readableShell : public VordaInputShellImpl {
 public:
  using VordaInputShellImpl::VordaInputShellImpl;
  std::vector<std::u16string> Run() const {
    std::vector<std::u16string> out;
    for (u32 i = 0; i < m_view.candidateRunLength;) {
      const u32 n = m_view.candidateRun[i];
      out.emplace_back(reinterpret_cast<const char16_t*>(m_view.candidateRun + i + 1), n);
      i += n + 1;
    }
    return out;
  }
  u16 CandidateCount() const { return m_view.candidateCount; }
};

class ShellRealEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_user.IsValid());
    t_sampleSources src;
    const struct {
      const char16_t* word;
      std::vector<const char*> readings;
      u64 weight;
    } words[] = {
        {u"你好", {"ni", "hao"}, 9000}, {u"你", {"ni"}, 8000},   {u"泥", {"ni"}, 300},     {u"好", {"hao"}, 7000},
        {u"号", {"hao"}, 2000},         {u"你们", {"ni", "men"}, 5000}, {u"们", {"men"}, 1000},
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
    // Tables the word list cannot make (the English list, strokes, ...)
    // are left out; pinyin input needs the rest.
    t_sampleStats stats;
    for (const t_sampleTable& t : SampleTables()) {
      std::vector<u8> bytes;
      std::string why;
      if (t.write(src, bytes, stats, &why) && !bytes.empty()) m_provider.SetFile(t.fileName, std::move(bytes));
    }
  }
  void TearDown() override {
    t_sysDict::Delete_S();
    t_pyTree::DestroyInstance();
    t_NoWaitingSimpleLock::ResetAll();
  }

  t_tempDir m_user{"vd_shell_real"};
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
};

TEST_F(ShellRealEngineTest, PinyinTypedKeyByKeyGivesItsWordsInTheRun) {
  const std::u16string user = m_user.Path16("");
  t_readableShell shell(reinterpret_cast<const u16*>(u"/sys"), reinterpret_cast<const u16*>(user.c_str()));
  ASSERT_EQ(shell.SetInputType(INPUT_PINYIN), 0) << "pinyin input loads over the written folder";
  ASSERT_EQ(shell.SetKeyboardType(KEYBOARD_26KEY), 0);

  int flags = 0;
  for (char16_t c : std::u16string(u"nihao")) flags = shell.Compose(c, c, 0);
  EXPECT_EQ(flags & 0x47, 0x47);
  const std::vector<std::u16string> run = shell.Run();
  ASSERT_FALSE(run.empty());
  EXPECT_EQ(run[0], u"你好");
  EXPECT_EQ(shell.CandidateCount(), run.size());

  // A backspace converts the shorter input again.
  for (int i = 0; i < 3; ++i) (void)shell.Compose(VordaInputShellImpl::e_keyBackspace, 0u, 0u);
  const std::vector<std::u16string> ni = shell.Run();
  ASSERT_FALSE(ni.empty());
  EXPECT_EQ(ni[0], u"你");
  shell.Release();
}

}  // namespace

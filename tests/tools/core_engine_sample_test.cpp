// The core engine with its own input manager over the sample data: pinyin
// activates, typed pinyin converts into pages, the calculator road and the
// type without conversion, and no reader hold survives a conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core_engine.h"
#include "engine/result_page.h"
#include "runtime/comp_info.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "tests/tools/sample_adjust_fixture.h"

namespace {

using t_lock = t_NoWaitingSimpleLock;
using n_sampleAdjustTest::SampleFiles;

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

std::vector<std::u16string> Words(CVordaCoreResult& page) {
  std::vector<std::u16string> out;
  for (int i = 0; i < page.Count(); ++i) {
    const CVordaCoreResultElement* e = page.Element(i);
    out.push_back(e && e->Word() ? std::u16string(reinterpret_cast<const char16_t*>(e->Word())) : u"");
  }
  return out;
}

bool NoReaderHold() {
  for (const t_lock* l : {&t_lock::ms_CmRWLock, &t_lock::ms_ExRWLock, &t_lock::ms_ExtRWLock})
    if (l->GetMode() == t_lock::e_modeReader) return false;
  return true;
}

class CoreEngineSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* files = SampleFiles();
    if (!files) GTEST_SKIP() << "rime-data-pinyin-simp or rime-data-emoji is not installed";
    ASSERT_TRUE(m_usr.IsValid());
    for (const auto& [name, bytes] : *files) m_provider.SetFile(name.c_str(), bytes);
    const std::u16string usr = m_usr.Path16("");
    m_pEngine = new CVordaCoreEngine(U(u"/sys"), reinterpret_cast<const u16*>(usr.c_str()));
    (void)m_comp.ResetAll();
  }
  void TearDown() override {
    delete m_pEngine;
    t_lock::ResetAll();
  }
  t_tempDir m_usr{"vd_core_sample"};
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
  CVordaCoreEngine* m_pEngine = nullptr;
  CVordaCoreResult m_page;
  t_compInfo m_comp;
};

TEST_F(CoreEngineSampleTest, PinyinConvertsAndPages) {
  ASSERT_TRUE(m_pEngine->Active(INPUT_PINYIN));
  m_pEngine->SetKeyboardType(KEYBOARD_26KEY);
  EXPECT_EQ(m_pEngine->SetPageSize(8), 8);
  u16 version[128];
  ASSERT_GT(m_pEngine->Version(version, 128), 0);
  EXPECT_NE(std::u16string(reinterpret_cast<const char16_t*>(version)).find(u"词库版本：60\n"), std::u16string::npos);

  // A writer holds the extension dictionary throughout.
  t_lock::t_hold writer = t_lock::ms_ExtRWLock.TryTake(t_lock::e_modeWriter);
  ASSERT_TRUE(writer.IsHeld());
  ASSERT_TRUE(m_pEngine->Convert(U(u"nihao"), m_page, m_comp));
  ASSERT_GT(m_page.Count(), 0);
  const std::vector<std::u16string> first = Words(m_page);
  EXPECT_EQ(first[0], u"你好");
  EXPECT_TRUE(NoReaderHold());
  EXPECT_EQ(t_lock::ms_ExtRWLock.GetMode(), t_lock::e_modeWriter);

  ASSERT_TRUE(m_pEngine->HasNextPage());
  ASSERT_TRUE(m_pEngine->PageDown(m_page));
  EXPECT_NE(Words(m_page), first);
  while (m_pEngine->PageDown(m_page)) {
  }
  const u32 lastStart = t_parameters::GetInstance()->GetPageStart();
  EXPECT_EQ(m_page.Count(), 0) << "a failed page-down leaves an empty page";
  ASSERT_TRUE(m_pEngine->PageUp(m_page));
  EXPECT_EQ(t_parameters::GetInstance()->GetPageStart() + 8, lastStart) << "back to the page before the last";
  EXPECT_GT(m_page.Count(), 0);
  EXPECT_TRUE(NoReaderHold());

  EXPECT_TRUE(m_pEngine->SingleFilter(m_page));
  EXPECT_GT(m_page.Count(), 0);
  for (const std::u16string& w : Words(m_page)) EXPECT_EQ(w.size(), 1u) << "single characters only";
  EXPECT_TRUE(writer.Release());
}

TEST_F(CoreEngineSampleTest, CalculatorAndNoConversion) {
  ASSERT_TRUE(m_pEngine->Active(INPUT_PINYIN_CALC));
  m_comp.SetCalcular(true);
  ASSERT_TRUE(m_pEngine->Convert(U(u"12*3"), m_page, m_comp));
  EXPECT_EQ(Words(m_page), (std::vector<std::u16string>{u"12*3", u"36", u"12*3=36"}));
  EXPECT_FALSE(t_lock::ms_CmRWLock.IsHeld() || t_lock::ms_ExRWLock.IsHeld() || t_lock::ms_ExtRWLock.IsHeld());

  EXPECT_FALSE(m_pEngine->Active(INPUT_NONE));
  EXPECT_TRUE(m_pEngine->Convert(U(u"nihao"), m_page, m_comp));
  EXPECT_EQ(m_page.Count(), 0);
  EXPECT_FALSE(m_pEngine->PageDown(m_page));
}

}  // namespace

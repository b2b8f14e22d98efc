#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "convert/py_ct_interface.h"
#include "dict/sys_dict.h"
#include "runtime/parameters.h"
#include "testsupport/conversion_rig.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"

namespace {

// Candidates looked at for the expected word.
constexpr size_t c_nFirstCands = 5;

class t_conversionSampleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    struct stat st;
    if (stat(c_szPinyinSimpDictPath, &st) != 0) return;
    ms_provider = new t_memoryDictProvider();
    if (!ServeSampleData(*ms_provider, "build/data", 20)) return;
    ms_rig = new t_conversionRig();
    std::string error;
    if (!ms_rig->Open(*ms_provider, &error)) {
      delete ms_rig;
      ms_rig = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete ms_rig;
    ms_rig = nullptr;
    t_sysDict::Delete_S();
    delete ms_provider;
    ms_provider = nullptr;
    t_parameters::DestroyInstance();
  }
  void SetUp() override {
    if (!ms_rig) GTEST_SKIP() << "rime-data-pinyin-simp is not installed";
    ms_rig->SetPageSize(10);
  }

  static t_memoryDictProvider* ms_provider;
  static t_conversionRig* ms_rig;
};
t_memoryDictProvider* t_conversionSampleTest::ms_provider = nullptr;
t_conversionRig* t_conversionSampleTest::ms_rig = nullptr;

// Typed letter by letter, as a keyboard sends it, with a backspace and the
// letter again in the middle: the last page holds the expected word.
TEST_F(t_conversionSampleTest, TypedLinesGiveTheirWordAmongTheFirstCandidates) {
  const struct {
    const char16_t* typed;
    const char16_t* expected;
  } rows[] = {
      {u"nihao", u"你好"},
      {u"women", u"我们"},
      {u"zhongguo", u"中国"},
      {u"womenyiqiqukankan", u"我们一起去看看"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(EncodeUtf8(r.typed)));
    const std::u16string typed = r.typed;
    std::vector<std::u16string> page;
    for (size_t n = 1; n <= typed.size(); ++n) {
      page = ms_rig->Type(typed.substr(0, n));
      EXPECT_FALSE(page.empty());
      if (n == typed.size() / 2) {
        (void)ms_rig->Type(typed.substr(0, n - 1));  // a backspace
        page = ms_rig->Type(typed.substr(0, n));
      }
    }
    const auto end = page.begin() + static_cast<long>(std::min(page.size(), c_nFirstCands));
    EXPECT_NE(std::find(page.begin(), end, std::u16string(r.expected)), end);
  }
}

TEST_F(t_conversionSampleTest, PagesForwardAndBackRepeatNoWordAndLoseNone) {
  for (const char16_t* typed : {u"nihao", u"shi", u"zhongguo"}) {
    SCOPED_TRACE(std::string(EncodeUtf8(typed)));
    const std::vector<std::u16string> p1 = ms_rig->Type(typed);
    ASSERT_EQ(p1.size(), 10u);
    ASSERT_TRUE(ms_rig->HaveNextPage());
    const std::vector<std::u16string> p2 = ms_rig->NextPage();
    ASSERT_FALSE(p2.empty());
    std::set<std::u16string> seen(p1.begin(), p1.end());
    for (const std::u16string& w : p2) EXPECT_TRUE(seen.insert(w).second) << EncodeUtf8(w) << " shown twice";
    EXPECT_EQ(ms_rig->PrevPage(), p1);
    EXPECT_EQ(ms_rig->NextPage(), p2);
  }
}

// The whole sentence goes first when no typed number covers the input; with
// the single filter on it stays out, as every longer word does.
TEST_F(t_conversionSampleTest, SentenceFirstAndSingleFilter) {
  const std::vector<std::u16string> page = ms_rig->Type(u"womenyiqiqukankan");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[0], u"我们一起去看看");
  ms_rig->Interface().GetLoader()->SetSingleFilter(true);
  const std::vector<std::u16string> single = ms_rig->FirstPage();
  EXPECT_FALSE(single.empty());
  for (const std::u16string& w : single) EXPECT_EQ(w.size(), 1u) << EncodeUtf8(w);
  ms_rig->Interface().GetLoader()->SetSingleFilter(false);
}

// An input the network makes nothing of gives an empty page without a next
// page, and the cloud request of the earlier input is not kept.
TEST_F(t_conversionSampleTest, EmptyInputGivesAnEmptyPageAndNoRequest) {
  (void)ms_rig->Type(u"nihao");
  EXPECT_TRUE(ms_rig->Type(u"").empty());
  EXPECT_FALSE(ms_rig->HaveNextPage());
  const u8* req = ms_rig->Interface().GetCloudParam();
  EXPECT_TRUE(std::all_of(req, req + t_pyCtInterface::sc_nCloudRequestBytes, [](u8 b) { return b == 0; }));
}

}  // namespace

#include <gtest/gtest.h>

#include "adapt/asso_trigger.h"
#include "adapt/context_aware_adjust.h"
#include "adapt/ct_adapt_services.h"

#include <vector>

#include "adapt/cloud_input_layout.h"
#include "runtime/parameters.h"
#include "tests/adapt/ca_fixture.h"
#include "testsupport/cloud_request_decoder.h"

namespace {

// Every service is offered, and without the process-wide objects each
// answers "nothing" rather than a made-up result.
TEST(CtAdaptServicesTest, EveryServiceIsOfferedAndAnswersNothingWithoutItsObject) {
  t_contextAwareAdjust::Delete();
  t_ctAdaptServicesImpl impl;
  const t_ctAdaptServices s = impl.Services();
  EXPECT_TRUE(s.cloud && s.context && s.tactic && s.trigger && s.singleWord);
  const u16 ids[] = {2, 1};
  const u16 word[] = {2, u'我', 0};
  EXPECT_LT(s.context->CalculateID(ids, word), 0);
  u16 preIds[25] = {};
  u16 preText[25] = {1};
  s.context->GetPreContext(preIds, preText);
  EXPECT_EQ(preText[0], 0);
  u32 time = 0;
  int avg = 0, max = 0;
  EXPECT_FALSE(s.context->GetTimeAvgMaxFreq(time, avg, max));
  t_ctTriggerWord words[5];
  EXPECT_EQ(s.trigger->GetTriggerAssoWords(words, 5), 0);
  t_assoTrigger::DestroyIns();
  // No settings, no input: nothing to send and nothing marked.
  u8 req[8] = {};
  EXPECT_FALSE(s.cloud->MarkInformationOnly(req, 8));
}

class CtAdaptRecentWordsTest : public n_caTest::t_caFixture {};

std::vector<u8> Le16s(std::initializer_list<unsigned> units) {
  std::vector<u8> b;
  for (unsigned u : units) {
    b.push_back(static_cast<u8>(u));
    b.push_back(static_cast<u8>(u >> 8));
  }
  return b;
}

// The request's recent-word items are the adjuster's words as they stand
// when the request is made: with three words held, the one before the
// newest.
TEST_F(CtAdaptRecentWordsTest, TheRequestCarriesTheAdjustersRecentWords) {
  using namespace n_caTest;
  using namespace n_cloudRequestLayout;
  t_parameters* p = t_parameters::GetInstance();
  p->SetKeyboardType(KEYBOARD_26KEY);
  p->SetInputType(INPUT_PINYIN);
  ASSERT_EQ(p->SetInputStr(u"ni"), 1);
  p->SetPynetNodeCount(2);
  ASSERT_TRUE(Commit(W(u"我们", {"wo", "men"})));
  ASSERT_TRUE(Commit(W(u"你好", {"ni", "hao"})));
  t_ctAdaptServicesImpl impl;
  const t_ctAdaptServices s = impl.Services();
  const u16 py[] = {2, Py("hao")};
  const u16 text[] = {1, u'好'};
  ASSERT_EQ(s.cloud->SetAboveContextOfCloud(reinterpret_cast<const u8*>(py), text, 2), 1);
  struct t_row {
    const char* name;
    const t_w* next;  // committed before the request, or null
    bool items;
    std::vector<u8> ol, vl;
  };
  const t_w third = W(u"中国", {"zhong", "guo"});
  const t_row rows[] = {
      {"two words: the row past them goes out empty", nullptr, true, Le16s({0}), Le16s({0})},
      {"three words: the one before the newest", &third, true, Le16s({4, Py("ni"), Py("hao")}),
       Le16s({4, u'你', u'好'})},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.next) {
      ASSERT_TRUE(Commit(*r.next));
    }
    const u32 L = s.cloud->CalcSerializedLength();
    ASSERT_GT(L, 0u);
    std::vector<u8> buf(c_nRequestBufferBytes, 0);
    ASSERT_EQ(s.cloud->SerializeTo(buf.data(), static_cast<int>(L), false), 1);
    buf.resize(L);
    t_decodedCloudRequest d;
    ASSERT_EQ(DecodeCloudRequest(buf.data(), buf.size(), d), e_requestAccepted);
    const t_cloudRequestItem* ol = nullptr;
    const t_cloudRequestItem* vl = nullptr;
    for (const t_cloudRequestItem& it : d.m_items) {
      if (it.m_sTag == c_szTagRecentIds) ol = &it;
      if (it.m_sTag == c_szTagRecentText) vl = &it;
    }
    ASSERT_EQ(ol != nullptr, r.items);
    ASSERT_EQ(vl != nullptr, r.items);
    EXPECT_EQ(ol->m_data, r.ol);
    EXPECT_EQ(vl->m_data, r.vl);
  }
}

}  // namespace

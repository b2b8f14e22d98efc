#include <gtest/gtest.h>

#include "adapt/asso_trigger.h"
#include "adapt/context_aware_adjust.h"
#include "adapt/ct_adapt_services.h"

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

}  // namespace

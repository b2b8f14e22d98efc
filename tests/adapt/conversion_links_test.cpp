// What the adapt layer plugs into the conversion: the association tactic in
// the form the conversion interface owns, and the context adjuster's store
// of the special context, registered while the adjuster exists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adapt/context_aware_adjust.h"
#include "adapt/legend_tactic_link.h"
#include "convert/cand_context_seam.h"
#include "convert/entry_loader.h"

namespace {

TEST(t_conversionLinksTest, TacticLinkForwardsTheCounts) {
  std::unique_ptr<i_legendTactic> tactic = MakeLegendTactic();
  ASSERT_NE(tactic, nullptr);
  auto& link = static_cast<t_legendTacticLink&>(*tactic);
  tactic->InitWordNumAndAssocNum(5, 2);
  tactic->UpdateWordNumAndAssocNum(1, 1);
  EXPECT_EQ(link.Tactic().GetWordNum(), 6u);
  EXPECT_EQ(link.Tactic().GetAssocNum(), 3u);
  // Without its dictionary nothing is saved or cleared.
  EXPECT_EQ(tactic->SaveLegendDict(), 0);
  EXPECT_EQ(tactic->ClearLegendUsrDict(), 0);
  EXPECT_EQ(tactic->IsHitLastLegend(nullptr, nullptr), 0);
}

TEST(t_conversionLinksTest, SpecialContextReachesTheAdjusterWhileItExists) {
  using t_ca = t_contextAwareAdjust;
  t_ca::Delete();
  EXPECT_EQ(SpecialContextSink(), nullptr);
  ASSERT_NE(t_ca::Instance(true), nullptr);
  EXPECT_NE(SpecialContextSink(), nullptr);
  t_entryLoader::SetSpecialCA("_FC_");
  EXPECT_TRUE(t_ca::IsSpecialText("_FC_"));
  // A text past the store is cut at its last byte but one.
  const std::string longText(3000, 'x');
  t_entryLoader::SetSpecialCA(longText.c_str());
  EXPECT_EQ(std::strlen(t_ca::SPECIAL_INPUT), static_cast<size_t>(t_ca::sc_nSpecialBytes - 1));
  t_entryLoader::SetSpecialCA("");
  EXPECT_FALSE(t_ca::IsSpecialText("_FC_"));
  t_ca::Delete();
  EXPECT_EQ(SpecialContextSink(), nullptr);
  t_entryLoader::SetSpecialCA("_NUM_");  // no adjuster: dropped
  EXPECT_FALSE(t_ca::IsSpecialText("_NUM_"));
}

}  // namespace

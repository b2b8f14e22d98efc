// What the adapt layer plugs into the conversion: the context adjuster's
// store of the special context, registered while the adjuster exists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adapt/context_aware_adjust.h"
#include "convert/cand_context_seam.h"
#include "convert/entry_loader.h"

namespace {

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

#include "runtime/save_report.h"

#include <gtest/gtest.h>

namespace {

using r = t_saveReport;

TEST(SaveReport, OnlyAStoreThatHadSomethingToWriteAndDidNotFails) {
  const struct {
    r::e_saveResult result;
    bool failure;
  } rows[] = {
      {r::e_saveDone, false},   {r::e_saveNothing, false}, {r::e_saveBusy, true},   {r::e_saveNoPath, true},
      {r::e_saveKept, true},    {r::e_saveNoImage, true},  {r::e_saveFailed, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.result));
    EXPECT_EQ(r::IsFailure(row.result), row.failure);
  }
}

// A save of several files: its first failure, else done when any file was
// written, else nothing.
TEST(SaveReport, FoldingKeepsTheFirstFailureThenAnyWrite) {
  const struct {
    const char* name;
    r::e_saveResult first, second, folded;
  } rows[] = {
      {"nothing and nothing", r::e_saveNothing, r::e_saveNothing, r::e_saveNothing},
      {"nothing then done", r::e_saveNothing, r::e_saveDone, r::e_saveDone},
      {"done then nothing", r::e_saveDone, r::e_saveNothing, r::e_saveDone},
      {"done then failed", r::e_saveDone, r::e_saveFailed, r::e_saveFailed},
      {"failed then done", r::e_saveFailed, r::e_saveDone, r::e_saveFailed},
      {"busy then failed", r::e_saveBusy, r::e_saveFailed, r::e_saveBusy},
      {"nothing then kept", r::e_saveNothing, r::e_saveKept, r::e_saveKept},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(r::Fold(row.first, row.second), row.folded);
  }
}

}  // namespace

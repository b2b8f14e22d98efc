// Writer of instant-message records as the app pushes them
// (adapt/instant_msg_layout.h), every length open to override so that tests
// can damage one field at a time.
#pragma once

#include <string>
#include <vector>

#include "adapt/instant_msg_layout.h"
#include "runtime/types.h"

struct t_imRecord {
  std::u16string text;  // field 1
  std::u16string key;
  u16 type = e_imTriggerBoth;
  u16 startYear = 2026, startMonthDay = 101;
  u16 endYear = 2026, endMonthDay = 1231;
  std::u16string content = u"abcdef";
  // Lengths as written; -1 writes the true one.
  int count = -1;  // N
  int typeLen = -1;
  int startLen = -1;
  int endLen = -1;
};

// The units of the record, N first.
std::vector<u16> BuildInstantMsgRecord(const t_imRecord& r);

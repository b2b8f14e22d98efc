// Fuzz target of the instant-message store: the input is cut into unit
// arrays of any content and length (each preceded by a byte of flags), pushed
// or withdrawn, and every key met is then queried. A push is accepted exactly
// when its record checks out, and a query never answers from a record that
// does not.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "adapt/instant_msg.h"
#include "dict/dict_folder_path.h"
#include "runtime/wall_clock.h"

namespace {

using namespace n_instantMsgLayout;

volatile int g_sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  t_localTime today;
  today.year = 2026, today.month = 6, today.day = 15;
  t_fakeWallClock clock(today);
  t_wallClockScope clockScope(clock);
  t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;  // saves fail at once: no file is written
  t_InstantMsg* im = t_InstantMsg::GetInstance();
  if (!im) return 0;
  std::vector<std::vector<u16>> keys;
  size_t at = 0;
  while (at + 2 <= size) {
    const u8 flags = data[at];
    const size_t units = data[at + 1] % 48;
    at += 2;
    std::vector<u16> record;
    for (size_t i = 0; i < units && at + 2 <= size; ++i, at += 2)
      record.push_back(static_cast<u16>(data[at] | (data[at + 1] << 8)));
    // Small lengths and a usable N, now and then, keep records near the layout.
    if ((flags & 0x10) && !record.empty()) record[0] = static_cast<u16>(record.size() - 1);
    const bool add = (flags & 1) != 0;
    const bool valid = t_InstantMsg::checkInstantMsgValid(record.data(), static_cast<int>(record.size())) ==
                       t_InstantMsg::e_accepted;
    const int r = im->SetInstantMsg(record.empty() ? nullptr : record.data(), static_cast<int>(record.size()), add,
                                    (flags & 2) != 0);
    if (add && r != 0 && !valid) __builtin_trap();
    if (add && valid && r == 0 && im->GetRefusal() != t_InstantMsg::e_refusedNoMemory) __builtin_trap();
    if (r != 0 && record.size() > 2) {
      const int k = record[c_nOffTextLen] & c_nLengthMask;
      if (KeyLenOffset(k) < static_cast<int>(record.size())) {
        const int m = record[KeyLenOffset(k)] & c_nLengthMask;
        if (KeyOffset(k) + m <= static_cast<int>(record.size())) {
          std::vector<u16> key(record.begin() + KeyOffset(k), record.begin() + KeyOffset(k) + m);
          key.push_back(0);
          keys.push_back(key);
        }
      }
    }
    (void)im->SetInstantMsgOn((flags & 4) == 0);
    if (flags & 8) {
      today.day = 1 + flags % 28;
      clock.Set(today);
    }
  }
  for (const std::vector<u16>& key : keys) {
    u16 out[40];
    const int c = im->GetInstantMsgForCand(key.data(), out, static_cast<int>(sizeof(out)));
    if (c == 0 && out[0] != 2 * c_nCandContentUnits) __builtin_trap();
    g_sink = g_sink + c + im->GetInstantMsgForSelect(key.data()) + im->getKeyTrigerType(key.data()) +
             im->CheckKeyExists(key.data(), e_imTriggerSelect) + im->getInstantMessage(key.data(), 2, out, 6);
  }
  (void)im->SaveInstantMsgDict();
  t_InstantMsg::DestroyInstance();
  return 0;
}

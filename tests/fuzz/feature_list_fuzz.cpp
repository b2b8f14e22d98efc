// Reads arbitrary bytes, or a valid feature list damaged by the input, as
// lumo_fw_lt.bin, then commits, reports, queries and saves. The matcher must
// answer a named reason, hold no more entries than the list names, and find
// every listed word it entered.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/profile_fuzz_common.h"
#include "testsupport/usr_profile_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace n_profileFuzz;
  static const std::vector<u8> good = [] {
    t_featureListDesc d;
    d.charMask = 0x2A2A;
    d.entryHeader = 6;
    d.entries = {{u"木本", 3}, {u"人", -2}, {u"十木人", 10}};
    return WriteFeatureListFile(d);
  }();
  (void)Dir();
  Put("lumo_fw_lt.bin", Damage(good, data, size));
  t_usrArchives::DestroyInstance();
  t_usrArchives* profile = t_usrArchives::GetInstance();
  if (!profile) return 0;
  t_contentMatcher* m = profile->IdentityInfo().GetMatcher(e_featureMatch0);
  if (!m) __builtin_trap();
  const t_contentMatcher::e_refusal why = m->GetRefusal();
  const bool taken = why == t_contentMatcher::e_accepted || why == t_contentMatcher::e_cutEntryPastEnd;
  if (!taken && (m->EntryCount() != 0 || m->MapCount() != 0)) __builtin_trap();
  if (m->EntryCount() > m->GetHeaderField(n_featureListLayout::e_fieldEntryCount)) __builtin_trap();
  u16 w[256];
  for (u32 i = 0; i < m->EntryCount() && i < 64; ++i) {
    if (!m->GetWord(i, w, 256)) __builtin_trap();
    bool whole = w[0] != 0;
    for (int k = 0; k < m->GetWordLength(i); ++k) whole = whole && w[k] != 0;
    if (whole && !m->IsMatch(w)) __builtin_trap();
  }
  t_inputStatistics stats;
  (void)stats.SetFolder();
  CommitReportQuerySave(stats, static_cast<u32>(size) * 131u + data[0], (data[0] & 4) != 0);
  return 0;
}

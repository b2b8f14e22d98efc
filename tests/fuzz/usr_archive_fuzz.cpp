// Reads arbitrary bytes, or a valid user archive damaged by the input, as
// lumo_ua.bin, then commits, reports, queries and saves. A refused file must
// be kept aside; an archive that was read must save and read back whole.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/profile_fuzz_common.h"
#include "testsupport/usr_profile_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace n_profileFuzz;
  static const std::vector<u8> good = [] {
    t_usrArchiveDesc d;
    d.records = {{"first", {1, 2, 3}}, {"second", std::vector<u8>(40, 0xAB)}, {"", {}}};
    return WriteUsrArchiveFile(d);
  }();
  t_tempDir& dir = Dir();
  Put("lumo_ua.bin", Damage(good, data, size));
  t_usrArchives::DestroyInstance();
  t_usrArchives* profile = t_usrArchives::GetInstance();
  if (!profile) return 0;
  const t_dataFileHandler& h = profile->FileHandler();
  const t_dataFileHandler::e_refusal why = h.GetRefusal();
  const bool aside = dir.Exists("lumo_ua.bin.bad");
  const bool kept = why == t_dataFileHandler::e_accepted || why == t_dataFileHandler::e_refusedNoMemory ||
                    why == t_dataFileHandler::e_refusedUnreadable || why == t_dataFileHandler::e_refusedNoBlock;
  if (kept == aside) __builtin_trap();
  if (why != t_dataFileHandler::e_accepted && h.GetRecordCount() != 0) __builtin_trap();
  for (u32 i = 0; i < h.GetRecordCount(); ++i)
    if (h.GetRecord(i)->m_szName[n_usrArchiveLayout::c_nNameSize - 1] != 0) __builtin_trap();
  t_inputStatistics stats;
  (void)stats.SetFolder();
  CommitReportQuerySave(stats, static_cast<u32>(size) * 977u + data[0], (data[0] & 4) != 0);
  return 0;
}

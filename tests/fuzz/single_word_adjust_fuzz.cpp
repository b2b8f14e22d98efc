// Drives the single-character users' object with a script read from the
// input: counted words of any shape, seeded counts, commits through the
// context adjuster (which hand the splices over for learning), undo, the
// splice flags and the three matchers over candidates of any length. The
// splices must stay inside their buffers and the counts inside their range.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "adapt/context_aware_adjust.h"
#include "adapt/single_word_adjust.h"
#include "dict/dict_folder_path.h"
#include "dict/sys_dict.h"
#include "runtime/file_system.h"
#include "runtime/input_info.h"
#include "runtime/parameters.h"
#include "testsupport/adjust_script.h"
#include "testsupport/dict_folders.h"
#include "testsupport/fast_file_system.h"
#include "testsupport/temp_dir.h"

namespace {

[[noreturn]] void Trap() { __builtin_trap(); }

// The entry only borrows the buffers of word and ids, so both vectors are filled completely before
// their addresses are taken and live until the matcher has returned.
void Match(t_singleWordAdjust& sw, t_adjustScript& s) {
  const int chars = 1 + s.Byte() % 80;
  // Half of the entries have as many syllables as characters; the others draw the two counts
  // separately, so the matchers also meet readings that disagree with the word.
  const int pyCount = (s.Byte() & 1) ? chars : 1 + s.Byte() % 80;
  std::vector<u16> word(static_cast<size_t>(chars));
  for (u16& u : word) u = static_cast<u16>(0x4E00 + s.Byte());
  // The reading starts with its length in bytes, low byte first, then two bytes per id: 80
  // syllables give 0xA0, 0x00 and 160 bytes of ids.
  std::vector<u8> ids{static_cast<u8>((2 * pyCount) & 0xFF), static_cast<u8>((2 * pyCount) >> 8)};
  for (int i = 0; i < pyCount; ++i) {
    const u16 id = s.Id();
    ids.push_back(static_cast<u8>(id & 0xFF));
    ids.push_back(static_cast<u8>(id >> 8));
  }
  t_candEntry e;
  e.m_pWord = word.data();
  e.m_nWordBytes = 2 * chars;
  e.m_pPyIds = ids.data();
  e.m_eDictType = (s.Byte() & 1) ? e_dictSys : e_dictUsrMain;
  // The shift brings in negative frequencies: a unit of 0 becomes -1000.
  e.m_nUsrFreq = static_cast<i32>(s.Unit()) - 1000;
  e.m_aSingleInfo[n_caRecords::c_nSingleInfoMark] = s.Byte() & 1;
  // Keys are taken from both ends of the range, where adding a bonus could run past a limit.
  n_caRecords::SetOrderKey(e, (s.Byte() & 1) ? n_caRecords::c_nOrderKeyMax - s.Unit() : s.Unit());
  const i16 bonus = static_cast<i16>(s.Unit());
  const bool strong = s.Byte() & 1;
  int r = 0;
  switch (s.Byte() % 3) {
    case 0: r = sw.ToMatchUsrBigram(&e, 0, bonus, strong); break;
    case 1: r = sw.ToMatchSingleCaBigram(&e, 0, bonus, strong); break;
    case 2: r = sw.ToMatchSysDict(&e, 0, bonus, strong); break;
  }
  if (r != 0 && r != 1) Trap();
  // A matcher that reports a match must also have marked the entry as scored.
  if (r == 1 && e.m_uCaUsrScored != 1) Trap();
}

void Count(t_singleWordAdjust& sw, t_adjustScript& s) {
  const int count = s.Byte() % 30;
  const int pyCount = (s.Byte() & 1) ? count : s.Byte() % 30;
  // The two headers count differently: the ids give bytes, the word gives units. Three of each
  // make 6 here and 3 below; a count of zero leaves just the header.
  std::vector<u16> ids{static_cast<u16>(2 * pyCount)};
  for (int i = 0; i < pyCount; ++i) ids.push_back(s.Id());
  std::vector<u16> word{static_cast<u16>(count)};
  for (int i = 0; i < count; ++i) word.push_back(static_cast<u16>(0x4E00 + s.Byte()));
  const int n = 1 + s.Byte() % 16;
  // Repeating the same word moves the counts further than one call per script step would.
  for (int i = 0; i < n; ++i) (void)sw.UpDateSingleWordInfo(ids.data(), word.data());
}

void Check(const t_singleWordAdjust& sw) {
  if (sw.GetSingleCount() < 0 || static_cast<float>(sw.GetSingleCount()) > sw.GetTotalWordLearnNum()) Trap();
  const float rate = sw.GetSingleWordRateInWin();
  // Written as a negated range so that NaN traps too; the small excess over 1 leaves room for
  // float rounding.
  if (!(rate >= 0.0f && rate <= 1.0001f)) Trap();
  if (sw.GetSinglweWordRateTotal() < 0.0f || sw.GetSinglweWordRateTotal() > 1.0f) Trap();
}

}  // namespace

// The objects are built on the first input and kept, so counts and learnt words carry over and a
// trap can depend on earlier inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_tempDir* dir = new t_tempDir("vd_sw_fuzz");
  static t_fastFileSystem fs;
  static t_contextAwareAdjust* ca = [] {
    SetFileSystem(&fs);
    // The system dictionary exists before anything asks for its tree, as in
    // the engine (making it drops a tree made earlier).
    if (!t_sysDict::Instance()) Trap();
    SetDictFolder(t_DictFolderPath::ms_szUsrDictFolderPath, dir->Folder());
    SetDictFolder(t_DictFolderPath::ms_szSysDictFolderPath, dir->Folder());
    t_contextAwareAdjust* p = t_contextAwareAdjust::Instance(true);
    if (!p || !p->SetContextAware(true)) Trap();
    if (!t_singleWordAdjust::Instance()) Trap();
    (void)p->LoadUsrBigramDict();
    return p;
  }();
  t_singleWordAdjust& sw = *t_singleWordAdjust::Instance();
  t_adjustScript s(data, size);
  for (int op = 0; op < 64 && s.More(); ++op) {
    switch (s.Byte() % 9) {
      case 0: case 1: case 2: LearnFromScript(*ca, s); break;
      case 3: (void)ca->RestoreUsrBigramDict(); break;
      case 4: Match(sw, s); break;
      case 5: Count(sw, s); break;
      // The byte fills the top eight bits: a 1 there adds 16777216, from where float no longer
      // holds every integer, and Check compares in float.
      case 6: sw.InitInfoOfSingleWordUser(s.Unit() | (static_cast<u32>(s.Byte()) << 24), s.Unit()); break;
      case 7: sw.GetSpliceInfo(); break;
      case 8: (void)sw.RestoreUsrBigrramForSingleWordSingle(); break;
    }
    // Checking after every step stops the run at the operation that broke a bound.
    Check(sw);
    if (!AdjusterInBounds(*ca)) Trap();
  }
  return 0;
}

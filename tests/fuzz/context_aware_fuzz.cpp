// Drives the context adjuster with a script read from the input: learnings
// in any mode with any lengths, ids and null strings, host contexts, undo,
// and both re-scoring cascades over generated candidate records. The
// adjuster's records must stay inside their tables whatever arrives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "adapt/context_aware_adjust.h"
#include "dict/dict_folder_path.h"
#include "runtime/file_system.h"
#include "runtime/input_info.h"
#include "runtime/parameters.h"
#include "testsupport/adjust_script.h"
#include "testsupport/dict_folders.h"
#include "testsupport/fast_file_system.h"
#include "testsupport/temp_dir.h"

namespace {

[[noreturn]] void Trap() { __builtin_trap(); }

// Builds one candidate from script bytes and runs it through the system or the user cascade. The
// answer has to be -1 or 1 to 7, and the time count may not pass its quota.
void Rescore(t_contextAwareAdjust& ca, t_adjustScript& s, bool sys) {
  const int chars = 1 + s.Byte() % 12;
  // About half the scripts give as many pinyin ids as characters; the others draw the two counts
  // apart, so that word and pinyin can disagree, say 3 characters with 7 ids.
  const int pyCount = (s.Byte() & 1) ? chars : 1 + s.Byte() % 12;
  std::vector<u16> word(static_cast<size_t>(chars));
  for (u16& u : word) u = static_cast<u16>(0x4E00 + s.Byte());
  // The list opens with its byte length, low byte first. At most 12 ids make 24 bytes, so the high
  // byte can be a plain 0.
  std::vector<u8> ids{static_cast<u8>(2 * pyCount), 0};
  for (int i = 0; i < pyCount; ++i) {
    const u16 id = s.Id();
    ids.push_back(static_cast<u8>(id & 0xFF));
    ids.push_back(static_cast<u8>(id >> 8));
  }
  static const EDictType c_aTypes[] = {e_dictSys, e_dictUsrMain, e_dictUsrMainB, e_dictUsrTraditional,
                                       e_dictUsrMainC, e_dictCell};
  t_candEntry e;
  // The candidate only points into word and ids, which live until this function returns.
  e.m_pWord = word.data();
  e.m_nWordBytes = 2 * chars;
  e.m_pPyIds = ids.data();
  e.m_eDictType = c_aTypes[s.Byte() % 6];
  e.m_uArcMatchType = static_cast<u32>(s.Byte()) | (static_cast<u32>(s.Byte() & 4) << 16);
  e.m_eKeyboardType = s.Byte() % 3;
  e.m_nCoverLen = s.Byte() % 8;
  e.m_nUsrFreq = static_cast<i16>(s.Unit());
  e.m_sSortScore = static_cast<i16>(s.Unit() % 4096);
  e.m_nSourceIndex = (s.Byte() & 1) ? -1 : static_cast<i32>(s.Unit());
  e.m_uCaAdjust = s.Byte() & 1 ? 0 : s.Unit();
  ca.SetInputLength(s.Byte() % 8, s.Byte() % 8);
  const int r = sys ? ca.ContextAwareForSysWord(&e, 0, static_cast<i16>(s.Byte()), s.Byte() & 1)
                    : ca.ContextAwareForUsrWord(&e, 0, static_cast<i16>(s.Byte()), 0);
  if (r != -1 && (r < 1 || r > 7)) Trap();
  if (ca.GetTimeCount() > t_contextAwareAdjust::sc_nTimeQuota) Trap();
}

// Hands over 0 to 79 characters as a host would and checks the answer both ways: up to
// sc_nMaxLongChars must be taken, anything longer refused.
void HostBuffers(t_contextAwareAdjust& ca, t_adjustScript& s) {
  const int n = s.Byte() % 80;
  std::vector<u16> text(static_cast<size_t>(n) + 1, 0);
  std::vector<i16> ids(static_cast<size_t>(n) + 1, 0);
  for (int i = 0; i < n; ++i) {
    text[static_cast<size_t>(i)] = static_cast<u16>(0x4E00 + s.Byte());
    ids[static_cast<size_t>(i) + 1] = static_cast<i16>(s.Id());
  }
  // Slot 0 holds the length of the ids in bytes, 2 for each id, so 79 characters give 158; the ids
  // start at slot 1.
  ids[0] = static_cast<i16>(2 * n);
  if (s.Byte() & 1) {
    const bool ok = ca.SetLaseHalfChoosenInfo(text.data(), ids.data(), s.Unit(), n);
    if (ok != (n <= t_contextAwareAdjust::sc_nMaxLongChars)) Trap();
  } else {
    // This setter gets the bare ids, past the length slot, with n passed beside them.
    const bool ok = ca.SetLastSegInfoOfSentence(text.data(), ids.data() + 1, 0, s.Unit(), 0, n);
    if (ok != (n <= t_contextAwareAdjust::sc_nMaxLongChars)) Trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_tempDir* dir = new t_tempDir("vd_ca_fuzz");
  static t_fastFileSystem fs;
  // Runs once, on the first input. The file system and both folders are set before the instance is
  // made and loads, so that it looks for its files there. Later inputs meet the adjuster as
  // earlier ones left it, so a trap may need more than one input to repeat.
  static t_contextAwareAdjust* ca = [] {
    SetFileSystem(&fs);
    SetDictFolder(t_DictFolderPath::ms_szUsrDictFolderPath, dir->Folder());
    SetDictFolder(t_DictFolderPath::ms_szSysDictFolderPath, dir->Folder());
    t_contextAwareAdjust* p = t_contextAwareAdjust::Instance(true);
    if (!p || !p->SetContextAware(true)) Trap();
    (void)p->LoadUsrBigramDict();
    return p;
  }();
  t_adjustScript s(data, size);
  t_parameters* params = t_parameters::GetInstance();
  params->SetKeyboardType(static_cast<EKeyboardType>(s.Byte() % 2));
  params->SetAppCategoryID(s.Byte() % 3 == 0 ? 0 : 4);
  ca->SetAppCategory(params->GetAppCategoryID());
  if (t_InputInfo* info = t_InputInfo::Instance()) info->SetArcInfoOfCand(s.Byte() & 0x21);
  for (int op = 0; op < 64 && s.More(); ++op) {
    switch (s.Byte() % 12) {
      case 0: case 1: case 2: case 3: LearnFromScript(*ca, s); break;
      case 4: (void)ca->RestoreUsrBigramDict(); break;
      case 5: ca->ResetLeftBigramAfterRestore(); break;
      case 6: Rescore(*ca, s, true); break;
      case 7: Rescore(*ca, s, false); break;
      case 8:
        ca->CalcDistUnigram();
        ca->GetMultiContextIdInfo();
        break;
      case 9: {
        static const char* const c_aSpecial[] = {"", "_FC_", "_NUM_", "x"};
        t_contextAwareAdjust::SetSpecialCA(c_aSpecial[s.Byte() % 4]);
        break;
      }
      case 10: HostBuffers(*ca, s); break;
      case 11:
        if (s.Byte() % 8 == 0) (void)ca->EnvChange();
        ca->ResetCounts();
        ca->ClearHalfChosenInfo();
        ca->ClearLastSegInfoSentence();
        break;
    }
    // Checked after each operation, so a trap points at the step that broke the bounds, not at a
    // later one.
    if (!AdjusterInBounds(*ca)) Trap();
  }
  return 0;
}

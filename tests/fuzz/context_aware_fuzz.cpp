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
#include "testsupport/temp_dir.h"

namespace {

// The POSIX file system without the syncs; nothing here needs durability.
class t_fastFileSystem : public t_faultyFileSystem {
 public:
  bool Sync(FILE*) override { return true; }
  bool SyncFolder(const char*) override { return true; }
};

void SetFolder(u16* dst, const std::string& folder) {
  for (int i = 0; i < t_DictFolderPath::c_nCapacity; ++i)
    dst[i] = i < static_cast<int>(folder.size()) ? static_cast<u16>(folder[i]) : 0;
}

[[noreturn]] void Trap() { __builtin_trap(); }

class t_script {
 public:
  t_script(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}
  bool More() const { return m_nPos < m_nSize; }
  u8 Byte() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }
  u16 Unit() { return static_cast<u16>(Byte() | (Byte() << 8)); }
  // A syllable id: mostly pinyin, sometimes letters, digits and the mark.
  u16 Id() {
    const u8 b = Byte();
    return b < 200 ? b : static_cast<u16>(413 + (b - 200) % 40);
  }

 private:
  const uint8_t* m_pData;
  size_t m_nSize;
  size_t m_nPos = 0;
};

void Check(const t_contextAwareAdjust& ca) {
  if (ca.GetIndexOfCurPreWord() < 0 || ca.GetIndexOfCurPreWord() > t_contextAwareAdjust::sc_nRecent) Trap();
  if (ca.GetDistNewest() < 0 || ca.GetDistNewest() > t_contextAwareAdjust::sc_nDist) Trap();
  if (ca.GetLastLength() < 0 || ca.GetLastLength() > t_contextAwareAdjust::sc_nMaxContextChars) Trap();
  if (ca.GetPairRecordNewest() < 0 || ca.GetPairRecordNewest() > t_contextAwareAdjust::sc_nPairRecords) Trap();
  if (ca.GetLastText()[t_contextAwareAdjust::sc_nSlotUnits - 1] != 0) Trap();
}

void Learn(t_contextAwareAdjust& ca, t_script& s) {
  const u8 shape = s.Byte();
  const int mode = s.Byte() % 6;  // 4 and 5 are no mode
  const int count = s.Byte() % 30;
  const int pyCount = (shape & 1) ? count : s.Byte() % 30;
  std::vector<u16> ids{static_cast<u16>(2 * pyCount)};
  for (int i = 0; i < pyCount; ++i) ids.push_back(s.Id());
  std::vector<u16> word{static_cast<u16>(count)};
  for (int i = 0; i < count; ++i) word.push_back(static_cast<u16>(0x4E00 + s.Byte()));
  std::vector<u16> simple = word;
  if (shape & 2) simple[0] = static_cast<u16>(s.Byte() % 30);  // a count that disagrees
  const u32 id = (shape & 4) ? t_contextAwareAdjust::sc_nWordIdUnknown : s.Unit();
  (void)ca.LearnWord(id, (shape & 8) ? nullptr : ids.data(), (shape & 16) ? nullptr : word.data(),
                     (shape & 32) ? nullptr : simple.data(), mode, (shape & 64) != 0, false);
}

void Rescore(t_contextAwareAdjust& ca, t_script& s, bool sys) {
  const int chars = 1 + s.Byte() % 12;
  const int pyCount = (s.Byte() & 1) ? chars : 1 + s.Byte() % 12;
  std::vector<u16> word(static_cast<size_t>(chars));
  for (u16& u : word) u = static_cast<u16>(0x4E00 + s.Byte());
  std::vector<u8> ids{static_cast<u8>(2 * pyCount), 0};
  for (int i = 0; i < pyCount; ++i) {
    const u16 id = s.Id();
    ids.push_back(static_cast<u8>(id & 0xFF));
    ids.push_back(static_cast<u8>(id >> 8));
  }
  static const EDictType c_aTypes[] = {e_dictSys, e_dictUsrMain, e_dictUsrMainB, e_dictUsrTraditional,
                                       e_dictUsrMainC, e_dictCell};
  t_candEntry e;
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

void HostBuffers(t_contextAwareAdjust& ca, t_script& s) {
  const int n = s.Byte() % 80;
  std::vector<u16> text(static_cast<size_t>(n) + 1, 0);
  std::vector<i16> ids(static_cast<size_t>(n) + 1, 0);
  for (int i = 0; i < n; ++i) {
    text[static_cast<size_t>(i)] = static_cast<u16>(0x4E00 + s.Byte());
    ids[static_cast<size_t>(i) + 1] = static_cast<i16>(s.Id());
  }
  ids[0] = static_cast<i16>(2 * n);
  if (s.Byte() & 1) {
    const bool ok = ca.SetLaseHalfChoosenInfo(text.data(), ids.data(), s.Unit(), n);
    if (ok != (n <= t_contextAwareAdjust::sc_nMaxLongChars)) Trap();
  } else {
    const bool ok = ca.SetLastSegInfoOfSentence(text.data(), ids.data() + 1, 0, s.Unit(), 0, n);
    if (ok != (n <= t_contextAwareAdjust::sc_nMaxLongChars)) Trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_tempDir* dir = new t_tempDir("vd_ca_fuzz");
  static t_fastFileSystem fs;
  static t_contextAwareAdjust* ca = [] {
    SetFileSystem(&fs);
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, dir->Folder());
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, dir->Folder());
    t_contextAwareAdjust* p = t_contextAwareAdjust::Instance(true);
    if (!p || !p->SetContextAware(true)) Trap();
    (void)p->LoadUsrBigramDict();
    return p;
  }();
  t_script s(data, size);
  t_parameters* params = t_parameters::GetInstance();
  params->SetKeyboardType(static_cast<EKeyboardType>(s.Byte() % 2));
  params->SetAppCategoryID(s.Byte() % 3 == 0 ? 0 : 4);
  ca->SetAppCategory(params->GetAppCategoryID());
  if (t_InputInfo* info = t_InputInfo::Instance()) info->SetArcInfoOfCand(s.Byte() & 0x21);
  for (int op = 0; op < 64 && s.More(); ++op) {
    switch (s.Byte() % 12) {
      case 0: case 1: case 2: case 3: Learn(*ca, s); break;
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
    Check(*ca);
  }
  return 0;
}

#include "celldict/ext_dict_build.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "celldict/ext_image_verifier.h"
#include "celldict/patch_decoder.h"
#include "celldict/qdix_layout.h"
#include "celldict/qdx_builder.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"
#include "runtime/file_read.h"
#include "runtime/file_write.h"
#include "runtime/no_waiting_simple_lock.h"

namespace {

const u16 c_szImageName[] = u"lumo_ext.bin";
const u16 c_szHotCell[] = u"hotcell_dict.qdix";
const u16 c_szQdix[] = u".qdix";
const u16 c_szPatch[] = u".patch";

template <size_t N>
constexpr int Units(const u16 (&)[N]) {
  return static_cast<int>(N) - 1;
}

// Units of a zero-terminated path below cap; -1 for null or when it reaches cap.
int Len(const u16* p, int cap) {
  if (!p) return -1;
  for (int i = 0; i < cap; ++i)
    if (p[i] == 0) return i;
  return -1;
}

bool EndsWith(const u16* s, int n, const u16* tail, int m) {
  return n >= m && std::memcmp(s + n - m, tail, sizeof(u16) * static_cast<size_t>(m)) == 0;
}

// A path from the host, bounded: longer ones are no paths.
constexpr int c_nPathCap = PATH_MAX;

}  // namespace

int t_extDict_ng::Build(const u16* dir, s_cellDictOutput* output) {
  if (!output || m_nQdxCount <= 0) return 0;
  const int dn = Len(dir, c_nImagePathUnits);
  if (dn <= 0) return 0;
  // dir + "/" + lumo_ext.bin must fit the image path.
  const bool slash = dir[dn - 1] == u'/';
  const int total = dn + (slash ? 0 : 1) + Units(c_szImageName);
  if (total >= c_nImagePathUnits) return 0;
  u16 path[c_nImagePathUnits];
  std::memcpy(path, dir, sizeof(u16) * static_cast<size_t>(dn));
  int at = dn;
  if (!slash) path[at++] = u'/';
  std::memcpy(path + at, c_szImageName, sizeof c_szImageName);

  t_heap scratch(&m_heap);
  const int count = m_nQdxCount;
  std::unique_ptr<t_fileRead[]> files(new (std::nothrow) t_fileRead[static_cast<size_t>(count)]);
  auto** open = static_cast<t_fileRead**>(scratch.Alloc(sizeof(t_fileRead*) * static_cast<size_t>(count)));
  auto* ids = static_cast<i32*>(scratch.Alloc(sizeof(i32) * static_cast<size_t>(count)));
  if (!files || !open || !ids) return 0;

  // Open the files in list order; a file that does not open, or whose header
  // counts are negative, is left out. The counts are summed before anything
  // is parsed, so that a file claiming more words than the cap gives -1
  // without being read.
  int opened = 0, hot = -1;
  i64 words = 0;
  for (const t_qdxNode* node = m_pQdxList; node && opened < count; node = node->m_pNext) {
    t_fileRead& f = files[static_cast<size_t>(opened)];
    if (f.Open(node->m_szPath) != 1) {
      LogAttachRefusal("cell dictionary", "cannot be opened; left out of the build");
      continue;
    }
    const t_byteCursor c(f.Data(), static_cast<size_t>(f.GetFileSize()));
    i32 ext = 0, grouped = 0;
    if (c.I32At(n_qdixLayout::c_nOffExtCount, ext) && c.I32At(n_qdixLayout::c_nOffGroupWordCount, grouped)) {
      if (ext < 0 || grouped < 0) {
        LogAttachRefusal("cell dictionary", "negative word count; left out of the build");
        f.Close();
        continue;
      }
      words += i64{ext} + grouped;
    }
    const int pn = Len(node->m_szPath, c_nQdxPathUnits);
    if (hot < 0 && EndsWith(node->m_szPath, pn, c_szHotCell, Units(c_szHotCell))) hot = opened;
    ids[opened] = static_cast<i32>(node->m_nId);
    open[opened] = &f;
    ++opened;
  }
  if (opened == 0) return 0;
  if (words > c_nMaxBuildWords) return -1;

  s_cellDictOutput result = *output;
  t_qdxBuilder_ng builder(opened, &scratch);
  if (!builder.Attach(open, ids, &result, &scratch, hot)) return 0;
  if (result.m_nWordTotal > c_nMaxBuildWords) return -1;
  u8* image = nullptr;
  u32 size = 0;
  if (!builder.Build(image, size, &scratch) || size > static_cast<u32>(INT_MAX)) return 0;
  t_extImageVerifier verifier;
  if (!verifier.Verify(image, size)) return 0;
  // The old file is replaced only by a complete new one; until the rename the
  // image attached now stays as it is.
  if (SaveFileAtomically(path, image, static_cast<int>(size)) != 1) return 0;

  result.m_pRegisteredFiles = m_pQdxList;
  result.m_nFileCount = m_nQdxCount;
  result.m_nImageKiloBytes = static_cast<i32>(size / 1000);
  *output = result;
  m_nLastBuildSize = size;
  // The conversion attaches it at its next walk (AttachBuilt).
  std::memcpy(m_szBuiltPath, path, sizeof path);
  m_bBuilt.store(true, std::memory_order_release);
  return 1;
}

bool t_extDict_ng::UpdateExtDict(const u16* source, const u16* patch, const u16* output) {
  const t_patchApply::e_refusal r = t_patchApply::ToNewFile(source, patch, output);
  // The host gets only false: the reason goes to the log.
  if (r != t_patchApply::e_accepted) LogAttachRefusal("application update patch", t_patchApply::RefusalText(r));
  return r == t_patchApply::e_accepted;
}

bool BuildUpdateApp(const u16* source, const u16* patch, const u16* output) {
  return t_extDict_ng::UpdateExtDict(source, patch, output);
}

int UpdataExtDict(const s_cellDictInput* input) {
  if (!input || input->m_nPathCount <= 0 || input->m_nPathCount > s_cellDictInput::c_nMaxPaths) return 0;
  const int n = input->m_nPathCount;
  int result = 0;
  for (int i = 0; i < n; ++i) {
    const u16* p = input->m_apPaths[i];
    const int pn = Len(p, c_nPathCap);
    if (pn <= Units(c_szPatch) || !EndsWith(p, pn, c_szPatch, Units(c_szPatch))) continue;
    // The source: a ".qdix" path whose stem, followed by ".patch" or by
    // ".qdix.patch", is exactly the patch path.
    const u16* source = nullptr;
    for (int j = 0; j < n && !source; ++j) {
      const u16* s = input->m_apPaths[j];
      const int sn = Len(s, c_nPathCap);
      if (j == i || sn <= Units(c_szQdix) || !EndsWith(s, sn, c_szQdix, Units(c_szQdix))) continue;
      const int stem = sn - Units(c_szQdix);
      const bool plain = pn == stem + Units(c_szPatch) && std::memcmp(p, s, sizeof(u16) * static_cast<size_t>(stem)) == 0;
      const bool full = pn == sn + Units(c_szPatch) && std::memcmp(p, s, sizeof(u16) * static_cast<size_t>(sn)) == 0;
      if (plain || full) source = s;
    }
    if (!source) continue;
    const t_patchApply::e_refusal r = t_patchApply::ReplaceSource(source, p);
    if (r == t_patchApply::e_accepted)
      result = 1;
    else
      LogAttachRefusal("cell dictionary patch", t_patchApply::RefusalText(r));
  }
  return result;
}

int BuildExtDictForAndroid(t_extDict_ng& ext, const u16* dir, const s_cellDictInput* input,
                           s_cellDictOutput* output) {
  t_NoWaitingSimpleLock::t_hold hold = t_NoWaitingSimpleLock::ms_ExtRWLock.TryTake(t_NoWaitingSimpleLock::e_modeWriter);
  if (!hold) return 0;
  if (!input || input->m_nPathCount <= 0 || input->m_nPathCount > s_cellDictInput::c_nMaxPaths) return 0;
  // The nodes of the last build's list (its output's list) go now.
  ext.ReleaseBuildNodes();
  (void)UpdataExtDict(input);
  for (int i = 0; i < input->m_nPathCount; ++i) {
    const u16* p = input->m_apPaths[i];
    const int pn = Len(p, t_extDict_ng::c_nQdxPathUnits);
    if (pn > Units(c_szQdix) && EndsWith(p, pn, c_szQdix, Units(c_szQdix)) && !ext.AddQDX(p, 0xFFFFFFFFu))
      LogAttachRefusal("cell dictionary", "not registered");
  }
  const int r = ext.GetQdxCount() > 0 ? ext.Build(dir, output) : 0;
  ext.ClearQdxInfo();
  return r;
}

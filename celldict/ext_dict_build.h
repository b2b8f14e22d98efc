// The build of the extension dictionary from the cell-dictionary files the
// host names, after the delta patches among them are applied. Concrete
// functions over a t_extDict_ng; the dictionary facade forwards to them.
#pragma once

#include "celldict/cell_dict_types.h"
#include "celldict/ext_dict.h"
#include "runtime/types.h"

// A build request from the engine shell.
struct s_cellDictInput {
  static constexpr int c_nMaxPaths = 500;
  const u16* m_apPaths[c_nMaxPaths] = {};
  i32 m_nPathCount = 0;
  // Used only by the older cell-table build.
  u32 m_nSizeLimit = 0;
  u32 m_nSecondLimit = 0;
  u8* m_pWorkBuffer = nullptr;
};

// Takes the extension-dictionary flag in mode 2 (0 at once when it is held),
// applies the patches of the input (UpdataExtDict), registers every ".qdix"
// path and builds dir/lumo_ext.bin (t_extDict_ng::Build), which the next
// conversion attaches (t_extDict_ng::AttachBuilt). 1 when the image was
// written, -1 when the words pass the cap, 0 otherwise (also for an input of
// no or more than c_nMaxPaths paths). The registered list is forgotten and
// the flag released before returning. Safe on another thread than the
// conversion: it refuses while a conversion holds the flag, and touches
// nothing a conversion reads.
[[nodiscard]] int BuildExtDictForAndroid(t_extDict_ng& ext, const u16* dir, const s_cellDictInput* input,
                                         s_cellDictOutput* output);

// The patch step: every ".patch" path of the input is applied to its source,
// the input path ending ".qdix" whose stem (the path less ".qdix") followed
// by ".patch" or ".qdix.patch" is the patch path. The source is replaced by
// the result through a temporary renamed into place; a patch without a
// source, or one that fails, is passed over and leaves the source as it was.
// 1 when at least one patch was applied, else 0.
int UpdataExtDict(const s_cellDictInput* input);

// A delta patch of an application file: output (which must not exist) made
// from source and patch. true when output holds the result.
[[nodiscard]] bool BuildUpdateApp(const u16* source, const u16* patch, const u16* output);

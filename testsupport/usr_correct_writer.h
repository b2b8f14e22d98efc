// Writers of the user correction files lumo_keycr.bin and lumo_poscr.bin from
// their counts, for tests that need a file on disk before the model loads it.
#pragma once

#include <vector>

#include "decode/usr_correct_layout.h"
#include "runtime/types.h"

struct t_keyCrDesc {
  u32 version = n_usrCorrectLayout::key::c_nVersionStartUp;
  u32 total = 0;     // corrections learnt
  u32 uniTotal = 0;
  u32 biTotal = 0;
  // u16 counts; each table is written at its layout size unless set larger.
  std::vector<u16> edit = std::vector<u16>(n_usrCorrectLayout::key::c_nEditSize / 2, 0);
  std::vector<u16> swap = std::vector<u16>(n_usrCorrectLayout::key::c_nSwapSize / 2, 0);
  std::vector<u16> syl = std::vector<u16>(n_usrCorrectLayout::key::c_nSylSize / 2, 0);
};
std::vector<u8> WriteKeyCrFile(const t_keyCrDesc& desc);

struct t_posCrRecord {
  int meant = -1;  // 0..25; -1 for an empty record
  u32 count = 0;
  u16 next = 0;
};
struct t_posCrDesc {
  u32 version = n_usrCorrectLayout::pos::c_nVersion;
  u32 params[3] = {};
  u32 total = 0;
  u32 keyMask[n_usrCorrectLayout::pos::c_nKeys] = {};
  std::vector<t_posCrRecord> cells = std::vector<t_posCrRecord>(
      n_usrCorrectLayout::pos::c_nCellSize / n_usrCorrectLayout::pos::c_nRecordSize);
  std::vector<t_posCrRecord> overflow;
};
std::vector<u8> WritePosCrFile(const t_posCrDesc& desc);

// The one table of the engine's data files: the 38 slots, in slot order,
// each with its file name and the named block its reader opens. The
// named-block table (which slot serves a file), the mapping of the files and
// of the package, the dictionary facade's attach and the readers all take a
// file's name and block from here, so a data file is named once.
#pragma once

#include "runtime/types.h"

// The slots, in the order the package's record table lists them.
enum e_dataFileSlot : unsigned {
  e_slotNameData = 0,   // lumo_ndata.bin
  e_slotStroke,         // lumo_bh.bin
  e_slotCell,           // lumo_cell.bin
  e_slotPyTree,         // lumo_py.bin
  e_slotSysDict,        // lumo_sys.bin
  e_slotSmile,          // lumo_smile.bin
  e_slotSwSys,          // lumo_sw_sys.bin
  e_slotTb,             // lumo_tb.bin
  e_slotUi,             // lumo_ui.bin
  e_slotEnglish,        // sys_en.bin
  e_slotTraditional,    // trid.bin
  e_slotTradToSim,      // trid_to_sim.bin
  e_slotCorrect,        // lumo_cor.bin
  e_slotBigram,         // lumo_bigram.bin
  e_slotPosition,       // lumo_pos.bin
  e_slotRand,           // rand.bin
  e_slotSplitInput,     // lumo_splt.bin
  e_slotInputPredict,   // lumo_ip.bin
  e_slotExt,            // lumo_ext.bin
  e_slotPredict,        // lumo_pred.bin
  e_slotQuantifiers,    // lumo_qr.bin
  e_slotCagram,         // lumo_cagram.bin
  e_slotCommonFamily,   // lumo_cf.bin
  e_slotAppCategory,    // lumo_aid.bin
  e_slotSwTone,         // lumo_sw_ts.bin
  e_slotAddress,        // lumo_name.bin
  e_slotUrlMail,        // lumo_um.bin
  e_slotTrigger,        // lumo_asso_trigger.bin
  e_slotInputStr,       // lumo_InputStr.bin
  e_slotPrefixTable,    // lumo_prefix_table.bin
  e_slotTimeAware,      // lumo_tam.bin
  e_slotAppBigram,      // lumo_abg.bin
  e_slotShuangPin,      // lumo_sp.bin
  e_slotSingleAssoc,    // lumo_shw.bin
  e_slotZhanlianyin,    // lumo_zly.bin
  e_slotBhSerData,      // lumo_bh_serdata.bin
  e_slotSysSerData,     // lumo_sys_serdata.bin
  e_slotBigramSerData,  // lumo_bigram_serdata.bin
  e_slotCount,
};

constexpr unsigned kDataFileSlotCount = e_slotCount;

// One data file. Its name ends in ".bin"; the part before "bin" is the
// slot's prefix, which selects the slot.
struct t_dataFileSlot {
  e_dataFileSlot m_eSlot;
  const char* m_szFile;
  const u16* m_szFile16;  // the same name in 16-bit units
  // The named block its reader opens; null for a file read as a user
  // dictionary (its blocks are in its record) or as plain text.
  const u16* m_szBlock;
};

extern const t_dataFileSlot c_aDataFileSlots[kDataFileSlotCount];

inline const t_dataFileSlot& DataFileSlot(e_dataFileSlot slot) { return c_aDataFileSlots[slot]; }
inline const char* DataFileName(e_dataFileSlot slot) { return c_aDataFileSlots[slot].m_szFile; }
inline const u16* DataFileName16(e_dataFileSlot slot) { return c_aDataFileSlots[slot].m_szFile16; }
inline const u16* DataFileBlock(e_dataFileSlot slot) { return c_aDataFileSlots[slot].m_szBlock; }

// The slot of a data file, judged by the file's own name (the part after the
// last '/' or '\\'), which must start with the slot's prefix; the first slot in
// slot order wins. -1 when no slot matches. A folder name never selects a slot.
int FindDataFileSlot(const char* path);
// The same for a 16-bit path; -1 also for a path with units that are not text.
int FindDataFileSlot16(const u16* path);

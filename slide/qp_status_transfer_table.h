// The quanpin prefix automaton: from a state (a set of syllable prefixes, 0
// the empty one) and a letter, the state reached and whether the letter
// completes a syllable. Read from lumo_prefix_table.bin in the system folder
// (under its slot's block), verified once at load; the slide engine is
// switched on only while it is in force.
#pragma once

#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"
#include "slide/prefix_table_layout.h"

class t_qpStatusTransferTable {
 public:
  enum e_refusal {
    e_accepted = 0,         // in force
    e_refusedNoPath,        // the system folder joined with the file name does not fit
    e_refusedNoBlock,       // the file could not be mapped (GetBlockRefusal tells why)
    e_refusedShort,         // shorter than the 6,900 bytes of the tables
    e_refusedTransition,    // a transition names a state beyond the table and is not 255
    e_refusedEndMaskBits,   // an end mask with a bit above letter z set
  };
  static const char* RefusalText(e_refusal r);

  // The singleton; created on first use, which maps and verifies the file.
  // Null only when memory for it cannot be had.
  static t_qpStatusTransferTable* Instance();
  // Unmaps and frees. The engine itself never calls it (the table lives until
  // the process ends); tests do, to load another file.
  static void DestroyInstance();

  bool IsInited() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }

  // State reached from state by letter ('a' to 'z'); 255 when no spelling
  // continues, for a state beyond the table, a letter outside a to z, or a
  // table not in force.
  u8 TransferStatus(u8 state, u16 letter) const;
  // Whether letter read in state ends a whole syllable; false in the same cases.
  bool TransferToQuanpin(u8 state, u16 letter) const;

 private:
  t_qpStatusTransferTable() = default;
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  void Load();
  void Reset();
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why);

  bool m_bLoaded = false;
  const u8* m_pTransitions = nullptr;
  u32 m_aEndMasks[n_prefixTableLayout::c_nStateCount] = {};
  t_fileMapping m_image;
  e_refusal m_eRefusal = e_accepted;

  static t_qpStatusTransferTable* ms_pInstance;
};

// Character codes by reading (lumo_ui.bin, dict/char_tables_layout.h): every
// reading of a character has a compact code, the codes of one pinyin id are
// consecutive, and the table converts between code, character and pinyin id.
// Verified when attached: the end table ascends and ends at the code count.
#pragma once

#include "dict/char_tables_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

struct t_lumo_Scope {
  u16 start = 0;
  u16 end = 0;
};

class t_lumo_Ui {
 public:
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoPath,         // no path
    e_refusedNoBlock,        // the block cannot be opened
    e_refusedShortHeader,    // fewer bytes than the header
    e_refusedNoPinyin,       // no pinyin id (P = 0) or more than 16-bit ids
    e_refusedTooManyCodes,   // more codes than 16-bit codes can name
    e_refusedTablesOutside,  // the end or code table runs past the file
    e_refusedEndsDescend,    // an end lies below the one before it
    e_refusedEndsMismatch,   // the last end is not the code count
  };

  t_lumo_Ui() = default;
  ~t_lumo_Ui() { Detach(); }
  t_lumo_Ui(const t_lumo_Ui&) = delete;
  t_lumo_Ui& operator=(const t_lumo_Ui&) = delete;

  // Maps path under the slot's block (dropping a previous image) and verifies it.
  [[nodiscard]] bool Attach(const u16* path);
  void Detach();
  bool IsAttached() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  static const char* RefusalText(e_refusal e);

  // C, the number of codes; 0 when not attached.
  u32 GetDataSize() const { return m_nCodeCount; }
  u32 GetPyCount() const { return m_nPyCount; }
  bool GetUnicodeFromCode(u32 code, u16& unicode) const;
  // The code range of pyId; false outside 0 .. P - 1.
  bool convertPyId(int pyId, t_lumo_Scope* scope) const;
  // Converts n ids into scopes, stopping at the first failure; the result of
  // the last conversion (false for n < 1).
  bool convertPyIdArray(const u16* pyIds, t_lumo_Scope* scopes, int n) const;
  // The pinyin id of a code; 0xFFFF for a code outside the table. Searched
  // in the end table, which ascends: a copy of one id per code would be
  // some 28 KiB for the few codes a page asks about.
  u16 GetPyidFromCode(u32 code) const;
  // The code of unicode among the codes of pyId, or 0 when absent.
  u16 GetCodeFromUnicode(u16 unicode, int pyId) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why);
  void Reset() { Detach(); }

  t_fileMapping m_image;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoBlock;
  u32 m_nPyCount = 0;
  u32 m_nCodeCount = 0;
  const u8* m_pEnds = nullptr;
  const u8* m_pCodes = nullptr;
};

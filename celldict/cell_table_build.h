// The older cell table: up to c_nMaxFiles cell-dictionary files compiled into
// lumo_cell.bin (dict/cell_layout.h) in a folder the caller names. Only the
// multi-character words of the grouped sections are kept, each as the codes
// of its characters in the system character table, grouped by first
// syllable and first-character code, with a hash index by code.
//
// Every piece of memory comes from the caller's work buffer by bump
// allocation, and an allocation that would pass the size limit fails there,
// before anything is written. The budgets decide how much of the files
// (smallest first) is taken: whole files, then a word cap on the last one.
#pragma once

#include "runtime/types.h"

class CTableUnicodeIndex;
class t_lumo_Ui;

class t_extDict_new {
 public:
  enum e_buildError {
    e_buildOk = 0,
    e_buildNoMemory,       // the work buffer (or its size limit) is used up
    e_buildNoTables,       // the character index or code table did not attach
    e_buildTooManyGroups,  // more code groups than the code index holds
    e_buildDataTooLarge,   // word records past the code entries' 20-bit position
    e_buildPathTooLong,    // folder + "/lumo_cell.bin" does not fit
    e_buildWriteFailed,    // the file could not be written
  };
  static const char* ErrorText(e_buildError e);

  static constexpr int c_nMaxFiles = 20;
  static constexpr int c_nPathUnits = 512;

  // One registered file; its counts come from header offsets 288 to 300.
  struct t_qdxNode {
    u16 m_szPath[c_nPathUnits];
    i32 m_aCounts[4];
    u32 m_nUnset;
    t_qdxNode* m_pNext;
  };

  // buffer: sizeLimit bytes the build may use, aligned for pointers.
  t_extDict_new(u32 sizeLimit, u32 secondLimit, u8* buffer, const u16* folder);
  // Registers a file (the most recent first): 1, or 0 for a null path, a
  // path of 256 units or more, past c_nMaxFiles files, or a full buffer.
  int AddQDX(const u16* path);
  // The whole build: 1 when lumo_cell.bin was written, else 0 (GetError).
  [[nodiscard]] int Build();
  // The counts of the last build; answers the list head.
  const t_qdxNode* GetLoadQdixInfo(i32& filesTaken, i32& wordCap) const;
  e_buildError GetError() const { return m_eError; }
  u32 GetBytesUsed() const { return m_nUsed; }

  // Work-buffer allocation, rounded up to 8 bytes; null (and the error set)
  // when the size limit would be passed.
  void* Malloc(u64 n);

 private:
  friend class t_qdxBuilder_new;
  int Fail(e_buildError e) {
    if (m_eError == e_buildOk) m_eError = e;
    return 0;
  }

  t_qdxNode* m_pHead = nullptr;
  u16 m_szFolder[c_nPathUnits] = {};
  i32 m_nFilesTaken = 0;
  i32 m_nWordCap = 0;
  u32 m_nSizeLimit;
  u32 m_nSecondLimit;
  u8* m_pBuffer;
  u32 m_nUsed = 0;
  i32 m_nFiles = 0;
  e_buildError m_eError = e_buildOk;
};

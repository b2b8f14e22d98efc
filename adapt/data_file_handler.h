// The user archive lumo_ua.bin (adapt/usr_archive_layout.h): a small file of
// named byte records that the profile keeps and writes back as it read them.
// The file's image is read into the named block "Local\mem_lumo_ua" (an
// opaque key, never a path), whose head says when it already carries the
// image (adapt/file_block.h).
//
// A file is taken only whole: the magic and header words must match and every
// record must lie inside the bytes read; a refused file is renamed aside
// (PutFileAside) and the archive starts empty. A save writes a
// complete new file through a temporary (t_fileWrite) and reports failure.
#pragma once

#include "adapt/usr_archive_layout.h"
#include "runtime/heap.h"
#include "runtime/mem_sharable.h"
#include "runtime/save_report.h"
#include "runtime/types.h"

class t_dataFileHandler : public t_shareMem, public t_saveReport {
 public:
  enum e_refusal {
    e_accepted = 0,          // read, or nothing read yet
    e_refusedNoPath,         // the user folder is unset or the path does not fit
    e_refusedNoFile,         // no file in the user folder
    e_refusedUnreadable,     // the file exists but could not be read
    e_refusedTooLarge,       // larger than the block's room
    e_refusedNoBlock,        // the named block could not be had
    e_refusedShortHeader,    // shorter than the 16-byte header
    e_refusedMagic,          // the first word is not the archive's magic
    e_refusedHeaderSize,     // the header-size word is not 16
    e_refusedVersion,        // the version word is not 60
    e_refusedRecordHead,     // a record's name and size run past the bytes read
    e_refusedRecordData,     // a record's data run past the bytes read
    e_refusedNoMemory,       // the records could not be copied
  };
  static const char* RefusalText(e_refusal r);

  static constexpr const char16_t* sc_szFileName = u"lumo_ua.bin";
  static constexpr const char16_t* sc_szBlockName = u"Local\\mem_lumo_ua";

  struct t_record {
    char m_szName[n_usrArchiveLayout::c_nNameSize];  // always zero-terminated
    const u8* m_pData;
    u32 m_nSize;
  };

  t_dataFileHandler() = default;
  t_dataFileHandler(const t_dataFileHandler&) = delete;
  t_dataFileHandler& operator=(const t_dataFileHandler&) = delete;

  // Forgets the records, then reads lumo_ua.bin in the user folder. 1 when a
  // file was read and taken; 0 when there is none (documented: a missing file
  // is not an error, the archive is just empty), when it was refused (renamed
  // aside) or when the block cannot be had. GetRefusal tells which.
  int ReadFile();
  // Writes the records as read into lumo_ua.bin: 1 when the new file is in
  // place. 0 without records (nothing is written) or when the save failed
  // (the old file is whole); GetSaveResult tells which.
  int WriteFile();
  // The index of the record named name (8-bit text), -1 when absent.
  int GetDataInfoIndex(const char* name) const;

  u32 GetRecordCount() const { return m_nCount; }
  const t_record* GetRecord(u32 i) const { return i < m_nCount ? m_apRecords[i] : nullptr; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return t_shareMem::GetRefusal(); }

 private:
  int Refuse(e_refusal why, const u16* path);
  // Verifies the image whole before any record is made.
  e_refusal Parse(const u8* image, size_t size);
  bool BuildPath(u16* out, int cap) const;

  t_heap m_heap;
  t_record* m_apRecords[n_usrArchiveLayout::c_nMaxRecords] = {};
  u32 m_nMagic = n_usrArchiveLayout::c_nMagic;
  u32 m_nHeaderSize = n_usrArchiveLayout::c_nHeaderSize;
  u32 m_nVersion = n_usrArchiveLayout::c_nVersion;
  u32 m_nCount = 0;
  e_refusal m_eRefusal = e_accepted;
};

// The cell table lumo_cell.bin (dict/cell_layout.h): words from cell
// dictionaries listed by the pinyin id of their first syllable, and data per
// 16-bit character code for stroke input. At attach time the reader also
// builds a hash set of every pinyin-id prefix of the listed words, so that
// the syllable-list filler can reject an arc sequence no cell word starts
// with before it searches.
//
// Verified when attached: the version, every table against the file, every
// word list walked to its exact end, the buckets and every code position
// against the data area. The hash set is built only when the rand.bin table
// covers every value the words need; without it every sequence counts as
// possible.
#pragma once

#include "dict/cell_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_RandDataReader;
class t_lumo_Ui;

class CSingleWordDictReader {
 public:
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoPath,            // no path or block name
    e_refusedNoBlock,           // the block cannot be opened
    e_refusedPathTooLong,       // the path or block name does not fit 511 units
    e_refusedShortHeader,       // fewer bytes than the header
    e_refusedVersion,           // version / 10,000,000 is not 60
    e_refusedDataOutside,       // the data area runs past the file
    e_refusedPyIndexOutside,    // the pinyin index runs past the file
    e_refusedPyIndexBad,        // a list end lies below the one before it or past the data area
    e_refusedEntryBad,          // a word list does not end with its last entry
    e_refusedBucketCount,       // code entries without exactly 4096 buckets
    e_refusedCodeTableOutside,  // the buckets or the code entries run past the file
    e_refusedCodeOutside,       // a code entry's position lies past the data area
    e_refusedTrailOutside,      // the trailing records run past the file
  };
  // Why an attached table has no hash set.
  enum e_hashState {
    e_hashBuilt = 0,
    e_hashNotAsked,       // the path is not a lumo_cell.bin, or no rand table or code table was given
    e_hashRandShort,      // a word needs a value past the rand.bin table
    e_hashNoMemory,       // a bucket could not grow
  };
  static constexpr int c_nPathCapacity = 512;

  CSingleWordDictReader() = default;
  ~CSingleWordDictReader() { Reset(); }
  CSingleWordDictReader(const CSingleWordDictReader&) = delete;
  CSingleWordDictReader& operator=(const CSingleWordDictReader&) = delete;

  // Maps path under blockName (dropping what it held) and verifies it;
  // remembers path and blockName. When path ends with lumo_cell.bin and
  // randData and ui are given, builds the hash set of word prefixes; the
  // probe keeps reading randData, which must outlive the attachment.
  [[nodiscard]] bool Attach(const u16* path, const u16* blockName, const t_RandDataReader* randData,
                            const t_lumo_Ui* ui);
  // Attaches the remembered path again under "mem_cell_dic"; false when no
  // path was remembered.
  [[nodiscard]] bool Reattach(const t_RandDataReader* randData, const t_lumo_Ui* ui);
  void Reset();
  e_refusal GetRefusal() const { return m_eRefusal; }
  static const char* RefusalText(e_refusal e);
  e_hashState GetHashState() const { return m_eHash; }

  bool IsValidDict() const { return m_bLoaded && m_nPyCount != 0; }
  bool HasHash() const { return m_pBuckets != nullptr; }

  // Byte range in the data area of pyId's list; false when pyId is not
  // below P or the list is empty.
  bool GetPyResult(int pyId, u32& data, u32& length) const;
  // The entry at byte position pos of the data area: its character count and
  // value; false when no whole entry lies there. Code k is read with
  // WordCharCode.
  bool GetWordEntry(u32 pos, int& chars, u16& value) const;
  u16 WordCharCode(u32 pos, int k) const;
  // The data of a code: byte position and byte length in the data area
  // (positions counted in bytes); false when the code has no entry.
  bool GetCellResult(u16 code, u32& data, u32& length) const;
  // The same with positions counted in u16 units (data and length in bytes);
  // false also when that range lies past the file.
  bool GetResult(u16 code, const u8*& data, u32& length) const;
  // The first stroke (1 to 5) of a kind-1 record whose stored character is
  // code, else 0.
  int GetSingleWordFirstStroke(u16 code) const;
  // Trailing record i; false past the records or the file.
  bool GetPreRData(const u8*& data, u32 i, bool& flagA, bool& flagB) const;
  const u8* GetDictData() const { return m_bLoaded ? m_data.Data() : nullptr; }
  u32 GetDictDataSize() const { return m_bLoaded ? static_cast<u32>(m_data.Size()) : 0; }

  // The value stored for a prefix hash, 0 when absent (or without a set).
  u16 FindHash(u32 hash) const;
  // The probe of the syllable-list filler: whether some listed word starts
  // with pyIds[0..n). True without a hash set, and for a sequence the rand
  // table cannot hash.
  bool IsPossiblePrefix(const u16* pyIds, int n) const;

 private:
  struct t_hashEntry {
    u16 tag;
    u16 value;
  };
  struct t_hashBucket {
    t_hashEntry* entries;
    u32 count;
    u32 capacity;
  };

  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why) {
    m_eRefusal = why;
    return false;
  }
  bool ListOf(u32 pyId, u32& start, u32& end) const;
  int CodePosition(u16 code, u32& pos) const;
  // End of a code's data: the position of the next code that has an entry,
  // or the data area length.
  u32 CodeEnd(u16 code) const;
  e_hashState BuildHash(const t_RandDataReader& rand, const t_lumo_Ui& ui);
  bool AddHash(u32 hash, u16 value);
  void FreeHash();

  t_fileMapping m_image;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_refusedNoBlock;
  e_hashState m_eHash = e_hashNotAsked;
  u32 m_nPyCount = 0;
  u32 m_nCodeCount = 0;
  u32 m_nTrailCount = 0;
  const u8* m_pPyIndex = nullptr;
  const u8* m_pCodeBuckets = nullptr;
  const u8* m_pCodes = nullptr;
  t_byteCursor m_data;       // the data area, D bytes
  t_byteCursor m_afterData;  // from the data area start to the end of the file
  t_hashBucket* m_pBuckets = nullptr;
  const t_RandDataReader* m_pRand = nullptr;
  u16 m_szPath[c_nPathCapacity] = {};
  u16 m_szBlockName[c_nPathCapacity] = {};
};

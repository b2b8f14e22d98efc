// The linked-syllable table (lumo_zly.bin, dict/zhanlianyin_layout.h): for
// some typed strings, the words the normal ranking puts far down the page.
// After each conversion the engine hands it the page's candidates; it keeps
// copies of those whose word is listed for the input, and the candidate
// loader asks for the ones past the first screen to bring them forward.
//
// The kept copies live in an arena of the table's own, reset only when the
// next conversion replaces them, so they stay valid after the page arena is
// reset. The image's header and buckets are verified when it is mapped; keys
// and word lists are read through bounds checks, and one that runs past the
// image ends its lookup.
#pragma once

#include "runtime/byte_cursor.h"
#include "runtime/cand_entry.h"
#include "runtime/data_file_slots.h"
#include "runtime/heap.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

// Walks the words of one value record.
class t_zlyValueIterator {
 public:
  t_zlyValueIterator(const t_byteCursor& image, u32 recordOffset);
  bool HasNext() const { return m_nIndex < m_nCount && m_bCurrentWhole; }
  // Copies the current word and a terminator into out (capacity units);
  // false, out empty when it has room, when the word does not fit.
  bool GetWord(u16* out, int capacity) const;
  // The current word equals the len units of word.
  bool Equals(const u16* word, int len) const;
  int Length() const { return m_nLength; }
  // Moves past the current word.
  void Next();

 private:
  void ReadCurrent();

  t_byteCursor m_image;
  size_t m_nPos = 0;  // the current word's length field
  u32 m_nCount = 0;
  u32 m_nIndex = 0;
  int m_nLength = 0;
  bool m_bCurrentWhole = false;
};

class t_zhanlianyin {
 public:
  static constexpr int c_nMaxKept = 64;

  enum e_refusal {
    e_accepted = 0,          // loaded
    e_refusedNoPath,         // no folder, or the path does not fit
    e_refusedNoBlock,        // the named block could not be opened
    e_refusedShortHeader,    // shorter than the 20-byte header
    e_refusedNoBuckets,      // a bucket count of 0
    e_refusedPartSize,       // a key or value part too small for its offset, or a stride that wraps
    e_refusedBucketsPastEnd, // the bucket table runs past the image
    e_refusedEntriesPastEnd, // a bucket's entries run past the image
  };
  static const char* RefusalText(e_refusal r);

  // The singleton, made and mapped from the system folder when absent.
  static t_zhanlianyin* Instance(bool create);
  static t_zhanlianyin* Instance() { return Instance(false); }
  static void Destroy();

  t_zhanlianyin() = default;
  t_zhanlianyin(const t_zhanlianyin&) = delete;
  t_zhanlianyin& operator=(const t_zhanlianyin&) = delete;

  // Maps the system folder's lumo_zly.bin.
  bool Init();
  [[nodiscard]] bool Attach(const u16* folder);
  void Detach();
  bool IsLoaded() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }

  // Replaces the kept candidates by those of the first min(count, 64) page
  // candidates whose word is listed for input (the current input of the
  // settings in the first form), in page order, a candidate listed twice
  // kept twice, at most 64.
  void CalZhanLianYin(t_candEntry* const* page, int count);
  void CalZhanLianYin(const u16* input, t_candEntry* const* page, int count);
  void SetFirstScreenCandNum(int n);
  // The first kept candidate not on the first screen, with count the number
  // kept from it on; null and 0 when there is none or nothing is loaded.
  t_candEntry* GetEntry(int& count);
  int GetKeptCount() const { return m_nKept; }
  int GetKeptPageIndex(int i) const { return i >= 0 && i < m_nKept ? m_aPageIndex[i] : -1; }

  // The value record of input; false when it is no key.
  bool FindRecord(const u16* input, u32& recordOffset) const;
  t_byteCursor Image() const { return t_byteCursor(m_image.GetData(), m_image.GetSize()); }

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  template <class Table>
  friend bool AttachSlotTable(Table& t, const u16* folder, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why);
  void Reset() { Detach(); }
  void DropKept();

  static t_zhanlianyin* ms_pInstance;

  t_fileMapping m_image;
  u32 m_nBuckets = 0;
  u32 m_nKeyPart = 0;
  u32 m_nStride = 0;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_accepted;
  t_heap m_heap;  // the kept copies' own arena, their records too
  // The records of the page's kept candidates, as many as it has (at most
  // c_nMaxKept), made in the arena: most inputs keep none, and room for
  // all would be some 44 KiB of records.
  t_candEntry* m_pKept = nullptr;
  int m_nKeptRoom = 0;
  int m_aPageIndex[c_nMaxKept] = {};
  int m_nKept = 0;
  int m_nFirstScreen = 0;
};

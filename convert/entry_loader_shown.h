// The words earlier pages of the current input have shown. Every page is
// gathered from scratch, so the candidate loader drops each word shown on an
// earlier page; after a page is written its words are recorded (SetOffset).
// Building a page again (a refresh, or going back) marks the records from
// that page's start on deleted so that their words may appear again; showing
// them clears the mark. A new input forgets everything (InitOffset).
//
// Texts are keyed as the candidate array keys words (t_arrayWord): emoticons
// of types 28 and 29 by their text without parenthesised notes, in full
// whatever their length. The index is an open-addressed table of the keys'
// hashes (t_arrayWord's word-key hash): a lookup costs a hash of the key and,
// mostly, one compare, however many pages were shown. Its slots carry the
// generation of the input they were taken for, so forgetting an input is a
// count bump rather than a clearing of the table.
#pragma once

#include "convert/array_word.h"
#include "convert/unset_array.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_shownWords {
 public:
  static constexpr int sc_nRecords = 5000;
  // Candidates of a page KeepPage keeps to be taken in later (a larger page
  // is taken in at once).
  static constexpr int sc_nKeptIds = 64;

  struct entrySt {
    const u16* text = nullptr;  // in the loader's heap
    i16 bytes = 0;
    u8 deleted = 0;  // 1: may be shown again
    u32 hash = 0;    // of the text as a plain key
    u32 sysWord = 0;  // id + 1 of the system word whose characters the text is; 0: not known
  };

  explicit t_shownWords(t_heap* heap) : m_pHeap(heap) {}
  t_shownWords(const t_shownWords&) = delete;
  t_shownWords& operator=(const t_shownWords&) = delete;

  // Records the n written candidates of a page; answers how many of them
  // were recorded or found recorded (n unless the records ran out).
  int SetOffset(t_candEntry* const* page, int n);
  // Records the page as SetOffset does, but when the records are next read:
  // most pages are followed by a new input, which forgets them unread. The
  // words are read where the page's records point, texts that live until
  // the next page is gathered (which reads the records first) or the input
  // is forgotten.
  // built (null: not known) gives for each candidate the text it had as the
  // loader built it; the namer (SetSysWordNamer) is asked about the record
  // and that text when the page is taken in (see ShowsSysWord).
  void KeepPage(t_candEntry* const* page, int n, const u16* const* built = nullptr);
  // The id + 1 of the system word whose characters the loader gave record e
  // as text (pointers compared, never read), 0 when it did not.
  using t_sysWordNamer = u32 (*)(const void* context, const t_candEntry* e, const u16* text);
  void SetSysWordNamer(t_sysWordNamer namer, const void* context) {
    m_pfnNamer = namer;
    m_pNamerContext = context;
  }
  // What CheckAndAddWordKey answers for the characters of the system word
  // sysWord - 1, when a record was taken for them with that id (a kept page
  // taken in first); false when none was, the id then telling nothing.
  bool ShowsSysWord(u32 sysWord) const;
  // Takes a kept page into the records now.
  void TakeKeptPage();
  // Records e in record, which must be the next free one
  // (&GetRecord(GetShownCount())): true when a new record was taken into the
  // index (the count grows by one); false when the word had a record already
  // (its deleted mark is cleared), or it cannot be recorded.
  bool AddToElmArray(const t_candEntry* e, entrySt* record);
  // The word was shown on an earlier page and may not be shown again.
  bool CheckAndAddWordKey(const u16* word, int bytes, EDictType type) const;
  // False when no word can have been shown (a first page): CheckAndAddWordKey
  // then answers false for every word.
  bool AnyShown() const { return m_nShownCount != 0 || m_nKept != 0; }
  // Before a page that is not a page-down is gathered: the records from the
  // page's start on may be shown again.
  void SetPageDelete();
  void InitOffset();
  // True (no further page) on a page-down request when the records left
  // cannot take one more page of pageWords words (the page size when not
  // given); otherwise SetPageDelete and false.
  bool CheckCandFull(int pageWords = -1);

  int GetShownCount() {
    TakeKeptPage();
    return m_nShownCount;
  }
  entrySt& GetRecord(int i) {
    TakeKeptPage();
    return m_aRecords[i];
  }

 private:
  // What SetOffset reads of a candidate.
  struct t_keptWord {
    const u16* word;
    i32 bytes;
    u32 type;
    u32 sysWord;
    const t_candEntry* record;  // compared only
    const u16* built;
  };
  static constexpr int sc_nKeptWords = sc_nKeptIds;
  int AddWords(const t_keptWord* words, int n);
  bool AddWord(const t_keptWord& w, entrySt* record);
  // Slots of the index: a power of two with room to spare over the records,
  // so that probe runs stay short.
  static constexpr u32 sc_nSlots = 8192;
  static constexpr u32 sc_nSlotIndexBits = 13;  // record index + 1 below, generation above
  static constexpr u32 sc_nSlotIndexMask = (1u << sc_nSlotIndexBits) - 1;
  static constexpr u32 sc_nGenerations = 1u << (32 - sc_nSlotIndexBits);
  static_assert(sc_nRecords < sc_nSlotIndexMask && sc_nRecords < sc_nSlots, "a slot names every record");

  // The record whose text equals the key of word; null when none. With
  // slot, also where the probe for the key ended (the free slot a new record
  // of that key takes).
  const entrySt* FindRecord(const u16* word, int bytes, e_wordKeyKind kind, u32* slot = nullptr,
                            u32* hash = nullptr) const;
  // Up to this many records a lookup scans them: they are few, and in the
  // cache, where the table mostly is not.
  static constexpr int sc_nScannedRecords = 32;
  bool IsIndexed() const { return m_nShownCount > sc_nScannedRecords; }
  // The slot names a record of the current input.
  bool IsTaken(u32 v) const {
    const u32 at = v & sc_nSlotIndexMask;
    return (v >> sc_nSlotIndexBits) == m_nGeneration && at != 0 && static_cast<i32>(at) <= m_nShownCount;
  }
  // The free slot that ends the probe run of hash.
  u32 FreeSlot(u32 hash) const;

  t_heap* m_pHeap;
  // Only the first m_nShownCount records are read; AddToElmArray writes
  // each before the count passes it.
  t_unsetArray<entrySt, sc_nRecords> m_aRecords;
  // Index: generation << sc_nSlotIndexBits | (record index + 1); a slot of
  // another generation is free. Read only while IsIndexed, and cleared when
  // the records first pass the scanned few: most inputs never get there.
  t_unsetArray<u32, sc_nSlots> m_aSlots;
  bool m_bSlotsCleared = false;
  // One bit per hash (bits above the slot's) of the current input's records:
  // most words looked up were never shown, and this small map turns them
  // away without touching the table.
  static constexpr u32 sc_nFilterBits = 1024;
  u64 m_aFilter[sc_nFilterBits / 64] = {};
  static u32 FilterBit(u32 hash) { return (hash >> 16) & (sc_nFilterBits - 1); }
  bool MayHold(u32 hash) const { return (m_aFilter[FilterBit(hash) / 64] >> (FilterBit(hash) % 64)) & 1u; }
  u32 m_nGeneration = 1;
  i32 m_nShownCount = 0;
  t_unsetArray<t_keptWord, sc_nKeptWords> m_aKept;
  i32 m_nKept = 0;
  t_sysWordNamer m_pfnNamer = nullptr;
  const void* m_pNamerContext = nullptr;
};

// The read-only word-pair table, lumo_bigram.bin: a score for a pair of system
// words named by their uuids. Whole-sentence conversion adds it between
// adjacent words, the context adjuster favours candidates that follow the
// previous word, and association lists every word that commonly follows one.
//
// The image is verified once when it is attached (dict/bigram_layout.h): the
// header, the score table, and that every left word's lists lie inside the
// right records. Lookups then read the mapped bytes in place and allocate
// nothing; an image that fails stays unloaded and every lookup answers its
// not-found value (the default score, false, 0).
#pragma once

#include "dict/bigram_layout.h"
#include "runtime/data_file_slots.h"
#include "runtime/heap.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_Bigram {
 public:
  // Why the last Attach refused its image.
  enum e_refusal {
    e_accepted = 0,             // attached
    e_refusedNoPath,            // no path given, or the folder and file name do not fit a path
    e_refusedNoBlock,           // the named block could not be opened (GetBlockRefusal tells why)
    e_refusedShortHeader,       // shorter than the 48-byte header
    e_refusedHeaderSize,        // the header-size field is not 48
    e_refusedFormat,            // the format field is not 1
    e_refusedNoScores,          // a score count of 0: no pair could be scored
    e_refusedScoreCount,        // more than the 26 scores the table holds
    e_refusedLeftRecordSize,    // a left record smaller than its 7 bytes of fields
    e_refusedRightRecordSize,   // a right record smaller than its 3 bytes of fields
    e_refusedScoresPastEnd,     // the score table runs past the image
    e_refusedLeftPastEnd,       // the left records run past the image
    e_refusedRightPastEnd,      // the right records run past the image
  };
  static const char* RefusalText(e_refusal r);

  t_Bigram() = default;
  ~t_Bigram() { Reset(); }
  t_Bigram(const t_Bigram&) = delete;
  t_Bigram& operator=(const t_Bigram&) = delete;

  // Attaches the system folder's lumo_bigram.bin when not loaded, then asks
  // the system dictionary for its cached uuid array (which the caller builds
  // for GetLeftCount() uuids when the cache has none); the loaded flag.
  [[nodiscard]] bool LoadBigram();
  // Drops the image; always 1.
  int UnloadBigram();
  // Maps the image at path under blockName and verifies it; 1 at once when
  // already loaded. On 0 GetRefusal tells why and the core log says so.
  [[nodiscard]] bool Attach(const u16* path, const u16* blockName);
  bool IsLoaded() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }
  // L: left uuids are 1 to L; 0 when not loaded.
  u32 GetLeftCount() const { return m_bLoaded ? m_nLeftCount : 0; }
  u32 GetScoreCount() const { return m_bLoaded ? m_nScoreCount : 0; }
  // The score of an absent pair; 0 when not loaded.
  i16 GetDefaultScore() const { return m_bLoaded ? m_nDefaultScore : 0; }
  // Changes whenever the image is dropped or another is attached, in this
  // object or in one made later at the same address: a cache of lookups
  // is valid while the table and this number are the same.
  u32 GetImageSerial() const { return m_nSerial; }

  // The pair's score, or the default score when the pair is absent, when not
  // loaded, when left is not in 1 to L or right is 0. A right uuid with bit 16
  // is looked up in the left word's second list.
  i16 FindBigram(u32 left, u32 right) const;
  // Where the pairs of one left word lie, read once for the many right words
  // a whole-sentence step scores against that word.
  struct t_followers {
    u32 m_nFirstStart = 0;
    u32 m_nFirstCount = 0;
    u32 m_nSecondStart = 0;
    u32 m_nSecondCount = 0;
  };
  // The lists of left; both empty when not loaded, left is not in 1 to L or
  // its lists run past the right records.
  t_followers Followers(u32 left) const;
  // FindBigram(left, right) for the left word whose lists f are.
  i16 FindFollowerBigram(const t_followers& f, u32 right) const;
  // The lowest score FindFollowerBigram can answer for the left word whose
  // lists f are: the least of the default score and its pairs' scores.
  i16 LowestFollowerScore(const t_followers& f) const;
  // A bit set of the right words the lists f name, as FindFollowerBigram
  // takes them: bit FollowerBit(right, words) of the words 64-bit words is
  // set for each; a right word whose bit is clear is not in the lists and
  // scores the default. bits is cleared first. Answers
  // LowestFollowerScore(f), found on the same walk.
  i16 FollowerBits(const t_followers& f, u64* bits, int words) const;
  // words is a power of two.
  static u32 FollowerBit(u32 right, int words) {
    return ((right & (n_bigramLayout::c_nMaxRightUuid | n_bigramLayout::c_nSecondListBit)) * 0x9E3779B1u) %
           (64u * static_cast<u32>(words));
  }
  // The lowest score any lookup can answer: the least of the default score
  // and the table's scores (the default score when not loaded).
  i16 LowestScore() const;
  // The same lookup: true and the score when the pair is stored with a score
  // index below the score count.
  [[nodiscard]] bool FindBigramWithScore(u32 left, u32 right, i16& score) const;
  // range = first score - last score of the table (0 when not loaded); true
  // only when the pair is stored with a score below -100, and then score =
  // that score - the last score. Both saturate at the 16-bit limits.
  [[nodiscard]] bool DecideBigramWithScoreAndRange(u32 left, u32 right, i16& range, i16& score) const;
  // Binary search of right records first..last for the uuid (its low 16
  // bits); false when first or last is not below R, or first > last.
  [[nodiscard]] bool FindRightId(u32 right, u32 first, u32 last, u8& scoreIndex) const;
  // Copies up to max right records first..last in order: the uuid (with bit
  // 16 when second) and the masked score index. 0 for a range FindRightId
  // refuses or max < 1.
  int FindRightUuidAndScore(u32 first, u32 last, u32* uuids, u8* scoreIndexes, int max, bool second) const;
  // Every word that follows left in its first list, as a pinyin-form system
  // word id (through the system dictionary's uuid array) with its score, in
  // arrays taken from heap. Followers the uuid array does not name and those
  // with a score index past the table are left out; the second list names
  // words outside the uuid array and is not listed. The count; 0 when not
  // loaded, left is not in 1 to L, or heap has no room.
  int FindAllRightGram(u32 left, u32*& ids, i16*& scores, t_heap& heap) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  struct t_lists {
    u32 m_nStart = 0;
    u32 m_nFirst = 0;
    u32 m_nSecond = 0;
  };
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why);
  void Reset();
  bool Lists(u32 left, t_lists& lists) const;
  // The stored score index of the pair; false when absent.
  bool FindIndex(u32 left, u32 right, u8& scoreIndex) const;

  static u32 NextSerial();

  bool m_bLoaded = false;
  u32 m_nSerial = NextSerial();
  e_refusal m_eRefusal = e_accepted;
  t_fileMapping m_image;
  u8 m_aHeader[n_bigramLayout::c_nHeaderSize] = {};
  i16 m_aScore[n_bigramLayout::c_nMaxScores] = {};
  u32 m_nScoreCount = 0;
  i16 m_nDefaultScore = 0;
  u32 m_nLeftCount = 0;
  u32 m_nRightCount = 0;
  u32 m_nLeftRecordSize = 0;
  u32 m_nRightRecordSize = 0;
  u8 m_nScoreMask = 0;
  const u8* m_pLeft = nullptr;
  const u8* m_pRight = nullptr;
};

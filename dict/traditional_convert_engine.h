// Conversion between simplified and traditional characters. Simplified to
// traditional goes word first (words of 2 to 7 characters from the word
// table of trid.bin), then character by character, with a variant list for
// characters of several traditional forms; traditional to simplified is a
// character map (trid_to_sim.bin). Layouts: dict/trad_convert_layout.h.
//
// Both images are verified when they are mapped. Without a whole trid.bin
// there is no engine (GetInstance answers null); without a whole
// trid_to_sim.bin traditional text stays as it is. A character no table
// lists comes back unchanged in either direction. Lookups work in place on
// the mapped images and allocate nothing but ConvertWord's result.
#pragma once

#include "runtime/data_file_slots.h"
#include "runtime/heap.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class CTraditionalConvertEngine {
 public:
  // Why an image was refused; GetRefusal for trid.bin, GetReverseRefusal for
  // trid_to_sim.bin.
  enum e_refusal {
    e_accepted = 0,             // mapped and whole
    e_refusedNoFolder,          // no folder given
    e_refusedPathTooLong,       // folder and file name do not fit a path
    e_refusedNoBlock,           // the named block could not be opened
    e_refusedShortHeader,       // shorter than the header of three offsets (or of eight bytes)
    e_refusedCharTablePastEnd,  // the 257 list offsets do not fit
    e_refusedListOrder,         // list offsets that go backwards
    e_refusedListPastEnd,       // the last list ends past the image
    e_refusedListSize,          // a list that is not a whole number of 3-byte entries
    e_refusedVariantPastEnd,    // the variant index does not fit
    e_refusedVariantOrder,      // variant starts that go backwards
    e_refusedVariantDataPastEnd,  // the last variant ends past the image
    e_refusedWordTablePastEnd,  // the bitmap and counts do not fit
    e_refusedWordsPastEnd,      // the word entries of the counts do not fit
    e_refusedPairSize,          // S below 1,040: no pair count
    e_refusedPairsPastEnd,      // the pairs of S do not fit
    e_refusedPairOrder,         // pairs not sorted by the traditional character
  };
  static const char* RefusalText(e_refusal r);

  // The engine, made and mapped from the system folder on first call; null
  // (and nothing kept) when trid.bin is missing or refused.
  static CTraditionalConvertEngine* GetInstance();
  static void DestroyInstance();

  CTraditionalConvertEngine() = default;
  CTraditionalConvertEngine(const CTraditionalConvertEngine&) = delete;
  CTraditionalConvertEngine& operator=(const CTraditionalConvertEngine&) = delete;

  // Maps folder/trid.bin under "mem_trid" and folder/trid_to_sim.bin under
  // "mem_trid_to_sim"; answers InitSuccess. A refusal leaves one core-log line.
  bool Attach(const u16* folder);
  void Detach();
  // The three tables of trid.bin are present.
  bool InitSuccess() const { return m_bLoaded; }
  bool HasReverse() const { return m_bReverse; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  e_refusal GetReverseRefusal() const { return m_eReverseRefusal; }

  // The traditional form of one character; a character of several forms
  // gives its first and, with variants, at most min(6, capacity) forms into
  // variants with their number in variantCount (else variantCount is 0).
  u16 ConvertChar(u16 c, u16* variants, int capacity, int& variantCount) const;
  // length traditional characters for word, from heap (not terminated); null
  // for a null word, length below 1 or no memory. variantCount starts at 0
  // and receives, with variants, the forms of the last character converted
  // through the variant table (at most min(6, capacity)).
  u16* ConvertWord(const u16* word, int length, u16* variants, int capacity, int& variantCount, t_heap& heap) const;
  // The same into out: length units, and a terminator when capacity allows.
  // false, out untouched, for capacity below length.
  bool ConvertWordWithNoHeap(const u16* word, int length, u16* out, int capacity) const;
  // The conversion of the zero-terminated simplified (at most 63 characters)
  // is the zero-terminated traditional.
  bool WetherAreSimToTriWord(const u16* simplified, const u16* traditional) const;

  // The simplified form of one traditional character, or c itself.
  u16 TraToSimChar(u16 c) const;
  // Converts in place the (*byteLength) / 2 characters of text; nothing for
  // a byte length below 2.
  void TraToSimConvertWord(u16* text, const i16* byteLength) const;
  void TraToSimConvertWord(u16* text, int count) const;

 private:
  bool Verify(const u8* data, size_t size);
  bool VerifyReverse(const u8* data, size_t size);
  bool Refuse(e_refusal why);
  bool RefuseReverse(e_refusal why);
  // The traditional characters of a word of 2 to 7 from the word table, or null.
  const u8* FindWord(const u16* word, int length) const;

  static CTraditionalConvertEngine* ms_pInstance;

  t_fileMapping m_image;
  t_fileMapping m_reverseImage;
  const u8* m_pCharTable = nullptr;
  const u8* m_pVariantTable = nullptr;
  u32 m_nVariantEntries = 0;
  const u8* m_pVariantData = nullptr;
  const u8* m_pWordTable = nullptr;
  const u8* m_apWords[8] = {};  // entries of each length 1 to 7
  u32 m_anWordCount[8] = {};
  const u8* m_pPairs = nullptr;
  u32 m_nPairs = 0;
  bool m_bLoaded = false;
  bool m_bReverse = false;
  e_refusal m_eRefusal = e_accepted;
  e_refusal m_eReverseRefusal = e_accepted;
};

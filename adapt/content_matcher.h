// The weighted feature word list (adapt/feature_list_layout.h): a map from
// each listed word to its value, and the value summed over the committed
// words found in it.
//
// The list is not one of the packed data files, so the named-block table has
// no slot to serve it from; the matcher reads it from its path into a named
// block of its own (adapt/file_block.h), which a second matcher of the same
// block name shares. The list is verified as it is entered: the entry header
// size must cover an entry's count and value, and the entries are taken in
// order until the first one that does not lie whole inside the file.
#pragma once

#include "adapt/feature_list_layout.h"
#include "runtime/hash_map.h"
#include "runtime/heap.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_contentMatcher {
 public:
  enum e_refusal {
    e_accepted = 0,          // every listed entry is in the map
    e_cutEntryPastEnd,       // accepted up to the first entry that runs past the file (or the first-entry
                             // offset lies past it); the entries before it are in the map
    e_refusedNoPath,         // no path given
    e_refusedNoFile,         // no file at the path
    e_refusedUnreadable,     // the file exists but could not be read
    e_refusedTooLarge,       // larger than the list may be
    e_refusedNoBlock,        // the named block could not be had
    e_refusedShortHeader,    // shorter than the ten header fields
    e_refusedEntryHeader,    // an entry header size below the count and the value
    e_refusedNoMemory,       // the map or a word could not be allocated
  };
  static const char* RefusalText(e_refusal r);

  static constexpr u32 sc_nInitialBuckets = 4;

  t_contentMatcher();
  // Builds the map from the list at path under blockName (LoadCharacterData).
  t_contentMatcher(const u16* path, const u16* blockName);
  t_contentMatcher(const t_contentMatcher&) = delete;
  t_contentMatcher& operator=(const t_contentMatcher&) = delete;

  // Empties the map; with a path, releases the earlier list and enters the
  // words of the list at path. 1 when the list was taken (also a cut one), 0
  // without a path or when it was refused (the map then stays empty).
  int LoadCharacterData(const u16* path, const u16* blockName);

  // When word (zero-terminated) is listed, adds its value to the accumulated
  // value (saturating at the 32-bit range) and answers true.
  bool IsMatch(const u16* word);

  // Entry i of the list in file order (i below EntryCount()): its unmasked
  // characters into out (cap units, a terminator included), their count, its
  // value. False when i is out of range or the word does not fit.
  bool GetWord(u32 i, u16* out, int cap) const;
  int GetWordLength(u32 i) const;
  i32 GetValue(u32 i) const;
  u32 EntryCount() const { return m_nEntries; }

  i32 GetAccumulatedValue() const { return m_nValue; }
  void ResetAccumulatedValue() { m_nValue = 0; }
  u32 GetHeaderField(n_featureListLayout::e_headerField f) const { return m_aHeader[f]; }
  u32 MapCount() const { return m_map.Count(); }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_block.GetRefusal(); }

 private:
  int Refuse(e_refusal why);
  void Empty();
  // The byte offset of entry i, walking from the first; false past the taken entries.
  bool EntryOffset(u32 i, size_t& off) const;

  t_hashMap<i32, 2048, 8> m_map;
  t_heapT<2048, 8> m_words;  // the unmasked words the map's keys point at
  t_shareMem m_block;
  const u8* m_pImage = nullptr;
  size_t m_nImageSize = 0;
  u32 m_aHeader[n_featureListLayout::c_nHeaderFields] = {};
  u32 m_nEntries = 0;  // entries taken, in file order
  i32 m_nValue = 0;
  e_refusal m_eRefusal = e_accepted;
};

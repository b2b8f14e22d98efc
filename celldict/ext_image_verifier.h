// Verification of an extension-dictionary image (celldict/ext_image_layout.h)
// before anything reads it: the builder's output in tests and fuzzing, and
// the mapped lumo_ext.bin when the run time attaches it. After Verify has
// accepted an image, every offset, count, record and string it names lies
// inside its section, the input records are in strictly ascending pinyin
// order and tile the candidates, the hash table agrees with the records, and
// the deleted words are strictly ascending; lookups may then read it in
// place without further checks.
#pragma once

#include "runtime/byte_cursor.h"
#include "runtime/types.h"

class t_extImageVerifier {
 public:
  enum e_extImageError {
    e_extOk = 0,
    e_extShortHeader,        // fewer bytes than the header
    e_extBadVersion,         // a version other than the current one
    e_extBadSlotCount,       // the hash-slot count is not 483
    e_extBadTableOffset,     // a table offset differs from the one its counts give
    e_extSectionOrder,       // a section starts before the previous one, or past the image
    e_extHashMismatch,       // a hash slot disagrees with the input records
    e_extInputPinyin,        // an input record's pinyin lies outside its section, is empty or odd
    e_extInputOrder,         // input records are not in strictly ascending pinyin order
    e_extInputCands,         // an input record's candidates are empty, too many, or do not follow the previous ones
    e_extCandWord,           // a candidate's word lies outside its section, is empty or odd
    e_extCandLabel,          // a candidate's label block does not fit its section
    e_extCandWeight,         // a candidate's weight is not a whole number in range
    e_extAttachedRecord,     // an attached record's strings do not fit its section
    e_extDelWord,            // a deleted word lies outside its section
    e_extDelWordOrder,       // deleted words are not in strictly ascending order
    e_extTrailingBytes,      // bytes past the last deleted word
  };

  // true when the whole image passes; false with the reason of the first check that failed.
  [[nodiscard]] bool Verify(const u8* image, size_t size);
  e_extImageError GetError() const { return m_eError; }

 private:
  // The checks of each table once the header has placed the sections.
  bool VerifyInputs(const u8* image, u64 inputs, u64 cands, const t_byteCursor& pySec);
  bool VerifyCandidates(const u8* candIndex, u64 cands, const t_byteCursor& wordSec, const t_byteCursor& labelSec);
  bool VerifyAttached(const u8* attIndex, u64 atts, const t_byteCursor& attSec);
  bool VerifyDeletedWords(const u8* delIndex, u64 dels, const t_byteCursor& delSec);
  bool Fail(e_extImageError e) {
    m_eError = e;
    return false;
  }

  e_extImageError m_eError = e_extOk;
};

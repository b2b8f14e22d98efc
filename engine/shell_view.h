// What the input shell leaves for the Java side after each key, page turn or
// commit: the result-flags word that every key operation answers, and the
// view area the getters copy out of. The area is one block so that clearing
// the composition clears every view at once.
#pragma once

#include "runtime/types.h"

// Bits of the result-flags word.
enum e_ResultFlag : u32 {
  RESULT_COMPOSING = 0x01,        // the composing text was rebuilt
  RESULT_CANDIDATE_WORDS = 0x02,  // the candidate-word run was rebuilt
  RESULT_CANDIDATE_CODES = 0x04,  // the candidate-code run was rebuilt
  RESULT_COMMIT_DONE = 0x08,      // a commit or an association finished
  RESULT_PAGE_TURNED = 0x10,      // a page was turned
  RESULT_LAST_PAGE = 0x20,        // no page follows the one shown
  RESULT_FIRST_PAGE = 0x40,       // no page comes before the one shown
  RESULT_CURSOR_ONLY = 0x80,      // only the cursor moved
};

// A fresh conversion rebuilt every view and shows its first page.
constexpr u32 c_uResultConverted = RESULT_COMPOSING | RESULT_CANDIDATE_WORDS | RESULT_CANDIDATE_CODES | RESULT_FIRST_PAGE;
// A page turn rebuilt the candidate words.
constexpr u32 c_uResultPageTurn = RESULT_PAGE_TURNED | RESULT_CANDIDATE_WORDS;

struct t_shellView {
  static constexpr u32 kTextUnits = 384;       // every text view
  static constexpr u32 kComposingCapacity = 383;  // what the composing renderers are given
  static constexpr u32 kCandidateRunUnits = 2048;
  static constexpr u32 kCodeRunUnits = 640;
  // The commit-word pinyin length once it was invalidated.
  static constexpr i32 kPinyinInvalidated = -1;

  u32 resultFlags;
  i32 commitPinyinLength;
  u16 commitPinyin[kTextUnits];
  u32 composingLength;
  u32 composingCursor;
  u32 correctMarkCount;
  u16 composingText[kTextUnits];
  i16 composingInfo[kTextUnits];
  u32 enterCommitLength;
  u16 enterCommitText[kTextUnits];
  u16 candidateCount;
  u16 codeCount;
  u32 candidateRunLength;
  u32 codeRunLength;
  u16 candidateRun[kCandidateRunUnits];
  u16 codeRun[kCodeRunUnits];
};

// The word being committed, accumulated over the segments of one input: its
// text, one syllable id per character, the display pinyin with an apostrophe
// after each append's part, the per-syllable input end positions, and the
// length of each append so that the last one can be taken back. It is
// learnt, kept as context, and exported to the Java side as the image of
// engine/word_buffer_layout.h, which ReadImage takes back.
//
// Every room is checked before anything is written: an append either fits
// whole or leaves the buffer as it was.
#pragma once

#include "engine/word_buffer_layout.h"
#include "runtime/hybrid.h"
#include "runtime/types.h"

class CVordaCoreResultElement;

class CVordaCoreWordBuffer {
 public:
  // Why ReadImage refused an image.
  enum e_refusal {
    e_accepted = 0,            // read
    e_refusedShortImage,       // fewer bytes than the image size
    e_refusedWordLength,       // a word of more than 64 units
    e_refusedIdLength,         // more than 510 id bytes
    e_refusedIdLengthOdd,      // an odd number of id bytes
    e_refusedPinyinLength,     // more than 510 bytes of pinyin
    e_refusedPinyinLengthOdd,  // an odd number of pinyin bytes
    e_refusedEndLength,        // more than 512 bytes of end positions
    e_refusedEndLengthOdd,     // an odd number of end-position bytes
    e_refusedAppendCount,      // more than 66 appends, or a negative count
  };
  static const char* RefusalText(e_refusal r);

  // Word types this buffer sets itself.
  enum e_wordType : u32 {
    e_wordPlain = 3,        // after reset, and a mixed word
    e_wordTyped = 25,       // text appended without a candidate
    e_wordNumOrPunct = 26,  // a number or punctuation word
    e_wordPictureMix = 48,  // a word with an emoticon or picture part
  };

  // Append modes of Append(text, null, mode).
  enum e_appendMode : int {
    e_appendLetters = 1,   // apostrophes dropped; letters and digits get their ids
    e_appendLettersB = 2,  // the same
    e_appendAsIs = 3,      // every unit kept with the symbol id
  };

  static constexpr int sc_nMaxElementWord = 24;  // units a word built of candidates may reach
  static constexpr int sc_nMaxElementIdBytes = 48;

  explicit CVordaCoreWordBuffer(InputType type = INPUT_PINYIN);

  // Clears every length, count and area; type 3, no index, no bigram id,
  // learnable, the input type from the settings.
  void Reset();

  const u16* Word() const { return m_szWord; }
  int WordSize() const { return m_nWordLength; }
  // The syllable ids as a length-prefixed string (u16 byte length, then the ids).
  const u8* Pys() const { return m_aIds; }
  int IdByteLength() const;
  u16 IdAt(int i) const;
  const u16* PinyinText() const { return m_szPinyin; }
  int PinyinByteLength() const { return m_nPinyinBytes; }
  // The end positions as a length-prefixed string.
  const u8* EndPositions() const { return m_aEnds; }
  int EndCount() const;
  u16 EndAt(int i) const;
  u32 Type() const { return m_nType; }
  u32 GetInputType() const { return m_eInputType; }
  int IndexInResult() const { return m_nIndexInResult; }
  i32 GetBigramID() const { return m_nBigramId; }
  int AppendCount() const { return m_nAppendCount; }
  int AppendLength(int i) const { return i >= 0 && i < m_nAppendCount ? m_aAppendLengths[i] : 0; }
  int AppendIdLength(int i) const { return i >= 0 && i < m_nAppendCount ? m_aAppendIdLengths[i] : 0; }
  bool HasCorrection() const { return m_bHasCorrection != 0; }
  bool HasFuzzy() const { return m_bHasFuzzy != 0; }
  u32 MatchBits() const { return m_uMatchBits; }
  bool IsLearnable() const { return m_bLearnable != 0; }
  bool CandFlag() const { return m_uCandFlag != 0; }
  bool HasLegend() const { return m_bHasLegend != 0; }

  // Appends text: with ids (a length-prefixed id string) the ids follow
  // those held; without, mode 1 or 2 drops apostrophes and gives letters,
  // digits and other units their ids, mode 3 keeps every unit with the
  // symbol id. 1, or 0 when nothing was appended (a null text, another mode,
  // or a room that would overflow).
  int Append(const u16* text, const u8* ids, int mode);
  // Appends a page element from character skip of its word. 0 when the word
  // would pass 24 units or another room would overflow.
  int Append(const CVordaCoreResultElement* element, int skip);
  // Appends another word buffer. 0 when it holds no append or when the two
  // together would overflow a room.
  int Append(const CVordaCoreWordBuffer& other);
  // Takes the last append back from the word and the ids; clears them when
  // the counts do not add up.
  void Back();
  // Takes back the last character, id and, where the stored positions allow,
  // the last syllable's pinyin and end position. Pinyin input only.
  void BackSpace();

  // The last append's ids (u16 byte length, then the ids) and its text (u16
  // character count, then the units). 0 when nothing was appended or the
  // counts do not add up.
  static constexpr int sc_nLastIdsBytes = 2 + n_wordBufferLayout::c_nIdBytes;
  static constexpr int sc_nLastWordUnits = 1 + n_wordBufferLayout::c_nWordUnits;
  int GetLastAppendPyAndWord(u8 (&ids)[sc_nLastIdsBytes], u16 (&word)[sc_nLastWordUnits]) const;

  // The word "0" with the digit id, one append, type 26.
  void ConstructWordForNum();
  // The text (at most 64 units are taken) with the single symbol id, one
  // append, type 26. 0 for a null text.
  int ConstructWordBufForPunctution(const u16* text);

  // The image of word_buffer_layout.h. false when capacity is below its size.
  [[nodiscard]] bool WriteImage(u8* out, size_t capacity) const;
  // Reads an image of size bytes; on refusal the buffer is unchanged and
  // GetRefusal names why.
  [[nodiscard]] bool ReadImage(const u8* data, size_t size);
  e_refusal GetRefusal() const { return m_eRefusal; }

 private:
  // Members at their initial values, without reading the settings.
  struct e_noInit {};
  explicit CVordaCoreWordBuffer(e_noInit) {}
  bool Refuse(e_refusal why) {
    m_eRefusal = why;
    return false;
  }
  void SetIdByteLength(int n);
  void SetId(int i, u16 id);
  void SetEndCount(int n);
  void SetEnd(int i, u16 v);
  void ClearWordAndIds();

  u16 m_nWordLength = 0;
  u16 m_szWord[n_wordBufferLayout::c_nWordAreaUnits] = {};
  u8 m_aIds[2 + n_wordBufferLayout::c_nIdBytes] = {};
  u8 m_aAppendLengths[n_wordBufferLayout::c_nAppends] = {};
  u8 m_aAppendIdLengths[n_wordBufferLayout::c_nAppends] = {};
  u8 m_bHasCorrection = 0;  // an appended candidate was abbreviated (match bits 0x22)
  u8 m_bHasFuzzy = 0;       // an appended candidate was typed as initials (0x20)
  u32 m_uMatchBits = 0;
  u8 m_bLearnable = 1;
  u8 m_uCandFlag = 0;       // flag bit 0 of the last appended candidate
  i32 m_nAppendCount = 0;
  i32 m_nIndexInResult = -1;
  u32 m_nType = e_wordPlain;
  u32 m_eInputType = INPUT_PINYIN;
  i32 m_nBigramId = -1;
  u32 m_nReserved = 0;
  u8 m_bHasLegend = 0;
  u16 m_nPinyinBytes = 0;
  u16 m_szPinyin[n_wordBufferLayout::c_nPinyinUnits + 1] = {};
  u8 m_aEnds[2 + n_wordBufferLayout::c_nEndBytes] = {};
  e_refusal m_eRefusal = e_accepted;
};

// The compact form of a committed word that the user dictionary learns from:
// input type, keyboard, word type, flags, the pinyin-id string and the word.
// The Java side keeps it as the 416-byte image of engine/word_buffer_layout.h
// and hands it back to be learnt.
#pragma once

#include "engine/word_buffer_layout.h"
#include "runtime/hybrid.h"
#include "runtime/types.h"

class CVordaCoreBaseWordBuffer {
 public:
  enum e_refusal {
    e_accepted = 0,            // read
    e_refusedShortImage,       // fewer bytes than the image size
    e_refusedPinyinLength,     // a pinyin string of 126 bytes or more
    e_refusedPinyinLengthOdd,  // an odd number of pinyin bytes
    e_refusedWordLength,       // a word of 126 bytes or more
    e_refusedWordLengthOdd,    // an odd number of word bytes
  };
  static const char* RefusalText(e_refusal r);

  static constexpr u32 sc_nAreaBytes = n_baseWordBufferLayout::c_nAreaSize;

  CVordaCoreBaseWordBuffer() { Clear(); }
  // Everything zero but the keyboard, which names none.
  void Clear();

  // Fills the buffer; false, the buffer cleared, when either string (a
  // length-prefixed string) is null, odd, or of 126 bytes or more.
  [[nodiscard]] bool Set(u32 inputType, u32 keyboardType, u32 dictType, u32 flags, const u8* pinyin,
                         const u8* word);

  u32 InputType() const { return m_nInputType; }
  u32 DictType() const { return m_nDictType; }
  u32 KeyboardType() const { return m_nKeyboardType; }
  u32 Flags() const { return m_uFlags; }
  // Length-prefixed strings.
  const u8* Pinyin() const { return m_aPinyin; }
  const u8* Word() const { return m_aWord; }

  [[nodiscard]] bool WriteImage(u8* out, size_t capacity) const;
  // On refusal the buffer is unchanged and GetRefusal names why.
  [[nodiscard]] bool ReadImage(const u8* data, size_t size);
  e_refusal GetRefusal() const { return m_eRefusal; }

 private:
  bool Refuse(e_refusal why) {
    m_eRefusal = why;
    return false;
  }

  u32 m_nInputType = 0;
  u32 m_nDictType = 0;
  u32 m_nKeyboardType = KEYBOARD_NONE;
  u32 m_uFlags = 0;
  u8 m_aPinyin[sc_nAreaBytes] = {};
  u8 m_aWord[sc_nAreaBytes] = {};
  e_refusal m_eRefusal = e_accepted;
};

#include "engine/base_word_buffer.h"

#include <cstring>

#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"

namespace B = n_baseWordBufferLayout;

const char* CVordaCoreBaseWordBuffer::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedShortImage: return "shorter than the base word buffer image";
    case e_refusedPinyinLength: return "a pinyin string of 126 bytes or more";
    case e_refusedPinyinLengthOdd: return "an odd number of pinyin bytes";
    case e_refusedWordLength: return "a word of 126 bytes or more";
    case e_refusedWordLengthOdd: return "an odd number of word bytes";
  }
  return "unknown";
}

void CVordaCoreBaseWordBuffer::Clear() {
  m_nInputType = 0;
  m_nDictType = 0;
  m_nKeyboardType = KEYBOARD_NONE;
  m_uFlags = 0;
  std::memset(m_aPinyin, 0, sizeof m_aPinyin);
  std::memset(m_aWord, 0, sizeof m_aWord);
}

bool CVordaCoreBaseWordBuffer::Set(u32 inputType, u32 keyboardType, u32 dictType, u32 flags, const u8* pinyin,
                                   const u8* word) {
  Clear();
  if (!pinyin || !word) return false;
  const u32 pyBytes = ReadLe16(pinyin);
  const u32 wordBytes = ReadLe16(word);
  if (pyBytes > B::c_nMaxStringBytes || wordBytes > B::c_nMaxStringBytes || (pyBytes & 1) || (wordBytes & 1))
    return false;
  m_nInputType = inputType;
  m_nKeyboardType = keyboardType;
  m_nDictType = dictType;
  m_uFlags = flags;
  std::memcpy(m_aPinyin, pinyin, 2 + pyBytes);
  std::memcpy(m_aWord, word, 2 + wordBytes);
  return true;
}

bool CVordaCoreBaseWordBuffer::WriteImage(u8* out, size_t capacity) const {
  if (!out || capacity < B::c_nImageSize) return false;
  std::memset(out, 0, B::c_nImageSize);
  StoreLe32(out + B::c_nOffInputType, m_nInputType);
  StoreLe32(out + B::c_nOffDictType, m_nDictType);
  StoreLe32(out + B::c_nOffKeyboardType, m_nKeyboardType);
  StoreLe32(out + B::c_nOffFlags, m_uFlags);
  std::memcpy(out + B::c_nOffPinyin, m_aPinyin, 2 + static_cast<size_t>(ReadLe16(m_aPinyin)));
  std::memcpy(out + B::c_nOffWord, m_aWord, 2 + static_cast<size_t>(ReadLe16(m_aWord)));
  return true;
}

bool CVordaCoreBaseWordBuffer::ReadImage(const u8* data, size_t size) {
  const t_byteCursor c(data, size);
  if (!c.Has(0, B::c_nImageSize)) return Refuse(e_refusedShortImage);
  u16 pyBytes = 0;
  u16 wordBytes = 0;
  if (!c.U16At(B::c_nOffPinyin, pyBytes) || !c.U16At(B::c_nOffWord, wordBytes)) return Refuse(e_refusedShortImage);
  if (pyBytes > B::c_nMaxStringBytes) return Refuse(e_refusedPinyinLength);
  if (pyBytes & 1) return Refuse(e_refusedPinyinLengthOdd);
  if (wordBytes > B::c_nMaxStringBytes) return Refuse(e_refusedWordLength);
  if (wordBytes & 1) return Refuse(e_refusedWordLengthOdd);
  const u8* p = c.Data();
  Clear();
  m_nInputType = ReadLe32(p + B::c_nOffInputType);
  m_nDictType = ReadLe32(p + B::c_nOffDictType);
  m_nKeyboardType = ReadLe32(p + B::c_nOffKeyboardType);
  m_uFlags = ReadLe32(p + B::c_nOffFlags);
  std::memcpy(m_aPinyin, p + B::c_nOffPinyin, 2 + static_cast<size_t>(pyBytes));
  std::memcpy(m_aWord, p + B::c_nOffWord, 2 + static_cast<size_t>(wordBytes));
  m_eRefusal = e_accepted;
  return true;
}

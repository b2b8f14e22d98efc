// Character classes of the engine's 16-bit units, the letters and digits behind
// one key of each keyboard type, and the keyboard and input kinds they depend on.
#pragma once

#include "runtime/types.h"

// Keyboard layout. Values beyond 4 are self-defined layouts; 7 means none set.
enum EKeyboardType : u32 {
  KEYBOARD_9KEY = 0,
  KEYBOARD_26KEY = 1,
  KEYBOARD_HALF_QWERTY = 2,
  KEYBOARD_26KEY_SP = 3,  // double pinyin on 26 keys
  KEYBOARD_9KEY_SP = 4,   // double pinyin on nine keys
  KEYBOARD_NONE = 7,
};

// Conversion kind. 2 and 3 are internal pinyin modes (2 allows the calculator).
enum InputType : u32 {
  INPUT_PINYIN = 0,
  INPUT_ENGLISH = 1,
  INPUT_PINYIN_CALC = 2,
  INPUT_PINYIN_INTERNAL = 3,
  INPUT_STROKE = 4,
  INPUT_NONE = 5,
};

// The device a key came from (kept per input position, one bit).
enum e_InputDevice : u32 {
  INPUT_DEVICE_TOUCH = 0,
  INPUT_DEVICE_HARD = 1,
};

// Syllable-id bands: pinyin syllables, letters A-Z, digits 0-9, any other unit.
constexpr u16 c_nMaxPinyinId = 412;
constexpr u16 c_nLetterIdBase = 413;
constexpr u16 c_nDigitIdBase = 439;
constexpr u16 c_nSymbolId = 449;

// One letter or digit a key stands for, with its syllable id.
struct EnNumArray {
  u16 m_cUnit;
  u16 m_nId;
};
// EnNumKeyCount writes at most this many pairs.
constexpr int c_nMaxEnNumPerKey = 5;

class t_Hybrid {
 public:
  static bool IsLower(u16 c) { return c >= 'a' && c <= 'z'; }
  static bool IsUpper(u16 c) { return c >= 'A' && c <= 'Z'; }
  static bool IsChar(u16 c) { return IsLower(c) || IsUpper(c); }
  static bool IsNumber(u16 c) { return c >= '0' && c <= '9'; }
  static bool IsZero(u16 c) { return c == '0'; }
  static bool IsOne(u16 c) { return c == '1'; }
  static bool IsAdd(u16 c) { return c == '+'; }
  static bool IsMinus(u16 c) { return c == '-'; }
  static bool IsSeparator(u16 c) { return c == '\''; }
  static bool IsSpace(u16 c) { return c == ' '; }
  // CJK ideographs: extension A, the unified block up to U+9FBB and the
  // compatibility ideographs.
  static bool IsChinese(u16 c);

  // A digit; on the 26-key layouts (types 1 and 3) also a top-row letter.
  static bool CanbeNumber(u16 c, EKeyboardType kb);
  // Whether keyboard kb accepts c as an input key. On the nine-key layout the
  // digits 2-9 count only while the nine-key split type is not 0; the first
  // form reads it from the settings singleton.
  static bool IsLegalChar(u16 c, EKeyboardType kb);
  static bool IsLegalChar(u16 c, EKeyboardType kb, u32 nineKeySplitType);
  // The digit on the key of a top-row letter (q 1 ... p 0), else c itself.
  static u16 GetNumberFrom26Key(u16 c);
  // The letters (upper case) and digits key c stands for, as {unit, id} pairs
  // with letter ids base + (L - 'A') and digit ids base + 26 + d. out needs
  // room for c_nMaxEnNumPerKey pairs. Returns the number written.
  static int EnNumKeyCount(u16 c, EnNumArray* out, int base, EKeyboardType kb, e_InputDevice dev);
};

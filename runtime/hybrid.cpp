/*
 * Classifies single 16-bit units and maps a key to the letters and digits it can stand for. The
 * functions keep no state of their own; only the two-argument IsLegalChar reads a setting, then
 * passes it to the three-argument form. The digit conversions on 26-key layouts share one top-row
 * lookup, so they agree on which letter carries which digit.
 */
#include "runtime/hybrid.h"

#include "runtime/parameters.h"

bool t_Hybrid::IsChinese(u16 c) {
  return (c >= 0x3400 && c <= 0x4DB5) || (c >= 0x4E00 && c <= 0x9FBB) || (c >= 0xF900 && c <= 0xFA2D) ||
         (c >= 0xFA30 && c <= 0xFA6A) || (c >= 0xFA70 && c <= 0xFAD9);
}

namespace {
// Top-row letters in key order; the key of letter i carries digit (i + 1) % 10.
constexpr char c_szTopRow[] = "qwertyuiop";

// Folds upper case first, so 'E' and 'e' both give 2; anything outside the top row gives -1.
int TopRowIndex(u16 c) {
  if (t_Hybrid::IsUpper(c)) c = static_cast<u16>(c - 'A' + 'a');
  for (int i = 0; i < 10; ++i)
    if (c == static_cast<u16>(c_szTopRow[i])) return i;
  return -1;
}
}  // namespace

bool t_Hybrid::CanbeNumber(u16 c, EKeyboardType kb) {
  if (IsNumber(c)) return true;
  if (kb != KEYBOARD_26KEY && kb != KEYBOARD_26KEY_SP) return false;
  return IsLower(c) && TopRowIndex(c) >= 0;
}

bool t_Hybrid::IsLegalChar(u16 c, EKeyboardType kb) {
  return IsLegalChar(c, kb, t_parameters::GetInstance()->GetSplitTypeFor9Key());
}

bool t_Hybrid::IsLegalChar(u16 c, EKeyboardType kb, u32 nineKeySplitType) {
  if (c == 0) return false;
  switch (kb) {
    case KEYBOARD_9KEY:
      return c >= '2' && c <= '9' && nineKeySplitType != 0;
    case KEYBOARD_26KEY:
      return IsLower(c);
    case KEYBOARD_26KEY_SP:
      return IsLower(c) || IsSeparator(c);
    case KEYBOARD_9KEY_SP:
      return (c >= '1' && c <= '9') || IsSeparator(c);
    default:
      return false;
  }
}

u16 t_Hybrid::GetNumberFrom26Key(u16 c) {
  if (!IsLower(c)) return c;
  const int i = TopRowIndex(c);
  return i < 0 ? c : static_cast<u16>('0' + (i + 1) % 10);
}

// On nine keys, '7' writes five pairs, the most one key yields: with base 413, the digit as id
// 446, then P to S as 428 to 431.
int t_Hybrid::EnNumKeyCount(u16 c, EnNumArray* out, int base, EKeyboardType kb, e_InputDevice dev) {
  if (!out) return 0;
  int n = 0;
  auto letter = [&](u16 upper) { out[n++] = {upper, static_cast<u16>(base + (upper - 'A'))}; };
  auto digit = [&](u16 d) { out[n++] = {d, static_cast<u16>(base + 26 + (d - '0'))}; };
  const u16 upper = IsLower(c) ? static_cast<u16>(c - 'a' + 'A') : c;
  if (kb == KEYBOARD_9KEY || kb == KEYBOARD_9KEY_SP) {
    static const char* const c_szKeyLetters[8] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    if (IsNumber(c)) {
      digit(c);
      // '0' and '1' carry no letters; the test also keeps the table index from going negative.
      if (c >= '2')
        for (const char* p = c_szKeyLetters[c - '2']; *p; ++p) letter(static_cast<u16>(*p));
    } else if (IsChar(c)) {
      letter(upper);
    }
    return n;
  }
  if (IsChar(c)) {
    letter(upper);
    // Only a touch key adds its top-row digit: 'p' has index 9, so (9 + 1) % 10 gives '0'.
    if (dev == INPUT_DEVICE_TOUCH) {
      const int i = TopRowIndex(c);
      if (i >= 0) digit(static_cast<u16>('0' + (i + 1) % 10));
    }
  } else if (IsNumber(c)) {
    digit(c);
  }
  return n;
}

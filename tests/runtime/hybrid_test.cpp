/*
 * Pins down the static character tests and key lookups of t_Hybrid with tables of rows, most of
 * them run under a trace that names the failing row. The first test covers classes of single
 * units, the second filters a probe string through the legality and digit checks of each keyboard,
 * and the third expands one key into its units and their ids. Whatever varies is passed as an
 * argument, so the tests set up no shared state.
 */
#include "runtime/hybrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Hybrid, CharacterClasses) {
  EXPECT_TRUE(t_Hybrid::IsLower('a') && t_Hybrid::IsLower('z') && !t_Hybrid::IsLower('A'));
  EXPECT_TRUE(t_Hybrid::IsUpper('Z') && !t_Hybrid::IsUpper('z') && t_Hybrid::IsChar('Q') && !t_Hybrid::IsChar('@'));
  EXPECT_TRUE(t_Hybrid::IsNumber('0') && t_Hybrid::IsNumber('9') && !t_Hybrid::IsNumber('a'));
  EXPECT_TRUE(t_Hybrid::IsZero('0') && t_Hybrid::IsOne('1') && t_Hybrid::IsAdd('+') && t_Hybrid::IsMinus('-'));
  EXPECT_TRUE(t_Hybrid::IsSeparator('\'') && t_Hybrid::IsSpace(' ') && !t_Hybrid::IsSeparator('`'));
  // The rows sit on range edges: 0x4DB5 is the last unit accepted in its range and 0x4DB6 the
  // first one outside, so a bound that is off by one there fails a row.
  struct Row {
    u16 c;
    bool chinese;
  } rows[] = {{0x33FF, false}, {0x3400, true},  {0x4DB5, true},  {0x4DB6, false}, {0x4E00, true},
              {0x9FBB, true},  {0x9FBC, false}, {0xF900, true},  {0xFA2D, true},  {0xFA2E, false},
              {0xFA30, true},  {0xFA6A, true},  {0xFA6B, false}, {0xFA70, true},  {0xFAD9, true},
              {0xFADA, false}, {'a', false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.c);
    EXPECT_EQ(t_Hybrid::IsChinese(r.c), r.chinese);
  }
}

TEST(Hybrid, KeysAcceptedByEachKeyboardType) {
  // Each row: keyboard, nine-key split type, and the accepted units among a
  // fixed probe set.
  const std::u16string probe = u"0129az'A -";
  struct Row {
    EKeyboardType kb;
    u32 split;
    std::u16string legal;
    std::u16string number;
  } rows[] = {
      {KEYBOARD_9KEY, 3, u"29", u"0129"},          {KEYBOARD_9KEY, 0, u"", u"0129"},
      {KEYBOARD_26KEY, 3, u"az", u"0129"},         {KEYBOARD_HALF_QWERTY, 3, u"", u"0129"},
      {KEYBOARD_26KEY_SP, 3, u"az'", u"0129"},     {KEYBOARD_9KEY_SP, 3, u"129'", u"0129"},
      {static_cast<EKeyboardType>(5), 3, u"", u"0129"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.kb) * 10 + static_cast<int>(r.split));
    std::u16string legal, number;
    // Accepted units are appended in probe order, so the expected strings must keep that order
    // too, as in "129'".
    for (u16 c : probe) {
      if (t_Hybrid::IsLegalChar(c, r.kb, r.split)) legal += c;
      if (t_Hybrid::CanbeNumber(c, r.kb)) number += c;
    }
    EXPECT_EQ(legal, r.legal);
    EXPECT_EQ(number, r.number);
    EXPECT_FALSE(t_Hybrid::IsLegalChar(0, r.kb, r.split));
  }
  // Top-row letters count as digits on the 26-key layouts only.
  EXPECT_TRUE(t_Hybrid::CanbeNumber('q', KEYBOARD_26KEY));
  EXPECT_TRUE(t_Hybrid::CanbeNumber('p', KEYBOARD_26KEY_SP));
  EXPECT_FALSE(t_Hybrid::CanbeNumber('a', KEYBOARD_26KEY));
  EXPECT_FALSE(t_Hybrid::CanbeNumber('q', KEYBOARD_9KEY));
  const std::u16string top = u"qwertyuiop";
  const std::u16string digits = u"1234567890";
  // The digits run from 1 to 9 and then 0, so 'p' at index 9 maps to '0'.
  for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(t_Hybrid::GetNumberFrom26Key(top[i]), digits[i]);
  EXPECT_EQ(t_Hybrid::GetNumberFrom26Key('a'), u'a');
  EXPECT_EQ(t_Hybrid::GetNumberFrom26Key('Q'), u'Q');
}

TEST(Hybrid, LettersAndDigitsBehindOneKey) {
  struct Row {
    u16 c;
    EKeyboardType kb;
    e_InputDevice dev;
    std::u16string units;
  } rows[] = {
      {'7', KEYBOARD_9KEY, INPUT_DEVICE_TOUCH, u"7PQRS"}, {'2', KEYBOARD_9KEY_SP, INPUT_DEVICE_TOUCH, u"2ABC"},
      {'9', KEYBOARD_9KEY, INPUT_DEVICE_TOUCH, u"9WXYZ"}, {'0', KEYBOARD_9KEY, INPUT_DEVICE_TOUCH, u"0"},
      {'1', KEYBOARD_9KEY, INPUT_DEVICE_TOUCH, u"1"},     {'b', KEYBOARD_9KEY, INPUT_DEVICE_TOUCH, u"B"},
      {'#', KEYBOARD_9KEY, INPUT_DEVICE_TOUCH, u""},      {'q', KEYBOARD_26KEY, INPUT_DEVICE_TOUCH, u"Q1"},
      {'P', KEYBOARD_26KEY, INPUT_DEVICE_TOUCH, u"P0"},   {'q', KEYBOARD_26KEY, INPUT_DEVICE_HARD, u"Q"},
      {'a', KEYBOARD_26KEY, INPUT_DEVICE_TOUCH, u"A"},    {'5', KEYBOARD_26KEY, INPUT_DEVICE_TOUCH, u"5"},
      {'#', KEYBOARD_26KEY_SP, INPUT_DEVICE_TOUCH, u""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(1, static_cast<char>(r.c)) + " kb" + std::to_string(r.kb));
    EnNumArray out[c_nMaxEnNumPerKey];
    // Ids count up from the base passed in: 'A' gets 413, and the digits follow the 26 letters at
    // 413 + 26 = 439. Key '7' thus yields 446 for '7' and 428 to 431 for P to S.
    const int n = t_Hybrid::EnNumKeyCount(r.c, out, 413, r.kb, r.dev);
    // A wrong count must stop the test here, since the loop below indexes both out and units up to
    // n.
    ASSERT_EQ(n, static_cast<int>(r.units.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(out[i].m_cUnit, r.units[i]);
      const u16 u = r.units[i];
      EXPECT_EQ(out[i].m_nId, t_Hybrid::IsUpper(u) ? 413 + (u - 'A') : 439 + (u - '0'));
    }
  }
}

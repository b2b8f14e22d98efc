#include "decode/key_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/parameters.h"

namespace {

std::string Narrow(const u16* s) {
  std::string r;
  for (; s && *s; ++s) r += static_cast<char>(*s);
  return r;
}

// The alternatives of a key joined with '|', "-" for no key.
std::string Alternatives(const _keynode* k) {
  if (!k) return "-";
  std::string r;
  for (int j = 0; j < k->count; ++j) r += (j ? "|" : "") + Narrow(k->letters[j]);
  return r;
}

class KeyMapping : public ::testing::Test {
 protected:
  void TearDown() override { t_parameters::DestroyInstance(); }
  static t_parameters& Params() { return *t_parameters::GetInstance(); }

  t_heap pool_;
};

// The layouts in the order a user might switch between them: a unit keeps no
// key number from the layout before.
TEST_F(KeyMapping, AlternativesPerLayout) {
  struct Row {
    EKeyboardType kb;
    u16 ch;
    const char* alternatives;
  };
  const Row rows[] = {
      {KEYBOARD_9KEY, '2', "a|b|c"},         {KEYBOARD_9KEY, '7', "p|q|r|s"},
      {KEYBOARD_9KEY, '9', "w|x|y|z"},       {KEYBOARD_9KEY, '\'', "'"},
      {KEYBOARD_9KEY, '1', "-"},             {KEYBOARD_9KEY, '0', "-"},
      {KEYBOARD_26KEY, 'a', "a"},            {KEYBOARD_26KEY, 'z', "z"},
      {KEYBOARD_26KEY, 'A', "-"},            {KEYBOARD_26KEY, u'\u4e2d', "-"},
      {KEYBOARD_26KEY, 0xFFFF, "-"},         {KEYBOARD_26KEY, 0, "-"},
      {KEYBOARD_HALF_QWERTY, 'q', "q|w"},    {KEYBOARD_HALF_QWERTY, 'e', "e|r"},
      {KEYBOARD_HALF_QWERTY, 'l', "l"},      {KEYBOARD_HALF_QWERTY, 'm', "m"},
      {KEYBOARD_HALF_QWERTY, 'b', "b|n"},    {KEYBOARD_HALF_QWERTY, 'w', "-"},
      {KEYBOARD_HALF_QWERTY, 'z', "z|x"},    {KEYBOARD_HALF_QWERTY, 'x', "-"},
      {KEYBOARD_HALF_QWERTY, '\'', "-"},     {KEYBOARD_26KEY_SP, 'a', "-"},  // no scheme selected
      {KEYBOARD_9KEY_SP, '2', "-"},          {static_cast<EKeyboardType>(5), 'a', "-"},  // no self-defined keys yet
  };
  t_KeyMapping map(&pool_);
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.kb) + " " + std::to_string(r.ch));
    Params().SetKeyboardType(r.kb);
    map.UpdateKey(r.kb, false);
    EXPECT_EQ(Alternatives(map.GetKeyByChar(r.ch)), r.alternatives);
  }

  map.UpdateKey(KEYBOARD_26KEY, false);
  ASSERT_EQ(map.GetCurKeyCount(), t_KeyMapping::kComboKeyCount);
  EXPECT_EQ(map.GetCurKeys()[1].count, 0);  // the key "1" has no letters
  EXPECT_EQ(Narrow(map.GetCurKeys()[1].letters[0]), "1");
  EXPECT_EQ(map.GetKeyIndex('z'), 35);
  EXPECT_EQ(map.GetKeyIndex('\''), 0);
}

TEST_F(KeyMapping, SelfDefinedKeysAndTheirQuery) {
  Params().SetKeyboardType(KEYBOARD_26KEY);
  t_KeyMapping map(&pool_);
  KeyMapEntry out[4];
  int count = 4;
  EXPECT_EQ(map.init_selfkey(), 0);  // correction off: nothing to fill
  EXPECT_EQ(map.GetSelfKey('a', out, count), 0);

  Params().Set26KeyCorrect(true);
  ASSERT_EQ(map.init_selfkey(), 1);
  EXPECT_EQ(map.GetSelfKeyCount(), 60);
  struct Row {
    u8 ch;
    int result;
    const char* letters;
  };
  const Row rows[] = {{'A', 1, "a"}, {'q', 1, "q"}, {'5', 1, "5"}, {'1', 0, ""}, {'0', 0, ""}, {0xFF, 0, ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ch);
    count = 4;
    EXPECT_EQ(map.GetSelfKey(r.ch, out, count), r.result);
    if (r.result) {
      ASSERT_EQ(count, 1);
      EXPECT_EQ(Narrow(out[0].letters), r.letters);
      EXPECT_FLOAT_EQ(out[0].weight, 1.0f);
    }
  }
  count = 0;
  EXPECT_EQ(map.GetSelfKey('b', out, count), 1);
  EXPECT_EQ(count, 0);

  // A self-defined layout matches through the same table.
  map.UpdateKey(static_cast<EKeyboardType>(5), false);
  EXPECT_EQ(Alternatives(map.GetKeyByChar('B')), "b");
  EXPECT_EQ(Alternatives(map.GetKeyByChar('1')), "-");
  // The combined layout does not read self-defined key numbers.
  map.UpdateKey(KEYBOARD_26KEY, false);
  EXPECT_EQ(Alternatives(map.GetKeyByChar('B')), "-");

  map.ClearSelfKey();
  count = 4;
  EXPECT_EQ(map.GetSelfKey('A', out, count), 0);
}

TEST_F(KeyMapping, SequenceKeysByPosition) {
  Params().SetKeyboardType(KEYBOARD_26KEY);
  t_KeyMapping map(&pool_);
  u16 q[] = u"q", w[] = u"w", e[] = u"e", five[] = u"abcde";
  u16* two[] = {q, w};
  u16* three[] = {e, q, w};
  u16* bad[] = {q, five};
  u16 weights[] = {100, 60, 30};
  u16* nine[9] = {q, q, q, q, q, q, q, q, q};
  u16 nineWeights[9] = {};

  // 26-key correction off: accepted and ignored.
  EXPECT_EQ(map.InsertSequenceKey(0, two, weights, 2), 1u);
  EXPECT_EQ(map.GetSeqKeyCount(), 0);

  Params().Set26KeyCorrect(true);
  Params().Set26PosionCorrect(true);
  map.ClearSequenceKey();
  struct Row {
    const char* name;
    u16 pos;
    u16** letters;
    int n;
    u32 result;
  };
  const Row rows[] = {
      {"new key", 3, two, 2, 1},           {"overwrite keeps the count", 3, three, 3, 1},
      {"position 64", 64, two, 2, 0},      {"nine alternatives", 5, nine, 9, 0},
      {"five units", 6, bad, 2, 0},        {"no alternative", 7, two, 0, 1},
      {"null letters", 8, nullptr, 2, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(map.InsertSequenceKey(r.pos, r.letters, r.n == 9 ? nineWeights : weights, r.n), r.result);
  }
  EXPECT_EQ(map.GetSeqKeyCount(), 1);

  map.UpdateKey(KEYBOARD_26KEY, true);
  ASSERT_TRUE(map.IsSequenceKeysInForce());
  EXPECT_EQ(Alternatives(map.GetKeyByPos(3)), "e|q");
  EXPECT_EQ(map.GetKeyByPos(3)->weights[1], 60);
  EXPECT_EQ(map.GetKeyByPos(6), nullptr);
  EXPECT_EQ(map.GetKeyByPos(-1), nullptr);
  EXPECT_EQ(map.GetKeyByPos(64), nullptr);
  EXPECT_EQ(map.GetKeyByChar('q'), nullptr);  // positions are not units

  // Back to plain matching: the position map does not leak into the units' map.
  map.UpdateKey(KEYBOARD_26KEY, false);
  EXPECT_EQ(Alternatives(map.GetKeyByChar(3)), "-");
  EXPECT_EQ(Alternatives(map.GetKeyByChar('d')), "d");

  map.ClearSequenceKey();
  map.UpdateKey(KEYBOARD_26KEY, true);
  EXPECT_EQ(map.GetKeyByPos(3), nullptr);
}

TEST_F(KeyMapping, UsersOwnDoublePinyinKeys) {
  t_KeyMapping map(&pool_);
  u16 a[] = u"zh", b[] = u"uang", seven[] = u"abcdefg", six[] = u"abcdef";
  u16* ok[] = {a, b};
  u16* tooLong[] = {a, seven};
  u16* longest[] = {six};
  u16 weights[] = {1, 2};
  u16* ten[10] = {a, a, a, a, a, a, a, a, a, a};
  u16 tenWeights[10] = {};

  Params().SetKeyboardType(KEYBOARD_26KEY);
  EXPECT_EQ(map.InsertSpKey('v', ok, weights, 2), 0);  // not a double-pinyin keyboard
  Params().SetKeyboardType(KEYBOARD_26KEY_SP);
  struct Row {
    const char* name;
    u16 ch;
    u16** letters;
    u16* weights;
    int n;
    int result;
  };
  const Row rows[] = {
      {"ten alternatives", 'x', ten, tenWeights, 10, 0}, {"seven units", 'x', tooLong, weights, 2, 0},
      {"unit past the map", 0x100, ok, weights, 2, 0},   {"negative count", 'x', ok, weights, -1, 0},
      {"null weights", 'x', ok, nullptr, 2, 0},          {"six units", 'w', longest, weights, 1, 1},
      {"two alternatives", 'v', ok, weights, 2, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(map.InsertSpKey(r.ch, r.letters, r.weights, r.n), r.result);
  }
  EXPECT_EQ(map.GetSelfSpKeyCount(), 2);  // refused calls left nothing behind

  // Scheme 1 is the user's own layout.
  EXPECT_EQ(map.SelectSpScheme(SP_USER), 0);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  EXPECT_EQ(Alternatives(map.GetKeyByChar('v')), "zh|uang");
  EXPECT_EQ(Alternatives(map.GetKeyByChar('w')), "abcdef");
  EXPECT_EQ(Alternatives(map.GetKeyByChar('x')), "-");

  // Up to 249 keys.
  u16* one[] = {a};
  for (u16 c = 0; c < 256 && map.GetSelfSpKeyCount() < t_KeyMapping::kMaxSelfKeyNumber; ++c) {
    if (c == 'v' || c == 'w') continue;
    ASSERT_EQ(map.InsertSpKey(c, one, weights, 1), 1) << c;
  }
  EXPECT_EQ(map.GetSelfSpKeyCount(), 249);
  EXPECT_EQ(map.InsertSpKey(0xFE, one, weights, 1), 0);

  // Clearing drops the table; the table in force goes with it.
  map.ClearSelfSpKey();
  EXPECT_EQ(map.GetCurKeys(), nullptr);
  EXPECT_EQ(map.InsertSpKey('v', ok, weights, 2), 0);
  ASSERT_EQ(map.init_spkey(), 1);
  EXPECT_EQ(map.InsertSpKey('v', ok, weights, 2), 1);
}

TEST_F(KeyMapping, LettersShownForAMatchedAlternative) {
  t_KeyMapping map(&pool_);
  u16 out[t_KeyMapping::kShowLettersCapacity];
  struct Row {
    EKeyboardType kb;
    const u16* letters;
    u16 typed;
    int capacity;
    const char* shown;
  };
  const Row rows[] = {
      {KEYBOARD_9KEY, u"abc", '2', 8, "abc"},       {KEYBOARD_9KEY, nullptr, '2', 8, "2"},
      {KEYBOARD_26KEY, u"zhuang", 'z', 4, "zhu"},   {KEYBOARD_26KEY, u"a", 'a', 1, ""},
      {KEYBOARD_26KEY_SP, u"zh", 'v', 8, "v"},      {KEYBOARD_9KEY_SP, u"zh", '1', 8, "1"},
      {KEYBOARD_9KEY_SP, u"zh", '8', 8, "8"},  // no scheme: no table to search, nothing read past it
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shown);
    Params().SetKeyboardType(r.kb);
    out[0] = 'X';
    out[1] = 0;
    map.FindOriginalInputLetters(r.letters, out, r.typed, 1, r.capacity);
    EXPECT_EQ(Narrow(out), r.shown);
  }
}

}  // namespace

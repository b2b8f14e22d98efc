#include "decode/sp_scheme.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "decode/key_mapping.h"
#include "dict/syllable_table.h"
#include "runtime/data_file_slots.h"
#include "runtime/dict_base_provider.h"
#include "runtime/mem_sharable.h"
#include "runtime/parameters.h"
#include "testsupport/sp_scheme_writer.h"

namespace {

// Serves lumo_sp.bin from memory.
class t_spProvider : public t_dictBaseProvider {
 public:
  std::vector<u8> image;
  bool present = true;
  bool GetDictBase(unsigned slot, const u8*& data, size_t& size) override {
    if (!present || static_cast<int>(slot) != FindDataFileSlot("lumo_sp.bin") || image.empty()) return false;
    data = image.data();
    size = image.size();
    return true;
  }
};

std::string Narrow(const u16* s) {
  std::string r;
  for (; s && *s; ++s) r += static_cast<char>(*s);
  return r;
}

// "text/code" of every alternative of a key, in order.
std::string Describe(const _keynode& k) {
  std::string r;
  for (int j = 0; j < k.count; ++j) {
    if (j) r += ' ';
    r += Narrow(k.letters[j]) + "/" + std::to_string(k.weights[j]);
  }
  return r;
}

// What the syllable matcher makes of two keys: the first key's alternatives
// with an odd code c followed by the second key's with code c + 1.
std::set<std::string> Pair(const _keynode* a, const _keynode* b, bool zeroOnly = false) {
  std::set<std::string> r;
  if (!a || !b) return r;
  for (int i = 0; i < a->count; ++i) {
    if (a->weights[i] % 2 == 0 || (zeroOnly && a->weights[i] < 3)) continue;
    for (int j = 0; j < b->count; ++j) {
      if (b->weights[j] == a->weights[i] + 1) r.insert(Narrow(a->letters[i]) + Narrow(b->letters[j]));
    }
  }
  return r;
}

class SpScheme : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = GetDictBaseProvider();
    SetDictBaseProvider(&provider_);
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_26KEY_SP);
  }
  void TearDown() override {
    SetDictBaseProvider(previous_);
    t_parameters::DestroyInstance();
    EXPECT_EQ(t_memSharable::GetTableLength(), 0);
  }

  // A small image: K keys, scheme sections given by the test.
  static t_spImageDesc SmallLayout() {
    t_spImageDesc layout;
    t_spWriterScheme s;
    s.keys.resize(27);
    s.keys[0] = {{"a", 2}, {"a", 3}};     // a
    s.keys[1] = {{"b", 1}, {"ou", 2}};    // b
    s.keys[15] = {{"p", 1}, {"un", 2}};   // p
    s.keys[16] = {{"q", 1}, {"iu", 2}};   // q
    s.keys[17] = {{"r", 1}, {"uan", 5}};  // r: head byte 0x2B
    s.keys[18] = {{"s", 1}};              // s
    s.keys[26] = {{"ing", 2}};            // the extra key
    layout.schemes = {s};
    return layout;
  }

  t_spProvider provider_;
  t_dictBaseProvider* previous_ = nullptr;
  t_heap pool_;
};

TEST_F(SpScheme, TablesOfOneSchemeFromASmallImage) {
  ASSERT_TRUE(WriteSpImage(SmallLayout(), provider_.image));
  t_KeyMapping map(&pool_);
  ASSERT_EQ(map.SelectSpScheme(SP_26KEY_ZIRANMA), 1);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  ASSERT_EQ(map.GetCurKeyCount(), 27);
  EXPECT_EQ(Describe(*map.GetKeyByChar('a')), "a/2 a/3");
  EXPECT_EQ(Describe(*map.GetKeyByChar('r')), "r/1 uan/5");
  EXPECT_EQ(Describe(*map.GetKeyByChar('\'')), "ing/2");
  EXPECT_EQ(map.GetKeyByChar('c')->count, 0);
  EXPECT_EQ(map.GetKeyByChar('A'), nullptr);
  EXPECT_EQ(map.GetKeyByChar(u'\u4e00'), nullptr);

  // With S = 3 the head byte of "uan" with code 5 is 0x2B.
  bool found = false;
  for (size_t i = 56; i + 3 < provider_.image.size(); ++i) {
    found = found || (provider_.image[i] == 0x2B && provider_.image[i + 1] == 'u');
  }
  EXPECT_TRUE(found);

  // Nine-key records group the letter keys by phone digit; '1' takes the extra key.
  t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY_SP);
  map.UpdateKey(KEYBOARD_9KEY_SP, false);
  ASSERT_EQ(map.GetCurKeyCount(), 10);
  EXPECT_EQ(Describe(*map.GetKeyByChar('7')), "p/1 un/2 q/1 iu/2 r/1 uan/5 s/1");
  EXPECT_EQ(Describe(*map.GetKeyByChar('2')), "a/2 a/3 b/1 ou/2");
  EXPECT_EQ(Describe(*map.GetKeyByChar('1')), "ing/2");
  EXPECT_EQ(Describe(*map.GetKeyByChar('\'')), "ing/2");
  EXPECT_EQ(map.GetKeyByChar('0'), nullptr);
  EXPECT_EQ(map.GetCurKeys()[0].count, 0);

  // The letters shown for a digit are those of the key that holds the alternative.
  u16 out[8];
  map.FindOriginalInputLetters(u"uan", out, '7', 5);
  EXPECT_EQ(Narrow(out), "r");
  map.FindOriginalInputLetters(u"uan", out, '7', 2);  // no such code: the digit stays
  EXPECT_EQ(Narrow(out), "7");
}

TEST_F(SpScheme, SelectionOfSchemeNumbers) {
  ASSERT_TRUE(WriteSpImage(BuiltinSpImageDesc(), provider_.image));
  struct Row {
    u32 scheme;
    int result;
    ESpType recorded;
  };
  const Row rows[] = {
      {3, 0, SP_USER},  {10, 0, SP_USER},  {11, 0, SP_USER},  {19, 0, SP_USER},
      {0, 0, SP_USER},  {1, 1, SP_USER},   {12, 1, SP_26KEY_ZIRANMA}, {12, 1, SP_26KEY_ZIRANMA},
      {2, 1, SP_9KEY_ZIRANMA}, {18, 1, SP_26KEY_SOGOU}, {0xFFFFFFFFu, 0, SP_USER},
  };
  t_KeyMapping map(&pool_);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.scheme);
    EXPECT_EQ(map.SelectSpScheme(static_cast<ESpType>(r.scheme)), r.result);
    EXPECT_EQ(map.GetSpScheme(), r.recorded);
  }

  // 2 and 12 read the same section.
  ASSERT_EQ(map.SelectSpScheme(SP_9KEY_ZIRANMA), 1);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  std::string nine;
  for (u16 c = 'a'; c <= 'z'; ++c) nine += Describe(*map.GetKeyByChar(c)) + ";";
  ASSERT_EQ(map.SelectSpScheme(SP_26KEY_ZIRANMA), 1);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  std::string qwerty;
  for (u16 c = 'a'; c <= 'z'; ++c) qwerty += Describe(*map.GetKeyByChar(c)) + ";";
  EXPECT_EQ(nine, qwerty);
}

TEST_F(SpScheme, AFailedLoadIsNotRecordedAndIsRetried) {
  ASSERT_TRUE(WriteSpImage(SmallLayout(), provider_.image));
  provider_.present = false;
  t_KeyMapping map(&pool_);
  EXPECT_EQ(map.SelectSpScheme(SP_26KEY_ZIRANMA), 0);
  EXPECT_EQ(map.GetSpScheme(), SP_NONE);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  EXPECT_EQ(map.GetKeyByChar('a'), nullptr);

  provider_.present = true;
  EXPECT_EQ(map.SelectSpScheme(SP_26KEY_ZIRANMA), 1);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  ASSERT_NE(map.GetKeyByChar('a'), nullptr);

  // A section that is absent builds nothing: schemes 5 and 14 read section 3.
  EXPECT_EQ(map.SelectSpScheme(SP_9KEY_XIAOHE), 0);
  EXPECT_EQ(map.SelectSpScheme(SP_26KEY_XIAOHE), 0);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  EXPECT_EQ(map.GetCurKeys(), nullptr);
}

TEST_F(SpScheme, CorruptImagesAreRefused) {
  std::vector<u8> good;
  ASSERT_TRUE(WriteSpImage(SmallLayout(), good));
  const auto put32 = [](std::vector<u8>& b, size_t off, u32 v) {
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<u8>(v >> (8 * i));
  };
  const u32 codeSize = good[24] | (good[25] << 8);
  struct Row {
    const char* name;
    size_t off;
    u32 value;
  };
  const Row rows[] = {
      {"data offset past the file", 4, 100000},
      {"data offset inside the header", 4, 8},
      {"no keys", 16, 0},
      {"28 keys", 16, 28},
      {"length bits above 8", 20, 9},
      {"code table past the file", 24, 0x7FFFFFFF},
      {"scheme section past the file", 28, 0x10000},
      {"no code table", 24, 0},
      {"scheme section shorter than its key records", 28, 5},
      {"section sizes that wrap", 32, 0x7FFFFFFF},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> bad = good;
    put32(bad, r.off, r.value);
    if (r.off == 32) put32(bad, 36, 0x7FFFFFFF);
    provider_.image = bad;
    t_shuangPin sp;
    EXPECT_FALSE(sp.IsAttached());
    _keynode* k26 = reinterpret_cast<_keynode*>(1);
    _keynode* k9 = k26;
    EXPECT_EQ(sp.SetKeyMap(k26, k9, &pool_, SP_26KEY_ZIRANMA), 0);
    EXPECT_EQ(k26, nullptr);
    EXPECT_EQ(k9, nullptr);
  }

  // Every proper prefix is refused.
  for (size_t n = 0; n < good.size(); ++n) {
    provider_.image.assign(good.begin(), good.begin() + static_cast<long>(n));
    t_shuangPin sp;
    EXPECT_FALSE(sp.IsAttached()) << n;
  }

  // A negative section size only means the section is absent.
  provider_.image = good;
  put32(provider_.image, 32, 0xFFFFFFFFu);
  {
    t_shuangPin sp;
    EXPECT_TRUE(sp.IsAttached());
  }

  // A code outside the code table ends its key record; the key keeps what came before.
  provider_.image = good;
  const size_t scheme = 56 + codeSize;
  ASSERT_EQ(provider_.image[scheme], 2);  // key a: two codes
  provider_.image[scheme + 1] = 250;
  {
    t_KeyMapping map(&pool_);
    ASSERT_EQ(map.SelectSpScheme(SP_26KEY_ZIRANMA), 1);
    map.UpdateKey(KEYBOARD_26KEY_SP, false);
    EXPECT_EQ(map.GetKeyByChar('a')->count, 0);
    EXPECT_EQ(Describe(*map.GetKeyByChar('b')), "b/1 ou/2");
  }

  // Any flipped byte is refused or read safely.
  for (size_t i = 0; i < good.size(); ++i) {
    provider_.image = good;
    provider_.image[i] ^= 0xA5;
    t_KeyMapping map(&pool_);
    (void)map.SelectSpScheme(SP_9KEY_ZIRANMA);
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY_SP);
    map.UpdateKey(KEYBOARD_9KEY_SP, false);
    u16 out[8];
    for (u16 c = '0'; c <= '9'; ++c) {
      if (const _keynode* k = map.GetKeyByChar(c)) {
        for (int j = 0; j < k->count; ++j) map.FindOriginalInputLetters(k->letters[j], out, c, k->weights[j]);
      }
    }
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_26KEY_SP);
  }
}

// Each built-in scheme: key pairs give the full syllable, on the 26-key
// keyboard and on the nine-key one (through the keys' phone digits).
TEST_F(SpScheme, BuiltinSchemesTurnKeyPairsIntoSyllables) {
  ASSERT_TRUE(WriteSpImage(BuiltinSpImageDesc(), provider_.image));
  struct Row {
    ESpType scheme;
    const char* keys;
    const char* syllable;
  };
  const Row rows[] = {
      {SP_26KEY_ZIRANMA, "vi", "zhi"},   {SP_26KEY_ZIRANMA, "iu", "chu"},    {SP_26KEY_ZIRANMA, "ul", "shai"},
      {SP_26KEY_ZIRANMA, "jd", "jiang"}, {SP_26KEY_ZIRANMA, "xy", "xing"},   {SP_26KEY_ZIRANMA, "lv", "lv"},
      {SP_26KEY_ZIRANMA, "aa", "a"},     {SP_26KEY_ZIRANMA, "ah", "ang"},    {SP_26KEY_ZIRANMA, "ao", "ao"},
      {SP_26KEY_ZIRANMA, "eg", "eng"},   {SP_26KEY_ZIRANMA, "er", "er"},     {SP_26KEY_ZIRANMA, "oo", "o"},
      {SP_26KEY_MICROSOFT, "vr", "zhuan"}, {SP_26KEY_MICROSOFT, "m'", "ming"}, {SP_26KEY_MICROSOFT, "ly", "lv"},
      {SP_26KEY_MICROSOFT, "oa", "a"},   {SP_26KEY_MICROSOFT, "ol", "ai"},   {SP_26KEY_MICROSOFT, "or", "er"},
      {SP_26KEY_MICROSOFT, "ob", "ou"},  {SP_26KEY_XIAOHE, "ul", "shuang"},  {SP_26KEY_XIAOHE, "xk", "xing"},
      {SP_26KEY_XIAOHE, "zz", "zou"},    {SP_26KEY_XIAOHE, "ah", "ang"},     {SP_26KEY_XIAOHE, "ee", "e"},
      {SP_26KEY_ZIGUANG, "ua", "zha"},   {SP_26KEY_ZIGUANG, "ai", "chi"},    {SP_26KEY_ZIGUANG, "iq", "shao"},
      {SP_26KEY_ZIGUANG, "m'", "ming"},  {SP_26KEY_ZIGUANG, "oj", "er"},     {SP_26KEY_PYJJ, "ve", "zhe"},
      {SP_26KEY_PYJJ, "ui", "chi"},      {SP_26KEY_PYJJ, "id", "shao"},      {SP_26KEY_PYJJ, "lq", "ling"},
      {SP_26KEY_PYJJ, "as", "ai"},       {SP_26KEY_PYJJ, "eq", "er"},        {SP_26KEY_ABC, "ae", "zhe"},
      {SP_26KEY_ABC, "ei", "chi"},       {SP_26KEY_ABC, "vu", "shu"},        {SP_26KEY_ABC, "ly", "ling"},
      {SP_26KEY_ABC, "oq", "ei"},        {SP_26KEY_SOGOU, "vi", "zhi"},      {SP_26KEY_SOGOU, "l'", "ling"},
      {SP_26KEY_SOGOU, "oa", "a"},
  };
  t_KeyMapping map(&pool_);
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.keys) + " -> " + r.syllable + " in scheme " + std::to_string(r.scheme));
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_26KEY_SP);
    ASSERT_EQ(map.SelectSpScheme(r.scheme), 1);
    map.UpdateKey(KEYBOARD_26KEY_SP, false);
    EXPECT_EQ(Pair(map.GetKeyByChar(r.keys[0]), map.GetKeyByChar(r.keys[1])).count(r.syllable), 1u);

    const auto digit = [](char c) -> u16 {
      static const char* const groups[10] = {"", "'", "abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
      for (int d = 1; d <= 9; ++d) {
        if (std::string(groups[d]).find(c) != std::string::npos) return static_cast<u16>('0' + d);
      }
      return 0;
    };
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY_SP);
    map.UpdateKey(KEYBOARD_9KEY_SP, false);
    EXPECT_EQ(Pair(map.GetKeyByChar(digit(r.keys[0])), map.GetKeyByChar(digit(r.keys[1]))).count(r.syllable), 1u);
  }
}

// Every syllable of the engine's table can be typed in every built-in scheme,
// except the interjections hm, n and ng, which no scheme gives a key pair.
TEST_F(SpScheme, BuiltinSchemesTypeEverySyllable) {
  ASSERT_TRUE(WriteSpImage(BuiltinSpImageDesc(), provider_.image));
  t_KeyMapping map(&pool_);
  for (int section = 1; section <= 7; ++section) {
    SCOPED_TRACE(GetBuiltinSpScheme(section)->name);
    ASSERT_EQ(map.SelectSpScheme(static_cast<ESpType>(section + 11)), 1);
    map.UpdateKey(KEYBOARD_26KEY_SP, false);
    std::set<std::string> typed;
    for (int a = 0; a < 27; ++a) {
      for (int b = 0; b < 27; ++b) {
        for (const std::string& s : Pair(&map.GetCurKeys()[a], &map.GetCurKeys()[b])) {
          if (FindPinyinSyllable(s.c_str(), static_cast<int>(s.size())) >= 0) typed.insert(s);
        }
      }
    }
    for (const char* syllable : g_szPinyinSyllable) {
      const std::string s(syllable);
      if (s == "hm" || s == "n" || s == "ng") continue;
      EXPECT_EQ(typed.count(s), 1u) << s;
    }
  }
}

// The pieces of the syllables without an initial pair up only with each
// other: every such pair of a scheme spells exactly the syllable its keys stand for.
TEST_F(SpScheme, BuiltinZeroInitialPiecesMakeNoOtherSyllable) {
  ASSERT_TRUE(WriteSpImage(BuiltinSpImageDesc(), provider_.image));
  t_KeyMapping map(&pool_);
  for (int section = 1; section <= 7; ++section) {
    const t_spSchemeDef* def = GetBuiltinSpScheme(section);
    ASSERT_NE(def, nullptr);
    SCOPED_TRACE(def->name);
    ASSERT_EQ(map.SelectSpScheme(static_cast<ESpType>(section + 11)), 1);
    map.UpdateKey(KEYBOARD_26KEY_SP, false);
    for (u16 a = 'a'; a <= 'z'; ++a) {
      for (u16 b = 'a'; b <= 'z'; ++b) {
        std::set<std::string> expected;
        for (const t_spZeroInitial& z : def->zero) {
          if (z.keys[0] == a && z.keys[1] == b) expected.insert(z.syllable);
        }
        EXPECT_EQ(Pair(map.GetKeyByChar(a), map.GetKeyByChar(b), true), expected)
            << static_cast<char>(a) << static_cast<char>(b);
      }
    }
  }
  EXPECT_EQ(GetBuiltinSpScheme(0), nullptr);
  EXPECT_EQ(GetBuiltinSpScheme(8), nullptr);
}

}  // namespace

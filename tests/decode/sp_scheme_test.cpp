/*
 * Checks that double-pinyin scheme images turn into key tables, for the 26-key and the nine-key
 * keyboard, and that bad images are refused. The fixture installs a provider that serves the
 * scheme file from memory; a test fills that image, selects a scheme on a t_KeyMapping and calls
 * UpdateKey before it reads keys. Describe shows the alternatives of one key, while Pair joins two
 * keys by their codes as syllable matching does. Small hand-made images cover layout and damage,
 * and the built-in description covers real key pairs and the reach of the schemes.
 */
#include "decode/sp_scheme.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "decode/key_mapping.h"
#include "dict/syllable_table.h"
#include "runtime/data_file_slots.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/dict_base_provider.h"
#include "runtime/mem_sharable.h"
#include "runtime/parameters.h"
#include "testsupport/sp_scheme_writer.h"

namespace {

// Serves lumo_sp.bin from memory.
class t_spProvider : public t_dictBaseProvider {
 public:
  std::vector<u8> image;
  // Lets a test hide the file and bring it back without losing the image bytes.
  bool present = true;
  bool GetDictBase(unsigned slot, const u8*& data, size_t& size) override {
    if (!present || static_cast<int>(slot) != FindDataFileSlot("lumo_sp.bin") || image.empty()) return false;
    // Hands out a pointer into the vector itself, so changing image afterwards can leave that
    // pointer dangling. The tests that swap images make a new reader after the change.
    data = image.data();
    size = image.size();
    return true;
  }
};

std::string Narrow(const u16* s) {
  std::string r;
  // Keeps the low byte of each unit, which is enough for the Latin letters of the key tables. A
  // null pointer gives an empty string.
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
    // Odd codes mark first pieces and even codes second ones: "zh" with 1 and "i" with 2 give
    // "zhi". zeroOnly skips code 1, the code of ordinary initials, and leaves the pairs from 3 and
    // 4 upwards, which spell syllables without an initial.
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
    // The provider is global, so the earlier one is kept and put back in TearDown; otherwise later
    // tests would call into a destroyed fixture.
    previous_ = GetDictBaseProvider();
    SetDictBaseProvider(&provider_);
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_26KEY_SP);
  }
  void TearDown() override {
    SetDictBaseProvider(previous_);
    t_parameters::DestroyInstance();
    // The mappings and readers are locals of the test body and are gone by now, so a block still
    // in the shared table means that one was not released.
    EXPECT_EQ(t_memSharable::GetTableLength(), 0);
  }

  // A small image: K keys, scheme sections given by the test.
  static t_spImageDesc SmallLayout() {
    t_spImageDesc layout;
    t_spWriterScheme s;
    // Indexes 0 to 25 are the letters a to z and 26 is the extra key. Keys not filled in below
    // stay without codes, which the test checks with 'c'.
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
  // The mappings take their heap from here. As a fixture member it outlives the mappings, which
  // are locals of the test body.
  t_heap pool_;
};

TEST_F(SpScheme, TablesOfOneSchemeFromASmallImage) {
  ASSERT_TRUE(WriteSpImage(SmallLayout(), provider_.image));
  t_KeyMapping map(&pool_);
  ASSERT_EQ(map.SelectSpScheme(SP_26KEY_12), 1);
  // Selecting a scheme is not enough: UpdateKey makes the table of the given keyboard the current
  // one, and it is called again after each change of scheme or keyboard.
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  ASSERT_EQ(map.GetCurKeyCount(), 27);
  EXPECT_EQ(Describe(*map.GetKeyByChar('a')), "a/2 a/3");
  EXPECT_EQ(Describe(*map.GetKeyByChar('r')), "r/1 uan/5");
  EXPECT_EQ(Describe(*map.GetKeyByChar('\'')), "ing/2");
  // A letter without codes still has a record, with count 0; characters outside the keyboard, such
  // as 'A', give null. Callers have to tell the two cases apart.
  EXPECT_EQ(map.GetKeyByChar('c')->count, 0);
  EXPECT_EQ(map.GetKeyByChar('A'), nullptr);
  EXPECT_EQ(map.GetKeyByChar(u'\u4e00'), nullptr);

  // With S = 3 the head byte of "uan" with code 5 is 0x2B.
  static_assert(n_spLayout::MakeCodeHead(5, 3, 3) == 0x2B, "head byte: code above the length bits");
  // Looks for the stored form of "uan": code 5 shifted by 3 bits is 40, plus the length 3 is 43,
  // or 0x2B, followed by the letter u.
  bool found = false;
  for (size_t i = n_spLayout::c_nHeaderSize; i + 3 < provider_.image.size(); ++i) {
    found = found || (provider_.image[i] == n_spLayout::MakeCodeHead(5, 3, 3) && provider_.image[i + 1] == 'u');
  }
  EXPECT_TRUE(found);

  // Nine-key records group the letter keys by phone digit; '1' takes the extra key.
  t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY_SP);
  map.UpdateKey(KEYBOARD_9KEY_SP, false);
  ASSERT_EQ(map.GetCurKeyCount(), 10);
  // Digit 7 joins the alternatives of p, q, r and s in key order, and the codes stay as they were
  // on the single keys.
  EXPECT_EQ(Describe(*map.GetKeyByChar('7')), "p/1 un/2 q/1 iu/2 r/1 uan/5 s/1");
  EXPECT_EQ(Describe(*map.GetKeyByChar('2')), "a/2 a/3 b/1 ou/2");
  EXPECT_EQ(Describe(*map.GetKeyByChar('1')), "ing/2");
  EXPECT_EQ(Describe(*map.GetKeyByChar('\'')), "ing/2");
  // Record 0 exists so that digits can index the table, but it is empty and the lookup by '0'
  // gives null.
  EXPECT_EQ(map.GetKeyByChar('0'), nullptr);
  EXPECT_EQ(map.GetCurKeys()[0].count, 0);

  // The letters shown for a digit are those of the key that holds the alternative.
  u16 out[8];
  // Text and code must both match: "uan" with code 5 is found on r, one of the four letters of
  // digit 7.
  map.FindOriginalInputLetters(u"uan", out, '7', 5);
  EXPECT_EQ(Narrow(out), "r");
  map.FindOriginalInputLetters(u"uan", out, '7', 2);  // no such code: the digit stays
  EXPECT_EQ(Narrow(out), "7");
}

TEST_F(SpScheme, SelectionOfSchemeNumbers) {
  ASSERT_TRUE(WriteSpImage(BuiltinSpImageDesc(), provider_.image));
  struct Row {
    // A plain u32, so that the table can hold numbers outside the enumeration, such as 0xFFFFFFFF.
    u32 scheme;
    int result;
    ESpType recorded;
  };
  const Row rows[] = {
      {3, 0, SP_USER},  {10, 0, SP_USER},  {11, 0, SP_USER},  {19, 0, SP_USER},
      {0, 0, SP_USER},  {1, 1, SP_USER},   {12, 1, SP_26KEY_12}, {12, 1, SP_26KEY_12},
      {2, 1, SP_9KEY_2}, {18, 1, SP_26KEY_18}, {0xFFFFFFFFu, 0, SP_USER},
  };
  // One mapping serves all rows, so their order matters. The last row shows that an unsupported
  // number returns 0 and sets the recorded scheme to SP_USER, instead of keeping the 18 of the row
  // before. Number 12 appears twice because choosing the current scheme again must succeed as
  // well.
  t_KeyMapping map(&pool_);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.scheme);
    EXPECT_EQ(map.SelectSpScheme(static_cast<ESpType>(r.scheme)), r.result);
    EXPECT_EQ(map.GetSpScheme(), r.recorded);
  }

  // 2 and 12 read the same section.
  ASSERT_EQ(map.SelectSpScheme(SP_9KEY_2), 1);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  std::string nine;
  // The semicolon marks the end of a key, so an alternative that moved to the next key would
  // change the string.
  for (u16 c = 'a'; c <= 'z'; ++c) nine += Describe(*map.GetKeyByChar(c)) + ";";
  ASSERT_EQ(map.SelectSpScheme(SP_26KEY_12), 1);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  std::string qwerty;
  for (u16 c = 'a'; c <= 'z'; ++c) qwerty += Describe(*map.GetKeyByChar(c)) + ";";
  EXPECT_EQ(nine, qwerty);
}

TEST_F(SpScheme, AFailedLoadIsNotRecordedAndIsRetried) {
  ASSERT_TRUE(WriteSpImage(SmallLayout(), provider_.image));
  // The image is valid and only the provider withholds it, so the failure comes from loading and
  // not from the content.
  provider_.present = false;
  t_KeyMapping map(&pool_);
  EXPECT_EQ(map.SelectSpScheme(SP_26KEY_12), 0);
  // The recorded scheme stays SP_NONE. Were 12 recorded here, the second selection could pass for
  // a repeat and leave the mapping without tables.
  EXPECT_EQ(map.GetSpScheme(), SP_NONE);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  EXPECT_EQ(map.GetKeyByChar('a'), nullptr);

  provider_.present = true;
  EXPECT_EQ(map.SelectSpScheme(SP_26KEY_12), 1);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  ASSERT_NE(map.GetKeyByChar('a'), nullptr);

  // A section that is absent builds nothing: schemes 5 and 14 read section 3.
  EXPECT_EQ(map.SelectSpScheme(SP_9KEY_5), 0);
  EXPECT_EQ(map.SelectSpScheme(SP_26KEY_14), 0);
  map.UpdateKey(KEYBOARD_26KEY_SP, false);
  // A failed selection also drops the tables of the scheme chosen before: after UpdateKey there
  // are no current keys, rather than those of scheme 12.
  EXPECT_EQ(map.GetCurKeys(), nullptr);
}

TEST_F(SpScheme, CorruptImagesAreRefused) {
  std::vector<u8> good;
  ASSERT_TRUE(WriteSpImage(SmallLayout(), good));
  using namespace n_spLayout;
  // Overwrites a 32-bit little-endian field in place without a range check, so the offsets must
  // lie inside the image.
  const auto put32 = [](std::vector<u8>& b, size_t off, u32 v) { StoreLe32(b.data() + off, v); };
  const u32 codeSize = ReadLe32(good.data() + SectionSizeOffset(c_nCodeSection));
  const size_t scheme1Size = SectionSizeOffset(c_nFirstSchemeSection);
  const size_t scheme2Size = SectionSizeOffset(c_nFirstSchemeSection + 1);
  const size_t scheme3Size = SectionSizeOffset(c_nFirstSchemeSection + 2);
  struct Row {
    const char* name;
    size_t off;
    u32 value;
    t_shuangPin::e_refusal refusal;
  };
  const Row rows[] = {
      {"data offset past the file", c_nOffDataOffset, 100000, t_shuangPin::e_refusedSectionPastEnd},
      {"data offset inside the header", c_nOffDataOffset, 8, t_shuangPin::e_refusedDataOffset},
      {"no keys", c_nOffKeyCount, 0, t_shuangPin::e_refusedKeyCount},
      {"28 keys", c_nOffKeyCount, c_nMaxKeyCount + 1, t_shuangPin::e_refusedKeyCount},
      {"length bits above 8", c_nOffLengthBits, c_nMaxLengthBits + 1, t_shuangPin::e_refusedLengthBits},
      {"code table past the file", SectionSizeOffset(c_nCodeSection), 0x7FFFFFFF, t_shuangPin::e_refusedSectionPastEnd},
      {"scheme section past the file", scheme1Size, 0x10000, t_shuangPin::e_refusedSectionPastEnd},
      {"no code table", SectionSizeOffset(c_nCodeSection), 0, t_shuangPin::e_refusedNoCodeTable},
      {"scheme section shorter than its key records", scheme1Size, 5, t_shuangPin::e_refusedKeyRecords},
      {"section sizes that wrap", scheme2Size, 0x7FFFFFFF, t_shuangPin::e_refusedSectionPastEnd},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> bad = good;
    put32(bad, r.off, r.value);
    // This row needs two fields: twice 0x7FFFFFFF is 0xFFFFFFFE, and the sections before them push
    // the sum past 32 bits. A reader that adds sizes in 32 bits would see a small total and accept
    // it.
    if (r.off == scheme2Size) put32(bad, scheme3Size, 0x7FFFFFFF);
    provider_.image = bad;
    t_shuangPin sp;
    EXPECT_FALSE(sp.IsAttached());
    EXPECT_EQ(sp.GetRefusal(), r.refusal);
    // A made-up non-null address that is not dereferenced here. It shows that a failing SetKeyMap
    // sets both results to null instead of leaving them as they were.
    _keynode* k26 = reinterpret_cast<_keynode*>(1);
    _keynode* k9 = k26;
    EXPECT_EQ(sp.SetKeyMap(k26, k9, &pool_, SP_26KEY_12), 0);
    EXPECT_EQ(k26, nullptr);
    EXPECT_EQ(k9, nullptr);
  }

  // Every proper prefix is refused.
  for (size_t n = 0; n < good.size(); ++n) {
    provider_.image.assign(good.begin(), good.begin() + static_cast<long>(n));
    t_shuangPin sp;
    EXPECT_FALSE(sp.IsAttached()) << n;
    EXPECT_NE(sp.GetRefusal(), t_shuangPin::e_accepted) << n;
  }
  provider_.image.clear();
  {
    t_shuangPin sp;
    // Two levels of reasons: the reader says that it has no block, and the block says why, namely
    // that no bytes were served.
    EXPECT_EQ(sp.GetRefusal(), t_shuangPin::e_refusedNoBlock);
    EXPECT_EQ(sp.GetBlockRefusal(), t_memSharable::e_refusedNoBytes);
  }

  // A negative section size only means the section is absent.
  provider_.image = good;
  // As a signed number this is -1. Unlike the oversized values above, it does not make the image
  // invalid.
  put32(provider_.image, scheme2Size, 0xFFFFFFFFu);
  {
    t_shuangPin sp;
    EXPECT_TRUE(sp.IsAttached());
    EXPECT_EQ(sp.GetRefusal(), t_shuangPin::e_accepted);
  }

  // A code outside the code table ends its key record; the key keeps what came before.
  provider_.image = good;
  // The first scheme section follows the header and the code table. Key a begins with its number
  // of codes, then one byte for each code.
  const size_t scheme = c_nHeaderSize + codeSize;
  ASSERT_EQ(provider_.image[scheme], 2);  // key a: two codes
  // Breaks the first of the two codes, so nothing came before it and key a ends up with count 0,
  // although its second code is intact. Key b still reads correctly, so the reader must step over
  // the whole record of a.
  provider_.image[scheme + 1] = 250;
  {
    t_KeyMapping map(&pool_);
    ASSERT_EQ(map.SelectSpScheme(SP_26KEY_12), 1);
    map.UpdateKey(KEYBOARD_26KEY_SP, false);
    EXPECT_EQ(map.GetKeyByChar('a')->count, 0);
    EXPECT_EQ(Describe(*map.GetKeyByChar('b')), "b/1 ou/2");
  }

  // Any flipped byte is refused or read safely.
  for (size_t i = 0; i < good.size(); ++i) {
    provider_.image = good;
    // Flips several bits of one byte and leaves the rest intact. The result of the selection is
    // ignored, since both refusal and acceptance are allowed.
    provider_.image[i] ^= 0xA5;
    t_KeyMapping map(&pool_);
    (void)map.SelectSpScheme(SP_9KEY_2);
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY_SP);
    map.UpdateKey(KEYBOARD_9KEY_SP, false);
    u16 out[8];
    for (u16 c = '0'; c <= '9'; ++c) {
      // A refused image leaves no tables, so the key may be null. Otherwise all its alternatives
      // are looked up, which reads their letters and codes from the damaged data.
      if (const _keynode* k = map.GetKeyByChar(c)) {
        for (int j = 0; j < k->count; ++j) map.FindOriginalInputLetters(k->letters[j], out, c, k->weights[j]);
      }
    }
    // The keyboard type is shared state, so it is set back before the next round selects a scheme.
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
      {SP_26KEY_12, "vi", "zhi"},   {SP_26KEY_12, "iu", "chu"},    {SP_26KEY_12, "ul", "shai"},
      {SP_26KEY_12, "jd", "jiang"}, {SP_26KEY_12, "xy", "xing"},   {SP_26KEY_12, "lv", "lv"},
      {SP_26KEY_12, "aa", "a"},     {SP_26KEY_12, "ah", "ang"},    {SP_26KEY_12, "ao", "ao"},
      {SP_26KEY_12, "eg", "eng"},   {SP_26KEY_12, "er", "er"},     {SP_26KEY_12, "oo", "o"},
      {SP_26KEY_13, "vr", "zhuan"}, {SP_26KEY_13, "m'", "ming"}, {SP_26KEY_13, "ly", "lv"},
      {SP_26KEY_13, "oa", "a"},   {SP_26KEY_13, "ol", "ai"},   {SP_26KEY_13, "or", "er"},
      {SP_26KEY_13, "ob", "ou"},  {SP_26KEY_14, "ul", "shuang"},  {SP_26KEY_14, "xk", "xing"},
      {SP_26KEY_14, "zz", "zou"},    {SP_26KEY_14, "ah", "ang"},     {SP_26KEY_14, "ee", "e"},
      {SP_26KEY_15, "ua", "zha"},   {SP_26KEY_15, "ai", "chi"},    {SP_26KEY_15, "iq", "shao"},
      {SP_26KEY_15, "m'", "ming"},  {SP_26KEY_15, "oj", "er"},     {SP_26KEY_16, "ve", "zhe"},
      {SP_26KEY_16, "ui", "chi"},      {SP_26KEY_16, "id", "shao"},      {SP_26KEY_16, "lq", "ling"},
      {SP_26KEY_16, "as", "ai"},       {SP_26KEY_16, "eq", "er"},        {SP_26KEY_17, "ae", "zhe"},
      {SP_26KEY_17, "ei", "chi"},       {SP_26KEY_17, "vu", "shu"},        {SP_26KEY_17, "ly", "ling"},
      {SP_26KEY_17, "oq", "ei"},        {SP_26KEY_18, "vi", "zhi"},      {SP_26KEY_18, "l'", "ling"},
      {SP_26KEY_18, "oa", "a"},
  };
  t_KeyMapping map(&pool_);
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.keys) + " -> " + r.syllable + " in scheme " + std::to_string(r.scheme));
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_26KEY_SP);
    ASSERT_EQ(map.SelectSpScheme(r.scheme), 1);
    map.UpdateKey(KEYBOARD_26KEY_SP, false);
    // Looks for the wanted syllable in the set and does not compare the whole set, since two keys
    // can spell more than one syllable.
    EXPECT_EQ(Pair(map.GetKeyByChar(r.keys[0]), map.GetKeyByChar(r.keys[1])).count(r.syllable), 1u);

    // Finds the phone digit of a 26-key character, with the extra key on 1: "vi" becomes 8 and 4.
    // Index 0 is an empty group and is skipped; a character in no group gives 0.
    const auto digit = [](char c) -> u16 {
      static const char* const groups[10] = {"", "'", "abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
      for (int d = 1; d <= 9; ++d) {
        if (std::string(groups[d]).find(c) != std::string::npos) return static_cast<u16>('0' + d);
      }
      return 0;
    };
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY_SP);
    map.UpdateKey(KEYBOARD_9KEY_SP, false);
    // The same scheme is checked without selecting it again; UpdateKey alone switches the tables
    // to nine keys.
    EXPECT_EQ(Pair(map.GetKeyByChar(digit(r.keys[0])), map.GetKeyByChar(digit(r.keys[1]))).count(r.syllable), 1u);
  }
}

// Every syllable of the engine's table can be typed in every built-in scheme,
// except the interjections hm, n and ng, which no scheme gives a key pair.
TEST_F(SpScheme, BuiltinSchemesTypeEverySyllable) {
  ASSERT_TRUE(WriteSpImage(BuiltinSpImageDesc(), provider_.image));
  t_KeyMapping map(&pool_);
  for (int section = n_spLayout::c_nFirstSchemeSection; section <= n_spLayout::c_nLastSchemeSection; ++section) {
    SCOPED_TRACE(GetBuiltinSpScheme(section)->name);
    // Sections and schemes run in parallel: the first scheme section belongs to SP_26KEY_12, the
    // next to the number after it. The assertion below guards this step.
    const ESpType scheme = static_cast<ESpType>(SP_26KEY_12 + section - n_spLayout::c_nFirstSchemeSection);
    ASSERT_EQ(SpSchemeSection(scheme), section);
    ASSERT_EQ(map.SelectSpScheme(scheme), 1);
    map.UpdateKey(KEYBOARD_26KEY_SP, false);
    std::set<std::string> typed;
    for (int a = 0; a < 27; ++a) {
      // Goes through all 27 by 27 pairs, the extra key included, by direct index. That needs the
      // 26-key table to be current, as the nine-key one has 10 records.
      for (int b = 0; b < 27; ++b) {
        for (const std::string& s : Pair(&map.GetCurKeys()[a], &map.GetCurKeys()[b])) {
          // Matching codes also join pieces that form no real syllable, so the syllable table
          // decides what counts as typed.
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
  for (int section = n_spLayout::c_nFirstSchemeSection; section <= n_spLayout::c_nLastSchemeSection; ++section) {
    const t_spSchemeDef* def = GetBuiltinSpScheme(section);
    // Must stop the test on null, because the definition is read right after.
    ASSERT_NE(def, nullptr);
    SCOPED_TRACE(def->name);
    ASSERT_EQ(map.SelectSpScheme(static_cast<ESpType>(SP_26KEY_12 + section - n_spLayout::c_nFirstSchemeSection)), 1);
    map.UpdateKey(KEYBOARD_26KEY_SP, false);
    for (u16 a = 'a'; a <= 'z'; ++a) {
      for (u16 b = 'a'; b <= 'z'; ++b) {
        // Stays empty for a pair of keys that the scheme does not list, so such a pair must
        // produce nothing at all from codes of 3 and above.
        std::set<std::string> expected;
        for (const t_spZeroInitial& z : def->zero) {
          if (z.keys[0] == a && z.keys[1] == b) expected.insert(z.syllable);
        }
        // Compares whole sets, so an extra syllable fails just as a missing one does. The extra
        // key is not part of this loop.
        EXPECT_EQ(Pair(map.GetKeyByChar(a), map.GetKeyByChar(b), true), expected)
            << static_cast<char>(a) << static_cast<char>(b);
      }
    }
  }
  // The code table comes before the schemes and is not one itself, so its section number has no
  // definition, and neither has the number after the last section.
  EXPECT_EQ(GetBuiltinSpScheme(n_spLayout::c_nCodeSection), nullptr);
  EXPECT_EQ(GetBuiltinSpScheme(n_spLayout::c_nLastSchemeSection + 1), nullptr);
}

}  // namespace

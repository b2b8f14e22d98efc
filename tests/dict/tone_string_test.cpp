/*
 * Checks the conversions between syllable ids, tone-marked text and the readings of characters,
 * and the choice of one reading for a whole word. The fixture supplies a syllable tree image, and
 * tests that need tones attach a tone image by replacing a shared object. Finding the reading of a
 * word combines that image with the dictionary and the word tree, which one test sets up in turn.
 * Damaged tone images must be refused with the right reason, after which lookups still give
 * defined, empty or symbol results.
 */
#include <string>

#include "dict/dict_folder_path.h"
#include "dict/py_tone_string.h"
#include "dict/single_word_tone_string.h"
#include "dict/sw_tone_layout.h"
#include "dict/tone_word.h"
#include "runtime/byte_writer.h"
#include "runtime/lstring.h"
#include "runtime/str16.h"
#include "sys_dict_fixture.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sw_tone_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/sys_tree_builder.h"

namespace {

using namespace n_sysDictTest;
using namespace n_swToneLayout;

// Unpacks a length-prefixed string into a vector so that results can be compared, and shown on
// failure, as plain ids.
std::vector<u16> IdsOf(const u8* lstr) {
  std::vector<u16> v;
  for (int i = 0; i < n_lstring::UnitLen(lstr); ++i) v.push_back(n_lstring::UnitAt(lstr, i));
  return v;
}

class t_toneStringTest : public t_sysDictFixture {
 protected:
  // The syllable image has to be with the provider before a test first asks for the shared
  // syllable tree.
  t_toneStringTest() {
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    std::vector<u8> py;
    EXPECT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), py));
    m_provider.SetFile("lumo_py.bin", py);
  }
  // The shared objects and the folder path outlive a single test, so they are reset here to keep
  // one test's images out of the next.
  ~t_toneStringTest() override {
    CSingleWordToneString::DestroyInstance();
    t_pyTree::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  }

  // 中 zhōng zhòng, 的 de di2 di4, 我 wǒ, 行 xíng háng, 银 yín.
  static t_swToneDesc Desc() {
    // Each pair is a syllable id and a tone. The order matters, because the tone strings and id
    // lists come out in the order given here. 的 has three readings but only two different ids.
    t_swToneDesc d;
    d.chars[u'中'] = {{Py("zhong"), 1}, {Py("zhong"), 4}};
    d.chars[u'的'] = {{Py("de"), 5}, {Py("di"), 2}, {Py("di"), 4}};
    d.chars[u'我'] = {{Py("wo"), 3}};
    d.chars[u'行'] = {{Py("xing"), 2}, {Py("hang"), 2}};
    d.chars[u'银'] = {{Py("yin"), 2}};
    return d;
  }
  // The old object must go first, otherwise Instance() would hand back the one already loaded and
  // the new file would not be read.
  bool AttachTones(const std::vector<u8>& img) {
    CSingleWordToneString::DestroyInstance();
    m_provider.SetFile("lumo_sw_ts.bin", img);
    return CSingleWordToneString::Instance()->IsLoaded();
  }
  std::vector<u8> Image() {
    std::vector<u8> img;
    EXPECT_TRUE(WriteSwToneImage(Desc(), img));
    return img;
  }
};

TEST_F(t_toneStringTest, ToneMarks) {
  t_pyTreeImageDesc layout;
  // A syllable's id is its index in this list, so "gui" is 1 and the valid ids are 0 to 7.
  layout.syllables = {"er", "gui", "jue", "liu", "lue", "lve", "m", "xiong"};
  std::vector<u8> img;
  ASSERT_TRUE(WritePyTreeImage(layout, img));
  t_pyTree tree;
  ASSERT_TRUE(AttachPy(tree, img));
  // The rows cover where the mark goes: on the e of "jue", but on the last vowel of "gui" and
  // "liu". "lue" and "lve" are both written with ü, while "jue" keeps its u. "m" has no vowel to
  // mark, and tones 0 and 5 leave the text plain.
  struct {
    const char* syllable;
    u16 tone;
    std::u16string text;
  } rows[] = {
      {"lue", 4, u"l\u00fc\u00e8"},  {"jue", 2, u"ju\u00e9"},     {"gui", 4, u"gu\u00ec"},
      {"liu", 2, u"li\u00fa"},       {"lve", 4, u"l\u00fc\u00e8"}, {"xiong", 1, u"xi\u014dng"},
      {"er", 3, u"\u011br"},         {"m", 2, u"m"},               {"gui", 0, u"gui"},
      {"liu", 5, u"liu"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.syllable) + " " + std::to_string(r.tone));
    int id = -1;
    for (size_t i = 0; i < layout.syllables.size(); ++i)
      if (layout.syllables[i] == r.syllable) id = static_cast<int>(i);
    u16 out[8];
    ASSERT_TRUE(t_pyToneString::pyToneToString(tree, static_cast<u16>(id), r.tone, out, 8));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), r.text);
  }
  // Filled with ones so that the zero checked below must have been written by the failing call.
  u16 small[3] = {1, 1, 1};
  EXPECT_FALSE(t_pyToneString::pyToneToString(tree, 1, 4, small, 3));  // "guì" needs 4 units
  EXPECT_EQ(small[0], 0);
  EXPECT_FALSE(t_pyToneString::pyToneToString(tree, 8, 1, small, 3));  // past the id count
  t_pyTree unloaded;
  EXPECT_FALSE(t_pyToneString::pyToneToString(unloaded, 0, 1, small, 3));
}

TEST_F(t_toneStringTest, ReadingsAndToneStrings) {
  ASSERT_TRUE(AttachTones(Image()));
  const CSingleWordToneString& t = *CSingleWordToneString::Instance();
  u16 out[32];
  ASSERT_TRUE(t.GetToneStringByUnicode(u'中', out, 32));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"(zh\u014dng,zh\u00f2ng)");
  ASSERT_TRUE(t.GetToneStringByUnicode(u'的', out, 32));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"(de,d\u00ed,d\u00ec)");
  EXPECT_FALSE(t.GetToneStringByUnicode(u'丁', out, 32));  // inside the range, no term
  EXPECT_FALSE(t.GetToneStringByUnicode(u'a', out, 32));   // below the first code
  // "(zhōng,zhòng)" and its terminator need 14 units.
  EXPECT_TRUE(t.GetToneStringByUnicode(u'中', out, 14));
  EXPECT_FALSE(t.GetToneStringByUnicode(u'中', out, 13));
  EXPECT_EQ(out[0], 0);

  // The capacity counts the closing 0 as well, so 3 leaves room for two ids and 1 for none. Upper
  // and lower case letters share an id, and a character without a reading becomes the symbol id.
  struct {
    const char* name;
    u16 code;
    int capacity;
    std::vector<u16> ids;
  } rows[] = {
      {"two readings", u'中', 8, {Py("zhong"), Py("zhong")}},
      {"three readings", u'的', 8, {Py("de"), Py("di"), Py("di")}},
      {"cut to the capacity", u'的', 3, {Py("de"), Py("di")}},
      {"digit", u'7', 8, {446}},
      {"lowercase", u'b', 8, {414}},
      {"uppercase", u'B', 8, {414}},
      {"other", u'+', 8, {c_nSymbolId}},
      {"no term", u'丁', 8, {c_nSymbolId}},
      {"no room", u'中', 1, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The filler is not zero, so a 0 after the last id can only be the terminator.
    u16 ids[8] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    const int n = t.GetPyidsByUniCode(r.code, ids, r.capacity);
    ASSERT_EQ(n, static_cast<int>(r.ids.size()));
    EXPECT_EQ(std::vector<u16>(ids, ids + n), r.ids);
    // With no room nothing is expected of the buffer, so the terminator is checked only when ids
    // were stored.
    if (n > 0) {
      EXPECT_EQ(ids[n], 0);
    }
  }

  // Only rare characters (no first stroke) get their hint with rareOnly.
  t_sysDict::Instance()->AddHanziStroke(u'我', 3);
  // The stroke makes 我 count as a common character; 中 gets none and so still counts as rare. A
  // withheld hint shows up as an empty string.
  t.GetToneString(u'我', true, out, 32);
  EXPECT_EQ(out[0], 0);
  t.GetToneString(u'我', false, out, 32);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"(w\u01d2)");
  t.GetToneString(u'中', true, out, 32);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"(zh\u014dng,zh\u00f2ng)");
}

TEST_F(t_toneStringTest, DamagedImagesAreRefused) {
  const std::vector<u8> good = Image();
  // Each row spoils one thing in a good image and names the check that must catch it. The reason
  // is compared too, so a refusal by some other check does not pass.
  struct {
    const char* name;
    void (*damage)(std::vector<u8>&);
    CSingleWordToneString::e_refusal why;
  } rows[] = {
      {"short header", [](std::vector<u8>& b) { b.resize(c_nHeaderSize - 1); },
       CSingleWordToneString::e_refusedShortHeader},
      {"version 59", [](std::vector<u8>& b) { StoreLe32(b.data() + c_nOffVersion, 599999999); },
       CSingleWordToneString::e_refusedVersion},
      {"codes past U+FFFF", [](std::vector<u8>& b) { StoreLe16(b.data() + c_nOffFirstCode, 0xFFF0); },
       CSingleWordToneString::e_refusedCodeRange},
      {"terms past the end", [](std::vector<u8>& b) { StoreLe16(b.data() + c_nOffCount, 0xB000); },
       CSingleWordToneString::e_refusedTermsPastEnd},
      {"list index past the end",
       [](std::vector<u8>& b) {
         // Marks the term as present and held in a list, with the largest index the field can
         // carry, far beyond the few lists in this image.
         StoreLe16(b.data() + TermOffset(0), c_nPresentBit | c_nListBit | c_nListIndexMask);
       },
       CSingleWordToneString::e_refusedListPastEnd},
      {"list length past the end",
       [](std::vector<u8>& b) {
         const size_t last = b.size() - 2 * c_nWordSize;  // the list of 行, written last
         // Sets the top four bits, where the list length is kept, to their maximum while only two
         // words remain in the image.
         StoreLe16(b.data() + last, static_cast<u16>(ReadLe16(b.data() + last) | 0xF000));
       },
       CSingleWordToneString::e_refusedListPastEnd},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> bad = good;
    r.damage(bad);
    EXPECT_FALSE(AttachTones(bad));
    EXPECT_EQ(CSingleWordToneString::Instance()->GetRefusal(), r.why);
    // Starts with a 1 so that the empty string must come from the call: even without an image the
    // output is terminated.
    u16 out[32] = {1};
    CSingleWordToneString::Instance()->GetToneString(u'中', false, out, 32);
    EXPECT_EQ(out[0], 0);
    u16 ids[4];
    // Without tone data a character is treated like any other symbol, giving one id rather than
    // none.
    EXPECT_EQ(CSingleWordToneString::Instance()->GetPyidsByUniCode(u'中', ids, 4), 1);
    EXPECT_EQ(ids[0], c_nSymbolId);
  }
  // Every proper prefix ends inside the header, the terms or the last list.
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(AttachTones(std::vector<u8>(good.begin(), good.begin() + static_cast<long>(n))));
    EXPECT_NE(CSingleWordToneString::Instance()->GetRefusal(), CSingleWordToneString::e_accepted);
  }
  // Loads the good image after all the refusals, which shows that a refusal leaves nothing behind
  // to block a later load.
  EXPECT_TRUE(AttachTones(good));
}

TEST_F(t_toneStringTest, HexPictureIds) {
  // Four digits and the terminator.
  u16 hex[5];
  t_toneWord::convPicIdToHexStr(0x00AF, hex);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(hex)), u"00af");
  u16 id = 0;
  ASSERT_TRUE(t_toneWord::convHexStrToPicId(hex, id));
  EXPECT_EQ(id, 0x00AF);
  // A value that neither input could produce, so the check below shows that failed conversions
  // leave the output alone. Capital digits are refused, since only the lowercase form is accepted.
  id = 7;
  EXPECT_FALSE(t_toneWord::convHexStrToPicId(u"00AF", id));
  EXPECT_FALSE(t_toneWord::convHexStrToPicId(u"0af", id));  // the terminator is no digit
  EXPECT_EQ(id, 7);
  u16 out[4];
  EXPECT_EQ(t_toneWord::ToUpper(u"ab1c", out, 4), 3);  // cut to the capacity
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"AB1");
  // Returns true only when some letter was changed, so "ab" gives false below.
  EXPECT_TRUE(t_toneWord::ToLowerIfIsUppered(u"aB", out, 4));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"ab");
  EXPECT_FALSE(t_toneWord::ToLowerIfIsUppered(u"ab", out, 4));
}

TEST_F(t_toneStringTest, PlainPinyinToIds) {
  const t_pyTree& tree = *t_pyTree::GetInstance();
  ASSERT_TRUE(tree.IsLoaded());
  // A lone capital or digit has its own id, whereas a lowercase letter must be a syllable by
  // itself: "a" and "e" are, "b" is not. An apostrophe may end the text but not begin it.
  struct {
    const char16_t* text;
    bool ok;
    std::vector<u16> ids;
  } rows[] = {
      {u"xi'an", true, {Py("xi"), Py("an")}},
      {u"xian", true, {Py("xian")}},
      {u"xi''an", true, {Py("xi"), Py("an")}},  // a run of apostrophes is one separator
      {u"A", true, {413}},
      {u"7", true, {446}},
      {u"a", true, {Py("a")}},
      {u"e'", true, {Py("e")}},
      {u"b", false, {}},
      {u"'a", false, {}},
      {u"", false, {}},
      {u"xi'qx", false, {}},  // no syllable: refused, not stored as an id of nothing
      {u"zh", false, {}},     // a prefix is not a syllable
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text)));
    u8 ids[16] = {};
    EXPECT_EQ(t_toneWord::convTonePlainToPys(tree, reinterpret_cast<const u16*>(r.text), ids, sizeof(ids)), r.ok);
    // Checked on failure too: "xi'qx" must leave the string empty even though "xi" was a valid
    // syllable.
    EXPECT_EQ(IdsOf(ids), r.ids);
  }
  // The byte length takes 2 bytes and each id 2 more, so "xi'an" needs 6. The string stays empty
  // instead of keeping the first id.
  u8 small[4] = {};
  EXPECT_FALSE(t_toneWord::convTonePlainToPys(tree, u"xi'an", small, sizeof(small)));  // room for one id
  EXPECT_EQ(n_lstring::ByteLen(small), 0);
  // Ids are appended to what the string holds.
  u8 ids[16] = {};
  // The zeroed buffer is a valid empty string, which appending needs as its starting point.
  ASSERT_TRUE(t_toneWord::convTonePlainToPys(tree, u"xi", ids, sizeof(ids)));
  ASSERT_TRUE(t_toneWord::convTonePlainToPys(tree, u"an", ids, sizeof(ids)));
  EXPECT_EQ(IdsOf(ids), Pys({"xi", "an"}));
}

TEST_F(t_toneStringTest, ReadingOfAWord) {
  t_sysDictBuilder b;
  b.AddChar(u'银', Py("yin"), 30);
  // 行 is more frequent as "hang" (20) than as "xing" (40), although the tone image lists "xing"
  // first. The single-character row therefore shows that the dictionary decides, not the order of
  // the readings.
  b.AddChar(u'行', Py("xing"), 40);
  b.AddChar(u'行', Py("hang"), 20);
  b.AddChar(u'中', Py("zhong"), 10);
  b.AddWord(u"银行", Pys({"yin", "hang"}), 50);
  b.AddWord(u"银行", Pys({"yin", "xing"}), 400);  // a made-up, rarer reading
  t_sysDictImage img;
  ASSERT_TRUE(b.Write(t_sysDictImageDesc(), img));
  ASSERT_TRUE(AttachSys(img.bytes));
  // The word tree is built from the attached dictionary, so this must follow AttachSys.
  // GetWordTone then needs the dictionary, the tree and the tone image together.
  ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), *t_sysTree::Instance()));
  ASSERT_TRUE(AttachTones(Image()));

  // The tone image proposes readings for each character, and the dictionary settles the choice
  // when more than one combination of ids is possible. 的行 gives 2 * 2 = 4, because the two tones
  // of "di" share an id.
  struct {
    const char16_t* word;
    bool ok;
    std::vector<u16> ids;
  } rows[] = {
      {u"银行", true, Pys({"yin", "hang"})},  // the smaller frequency field wins
      {u"行", true, Pys({"hang"})},
      {u"中", true, Pys({"zhong"})},     // two readings, one id: no lookup needed
      {u"我银", true, Pys({"wo", "yin"})},  // one reading a character: answered without the dictionary
      {u"行行", false, {}},              // no combination is a word
      {u"的行", false, {}},              // four combinations, none a word
      {u"丁", false, {}},                // no reading
      {u"", false, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(&r - rows);
    // Room for 64 ids, the longest word accepted. The length starts out nonzero, so the failing
    // rows show that it is reset.
    u8 ids[2 + 2 * 64] = {1, 1};
    EXPECT_EQ(t_toneWord::GetWordTone(reinterpret_cast<const u16*>(r.word), ids, sizeof(ids)), r.ok);
    EXPECT_EQ(IdsOf(ids), r.ids);
  }
  // 65 characters are refused although the buffer has room for all their ids, so the limit is on
  // the word itself. With one character fewer it succeeds, each 我 having a single reading.
  std::u16string longWord(65, u'我');
  u8 ids[2 + 2 * 65];
  EXPECT_FALSE(t_toneWord::GetWordTone(reinterpret_cast<const u16*>(longWord.c_str()), ids, sizeof(ids)));
  longWord.pop_back();
  EXPECT_TRUE(t_toneWord::GetWordTone(reinterpret_cast<const u16*>(longWord.c_str()), ids, sizeof(ids)));
  EXPECT_FALSE(t_toneWord::GetWordTone(u"银行", ids, 5));  // two ids need 6 bytes

  u16 freq = 0;
  u8 yinHang[6];
  // A length-prefixed reading built by hand: 4 bytes of ids follow the length.
  StoreLe16(yinHang, 4);
  StoreLe16(yinHang + 2, Py("yin"));
  StoreLe16(yinHang + 4, Py("hang"));
  EXPECT_TRUE(t_toneWord::IsSysDictWord(yinHang, u"银行", freq));
  EXPECT_EQ(freq, 50);
  // The reading exists in the dictionary but belongs to another word, so the text must match as
  // well. The 50 from the previous call is overwritten, so a failure leaves no old frequency
  // behind.
  EXPECT_FALSE(t_toneWord::IsSysDictWord(yinHang, u"银杏", freq));
  EXPECT_EQ(freq, t_toneWord::c_nNoFreq);
}

}  // namespace

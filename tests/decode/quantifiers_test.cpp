/*
 * Builds measure-word and date images in memory, attaches them to t_quantifiers and checks
 * lookups, date matching on phone-key digits and the refusal of damaged data. The fixture serves
 * files from a memory provider and resets the shared syllable tree around a test, because
 * CheckDate relies on that tree. A test writes an image from Desc(), attaches it through
 * AttachImage and then queries by syllable id or by unit position. The free helpers below the date
 * tests patch header fields and 16-bit units, so that one defect at a time can be tied to its
 * refusal reason.
 */
#include "decode/quantifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/qr_layout.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/syllable_table.h"
#include "runtime/byte_cursor.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/qr_writer.h"
#include "tests/dict/pinyin_ids.h"

namespace {

using namespace n_qrLayout;

// An unknown syllable records a test failure and yields id 0, so the caller goes on with a valid
// index instead of a negative value cast to u16.
u16 Py(const char* s) {
  const int id = FindPinyinSyllable(s, static_cast<int>(std::char_traits<char>::length(s)));
  EXPECT_GE(id, 0) << s;
  return static_cast<u16>(id < 0 ? 0 : id);
}
u16 PyLen(const char* s) { return static_cast<u16>(std::char_traits<char>::length(s)); }

// The constructor puts the syllable tree image into the provider before it drops the tree
// instance, so the next use of the tree loads from that image. The destructor drops the instance
// again, since it would otherwise outlive the provider its data came from.
class t_quantifiersTest : public ::testing::Test {
 protected:
  t_quantifiersTest() : m_scope(&m_provider) {
    CombinePath(t_DictFolderPath::ms_szSysDictFolderPath, t_DictFolderPath::c_nCapacity, u"", u"/sys");
    std::vector<u8> py;
    t_pyTreeImageDesc layout = EnginePyTreeDesc();
    EXPECT_TRUE(WritePyTreeImage(layout, py));
    m_provider.SetFile("lumo_py.bin", py);
    t_pyTree::DestroyInstance();
  }
  ~t_quantifiersTest() override {
    t_pyTree::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  }

  // Measure words after "ge", "zhi" and "ben"; two-syllable records; the
  // date patterns of the date tests.
  static t_qrImageDesc Desc() {
    // The flags of a date row are, in order: shown directly, complete, starts with a number. An
    // incomplete pattern lacks half of its last segment: row 2 starts with a number, so its
    // minutes have a range but no word; row 3 starts with a word, so "tian" has no range.
    t_qrImageDesc d;
    d.singles = {{Py("ge"), {{u'个', 1}, {u'各', 2}}, true},
                 {Py("zhi"), {{u'只', 1}, {u'支', 2}, {u'枝', 3}}, false},
                 {Py("ben"), {}, true}};
    const std::vector<u16> gongjin = {Py("gong"), Py("jin")};
    // Three records share the key "gong jin" and are mixed with others on purpose. The image holds
    // them ordered by key, which is why the search test expects "gong li", given second here, as
    // record 3.
    d.multis = {{{u'公', u'斤', 1}, gongjin}, {{u'公', u'里', 2}, {Py("gong"), Py("li")}},
                {{u'功', u'斤', 3}, gongjin}, {{u'宫', u'斤', 4}, gongjin},
                {{u'千', u'克', u'米', 5}, {Py("qian"), Py("ke"), Py("mi")}}};
    // 0: month; 1: month and day; 2: hour and minute, the minutes without a
    // unit word; 3: "di" number "tian"; 4: month, not shown directly.
    d.dates = {
        {10, true, true, true, {{1, 12, u'月', Py("yue"), PyLen("yue")}}},
        {11, true, true, true, {{1, 12, u'月', Py("yue"), PyLen("yue")}, {1, 31, u'日', Py("ri"), PyLen("ri")}}},
        {12, true, false, true, {{0, 23, u'点', Py("dian"), PyLen("dian")}, {0, 59, 0, 0, 0}}},
        {13, true, false, false, {{1, 99, u'第', Py("di"), PyLen("di")}, {0, 0, u'天', Py("tian"), PyLen("tian")}}},
        {14, false, true, true, {{1, 12, u'月', Py("yue"), PyLen("yue")}}},
    };
    return d;
  }
  static std::vector<u8> Image(const t_qrImageDesc& d = Desc()) {
    std::vector<u8> img;
    std::string why;
    // The writer's own reason goes into the failure message, so a bad description is not mistaken
    // for a fault of the reader.
    EXPECT_TRUE(WriteQrImage(d, img, &why)) << why;
    return img;
  }
  bool AttachImage(t_quantifiers& q, const std::vector<u8>& img) {
    // The file must be in the provider before Attach is called, and a later call replaces the
    // image under the same name.
    m_provider.SetFile("lumo_qr.bin", img);
    return q.Attach();
  }
  // Unit position of the pattern with index n.
  static int PatternAt(const t_quantifiers& q, int n) {
    // Patterns differ in length, so a position is found by adding up the lengths before it: for n
    // = 2 those of patterns 0 and 1.
    int at = 0;
    for (int i = 0; i < n; ++i) at += q.GetDateLength(at);
    return at;
  }

  // Must be declared before m_scope, which is given its address: members are built in this order
  // and destroyed in reverse, so the provider outlives the scope.
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
};

TEST_F(t_quantifiersTest, SingleQuantifiersBySyllable) {
  t_quantifiers q;
  ASSERT_TRUE(AttachImage(q, Image()));
  struct {
    const char* syl;
    int count;
    bool multiple;
  } rows[] = {{"ge", 2, true}, {"zhi", 3, false}, {"ben", 0, true}, {"a", 0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.syl);
    // Starts as the opposite of the expected flag, so a call that leaves it untouched fails the
    // check.
    bool multiple = !r.multiple;
    const int off = q.CheckQuantifiers(Py(r.syl), multiple);
    EXPECT_EQ(multiple, r.multiple);
    EXPECT_EQ(q.GetQuantifiersCount(Py(r.syl)), r.count);
    // "ben" has no words but still carries its flag: the offset is -1 while multiple is true. The
    // two results are independent.
    if (r.count == 0) {
      EXPECT_EQ(off, -1);
      continue;
    }
    ASSERT_GE(off, 0);
    ASSERT_NE(q.GetWord(off), nullptr);
    // An entry takes two units, so the 3 words of "zhi" need 6 units from off, and that run must
    // end inside the word table.
    EXPECT_LE(off + 2 * r.count, q.GetWordUnits());
  }
  bool multiple = true;
  // Entries follow each other and start with the word itself, so skipping two entries reaches the
  // third word of "zhi".
  EXPECT_EQ(*q.GetWord(q.CheckQuantifiers(Py("zhi"), multiple) + 2 * c_nSingleEntryUnits), u'枝');
  // multiple is still true from the call above, so this also shows that an id out of range clears
  // the flag.
  EXPECT_EQ(q.CheckQuantifiers(-1, multiple), -1);
  EXPECT_FALSE(multiple);
  EXPECT_EQ(q.CheckQuantifiers(450, multiple), -1);
  // Valid positions end one before GetWordUnits(); the end position itself already gives null.
  EXPECT_EQ(q.GetWord(q.GetWordUnits()), nullptr);
  EXPECT_EQ(q.GetWord(-1), nullptr);
}

TEST_F(t_quantifiersTest, MultiSyllableSearchFindsEveryEqualRecord) {
  t_quantifiers q;
  ASSERT_TRUE(AttachImage(q, Image()));
  EXPECT_EQ(q.GetLenWordCount(2), 4);
  EXPECT_EQ(q.GetLenWordCount(3), 1);
  EXPECT_EQ(q.GetLenWordCount(4), 0);
  EXPECT_EQ(q.GetLenWordOffset(0), -1);
  struct {
    const char* name;
    std::vector<int> ids;
    int count;
    int record;  // of its length, -1 when none
  } rows[] = {
      {"gong jin: records 0 to 2", {Py("gong"), Py("jin")}, 3, 0},
      {"gong li", {Py("gong"), Py("li")}, 1, 3},
      {"qian ke mi", {Py("qian"), Py("ke"), Py("mi")}, 1, 0},
      {"gong", {Py("gong")}, 0, -1},
      {"absent", {Py("a"), Py("a")}, 0, -1},
      {"negative id", {-1, Py("jin")}, 0, -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // An unlikely start value: if a search finds records but does not set start, the offset check
    // below fails.
    int start = -7;
    EXPECT_EQ(q.GetMutipleQuantifiersCount(r.ids.data(), static_cast<int>(r.ids.size()), start), r.count);
    if (r.record < 0) continue;
    const int len = static_cast<int>(r.ids.size());
    // start is a unit position, not a record number. For "gong li" it is the offset of the
    // two-syllable records plus 3 times the size of one such record.
    EXPECT_EQ(start, q.GetLenWordOffset(len) + r.record * MultiRecordUnits(len));
  }
  int start = 0;
  // The first unit says 2, but a single id follows. The search must return 0 and not match the
  // records that merely begin with "gong".
  const u16 shortKey[] = {2, Py("gong")};
  EXPECT_EQ(q.BSearchMutipleQ(shortKey, 2, start), 0);
}

// A character that is no digit makes the whole value 0, not the digits read so far; a length of 0
// gives 0 too, and eleven nines give the too-large marker instead of an overflowed number.
TEST_F(t_quantifiersTest, NumberValues) {
  struct {
    const char16_t* s;
    int n;
    int value;
  } rows[] = {{u"2015", 4, 2015}, {u"20a5", 4, 0}, {u"7", 0, 0}, {u"0012", 4, 12},
              {u"99999999999", 11, t_quantifiers::c_nValueTooLarge}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.value));
    EXPECT_EQ(t_quantifiers::CalNumValue(r.s, r.n), r.value);
  }
  EXPECT_EQ(t_quantifiers::Get9KeyEndPrefixNumber(4873), 4);
  EXPECT_EQ(t_quantifiers::Get9KeyEndPrefixNumber(7), 7);
  // The letters become phone digits read as one decimal number: y, u, e are 9, 8, 3. The six
  // letters of "zhuang" give 948264.
  EXPECT_EQ(t_quantifiers::NineKeyValue(Py("yue")), 983);
  EXPECT_EQ(t_quantifiers::NineKeyValue(Py("zhuang")), 948264);
}

TEST_F(t_quantifiersTest, DatePatternFields) {
  t_quantifiers q;
  ASSERT_TRUE(AttachImage(q, Image()));
  EXPECT_EQ(q.GetDateWordCount(), 5);
  // Pattern 2 is hour and minute. Its last segment has the range 0 to 59 but no word, so the word
  // query gives 0 while the maximum is still readable.
  const int hm = PatternAt(q, 2);
  EXPECT_EQ(q.GetDateSegCount(hm), 2);
  EXPECT_FALSE(q.IsDateComplete(hm));
  EXPECT_EQ(q.GetDateLength(hm), DatePatternUnits(2, false));
  EXPECT_EQ(q.GetDateIndexNumMax(hm, 1), 59);
  EXPECT_EQ(q.GetDateIndexWord(hm, 1), 0);  // lacking in the last segment
  EXPECT_EQ(q.GetDateIndexPyLen(hm, 0), 4);
  EXPECT_EQ(q.GetDateIndexWord(hm, 2), 0);  // no such segment
  const int di = PatternAt(q, 3);
  EXPECT_FALSE(q.IsDateStartWithNum(di));
  EXPECT_EQ(q.GetDateIndexWord(di, 0), u'第');
  EXPECT_EQ(q.GetDateIndexNumMax(di, 0), 99);
  EXPECT_EQ(q.GetDateIndexNumMax(di, 1), 0);  // lacking in the last segment
  // A position outside the table reads as 0 here, but the next line shows that completeness reads
  // as true there.
  EXPECT_EQ(q.GetDateFreq(q.GetDateUnits()), 0);
  EXPECT_TRUE(q.IsDateComplete(-1));
}

// ends[0] receives the number of digits that belong to numbers, and the slots after it the index
// of the last digit of each number. In 3983157, month 3 ends at index 0, 983 is "yue", day 15 ends
// at index 5 and 7 is the first key of "ri", which gives {3, 0, 5}.
TEST_F(t_quantifiersTest, DatesOnNineKeyDigits) {
  t_quantifiers q;
  ASSERT_TRUE(AttachImage(q, Image()));
  struct {
    const char* name;
    int pattern;
    const char16_t* input;
    int first;
    bool force;
    bool ok;
    std::vector<int> ends;
  } rows[] = {
      {"month 1 yue", 0, u"1983", 0, false, true, {1, 0}},
      {"month 12 yue", 0, u"12983", 0, false, true, {2, 1}},
      {"month 13 backs up and fails", 0, u"13983", 0, false, false, {0, 0}},
      {"month 12, first key of yue", 0, u"129", 0, false, true, {2, 1}},
      {"month then day", 1, u"3983157", 0, false, true, {3, 0, 5}},
      {"day 32 is too large", 1, u"3983327", 0, false, false, {0, 0, 0}},
      {"hour and minute", 2, u"8342630", 0, false, true, {3, 0, 6}},
      {"input used up before the minutes", 2, u"83426", 0, false, false, {0, 0, 0}},
      {"di 5 tian", 3, u"3458426", 0, false, true, {1, 2}},
      {"word first, but a number was typed", 3, u"3458426", 1, false, false, {0, 0}},
      {"not shown directly", 4, u"12983", 0, false, false, {2, 1}},
      {"not shown directly, forced", 4, u"12983", 0, true, true, {2, 1}},
      {"not shown directly, with a first number", 4, u"12983", 2, false, true, {2, 1}},
      {"input not longer than first", 0, u"12", 2, false, false, {}},
  };
  // first is the count of leading digits already fixed as a number. With 2 for 12983, pattern 4 is
  // accepted without force; with 1, the pattern that starts with "di" is turned down.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const int at = PatternAt(q, r.pattern);
    int pattern = at;
    int ends[t_quantifiers::c_nDateEndsCapacity];
    // The marker -5 shows which slots were written: rows that expect zeros prove that a failed
    // match clears them.
    for (int& e : ends) e = -5;
    EXPECT_EQ(q.CheckDate(r.input, r.first, pattern, ends, t_quantifiers::c_nDateEndsCapacity, r.force), r.ok);
    // The position moves on to the next pattern whether or not the match succeeded, so callers can
    // walk the table without a step of their own.
    EXPECT_EQ(pattern, at + q.GetDateLength(at));
    for (size_t i = 0; i < r.ends.size(); ++i) EXPECT_EQ(ends[i], r.ends[i]) << i;
  }
  int pattern = PatternAt(q, 1);
  // One slot goes to the digit count, so month and day need three; with a capacity of 2 the call
  // must fail rather than write past the array.
  int ends[2];
  EXPECT_FALSE(q.CheckDate(u"3983157", 0, pattern, ends, 2, false));  // room for one number only
}

TEST_F(t_quantifiersTest, DatesNeedTheSyllableTree) {
  t_quantifiers q;
  ASSERT_TRUE(AttachImage(q, Image()));
  // Both steps are needed: the file is taken away and the loaded instance dropped, so that the
  // tree cannot be loaded again. The match then fails, yet the position still advances.
  m_provider.ClearSlot(FindDataFileSlot("lumo_py.bin"));
  t_pyTree::DestroyInstance();
  int pattern = 0;
  int ends[t_quantifiers::c_nDateEndsCapacity];
  EXPECT_FALSE(q.CheckDate(u"1983", 0, pattern, ends, t_quantifiers::c_nDateEndsCapacity, false));
  EXPECT_EQ(pattern, q.GetDateLength(0));
}

// Reads a header field of an image.
u32 Field(const std::vector<u8>& img, size_t off) {
  u32 v = 0;
  EXPECT_TRUE(t_byteCursor(img.data(), img.size()).U32At(off, v));
  return v;
}
// Writes the low byte first. at() throws if the offset lies outside the image, so a wrong offset
// in a test does not write past the vector.
void SetField(std::vector<u8>& img, size_t off, u32 v) {
  for (int i = 0; i < 4; ++i) img.at(off + i) = static_cast<u8>(v >> (8 * i));
}
void SetUnit(std::vector<u8>& img, size_t unit, u16 v) {
  // Unit numbers count from the data offset stored in the image itself, not from the start of the
  // file.
  const size_t at = Field(img, c_nOffDataOffset) + 2 * unit;
  img.at(at) = static_cast<u8>(v);
  img.at(at + 1) = static_cast<u8>(v >> 8);
}
u16 GetUnit(const std::vector<u8>& img, size_t unit) {
  u16 v = 0;
  EXPECT_TRUE(t_byteCursor(img.data(), img.size()).U16At(Field(img, c_nOffDataOffset) + 2 * unit, v));
  return v;
}
// Unit positions of the sections.
size_t QuantStart(const std::vector<u8>& img) { return c_nLengthEntryUnits * Field(img, c_nOffLengthCount); }
// The sections lie in the order length index, syllable table, word table, date table. Their starts
// come from header counts, so compute a position before changing one of those counts.
size_t WordStart(const std::vector<u8>& img) { return QuantStart(img) + Field(img, c_nOffSyllableCount); }
size_t DateStart(const std::vector<u8>& img) { return WordStart(img) + Field(img, c_nOffWordUnits); }

TEST_F(t_quantifiersTest, CorruptImagesAreRefusedWithTheirReason) {
  using E = t_quantifiers;
  // damage is a plain function pointer, so the lambdas must not capture; they work out positions
  // from the image they are given.
  struct t_row {
    const char* name;
    void (*damage)(std::vector<u8>&);
    t_quantifiers::e_refusal why;
  } rows[] = {
      {"header cut", [](std::vector<u8>& i) { i.resize(c_nHeaderSize - 1); }, E::e_refusedShortHeader},
      {"data offset in the header", [](std::vector<u8>& i) { SetField(i, c_nOffDataOffset, 8); },
       E::e_refusedDataInHeader},
      {"no length index", [](std::vector<u8>& i) { SetField(i, c_nOffLengthCount, 0); }, E::e_refusedNoLengthIndex},
      {"date table past the end", [](std::vector<u8>& i) { SetField(i, c_nOffDateUnits, Field(i, c_nOffDateUnits) + 1); },
       E::e_refusedSectionsOutside},
      {"huge word table", [](std::vector<u8>& i) { SetField(i, c_nOffWordUnits, 0x7FFFFFFF); },
       E::e_refusedSectionsOutside},
      {"multi records past the word table",
       [](std::vector<u8>& i) { SetUnit(i, 1 * c_nLengthEntryUnits + 1, static_cast<u16>(Field(i, c_nOffWordUnits))); },
       E::e_refusedMultiOutside},
      {"quantifier offset past the word table",
       [](std::vector<u8>& i) { SetUnit(i, QuantStart(i), static_cast<u16>(Field(i, c_nOffWordUnits) + 1)); },
       E::e_refusedSingleOutside},
      {"single run backwards",
       [](std::vector<u8>& i) {
         // The run of a syllable ends where the next syllable's entry begins. Setting that next
         // entry two units below the start of "ge" gives an end before its start.
         const size_t ge = QuantStart(i) + Py("ge");
         SetUnit(i, ge + 1, static_cast<u16>((GetUnit(i, ge) & c_nOffsetMask) - 2));
       },
       E::e_refusedSingleRunBad},
      {"single run of an odd length",
       [](std::vector<u8>& i) {
         // One unit after the start gives a run of length 1, which cannot hold a two-unit entry.
         const size_t ge = QuantStart(i) + Py("ge");
         SetUnit(i, ge + 1, static_cast<u16>((GetUnit(i, ge) & c_nOffsetMask) + 1));
       },
       E::e_refusedSingleRunBad},
      {"date pattern without segments",
       [](std::vector<u8>& i) {
         // Clears just the segment count bits in the first unit of pattern 0; its other bits stay
         // as written.
         const size_t at = DateStart(i);
         SetUnit(i, at, static_cast<u16>(GetUnit(i, at) & ~(c_nDateSegMask << c_nDateSegShift)));
       },
       E::e_refusedDateNoSegments},
      {"more patterns than the table holds",
       [](std::vector<u8>& i) { SetField(i, c_nOffDateCount, Field(i, c_nOffDateCount) + 1); },
       E::e_refusedDateOutside},
      {"first pattern runs past the table",
       [](std::vector<u8>& i) {
         // Keeps a single pattern, which has one complete segment, and makes the table one unit
         // too short for it.
         SetField(i, c_nOffDateCount, 1);
         SetField(i, c_nOffDateUnits, DatePatternUnits(1, true) - 1);
       },
       E::e_refusedDateOutside},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> img = Image();
    r.damage(img);
    t_quantifiers q;
    EXPECT_FALSE(AttachImage(q, img));
    EXPECT_EQ(q.GetRefusal(), r.why);
    bool multiple = true;
    // A refused image must leave an object that answers as if it were empty. CheckDate gets force
    // = true, so its failure cannot come from the pattern's not-shown-directly flag.
    EXPECT_EQ(q.CheckQuantifiers(Py("ge"), multiple), -1);
    EXPECT_EQ(q.GetDateWordCount(), 0);
    int pattern = 0, ends[t_quantifiers::c_nDateEndsCapacity];
    EXPECT_FALSE(q.CheckDate(u"12983", 0, pattern, ends, t_quantifiers::c_nDateEndsCapacity, true));
  }
  // With the file gone, the new object reports that it has no block, even without a call of
  // Attach.
  m_provider.ClearSlot(FindDataFileSlot("lumo_qr.bin"));
  t_quantifiers missing;
  EXPECT_FALSE(missing.IsAttached());
  EXPECT_EQ(missing.GetRefusal(), E::e_refusedNoBlock);
}

TEST_F(t_quantifiersTest, PrefixesAreRefusedAndFlippedBytesReadSafely) {
  const std::vector<u8> good = Image();
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<u8> img(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    t_quantifiers q;
    EXPECT_FALSE(AttachImage(q, img)) << n;
  }
  for (size_t at = 0; at < good.size(); ++at) {
    std::vector<u8> img = good;
    img[at] ^= 0xA5;
    t_quantifiers q;
    // Either result is fine for a changed byte. An accepted image must still keep the reads below
    // inside its tables.
    if (!AttachImage(q, img)) continue;
    bool multiple;
    for (int id = 0; id < 450; ++id) {
      const int off = q.CheckQuantifiers(id, multiple);
      if (off >= 0) {
        EXPECT_LE(off + 2 * q.GetQuantifiersCount(id), q.GetWordUnits());
      }
    }
    const int ids[] = {Py("gong"), Py("jin")};
    int start;
    (void)q.GetMutipleQuantifiersCount(ids, 2, start);
    int ends[t_quantifiers::c_nDateEndsCapacity];
    // The loop has no step of its own: it ends because CheckDate advances p past the pattern, even
    // for damaged data.
    for (int p = 0; p < q.GetDateUnits();)
      (void)q.CheckDate(u"3983157", 0, p, ends, t_quantifiers::c_nDateEndsCapacity, true);
  }
}

}  // namespace

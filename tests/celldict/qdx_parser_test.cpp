/*
 * Writes single cell files from descriptions, many of them deliberately damaged, and reads them
 * back through one t_qdxParser_ng. The t_parsed helper attaches a file and drains words, attached
 * records and deleted words in that order, keeping what each stream gave. Valid files are checked
 * for content and for the conversion of pinyin, weights and categories. Damaged ones start from
 * Full(), a small file with a record in every section, and must fail at the expected stage with
 * the expected reason, after the earlier sections were read normally.
 */
#include <cmath>
#include <limits>

#include "celldict_fixture.h"
#include "dict/py_tree.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"

using namespace n_qdixLayout;
using namespace n_cellDictTest;

namespace {

using E = t_qdxParser_ng::e_qdxError;

// One file read through one parser, every stream drained in file order.
struct t_parsed {
  // The heap is declared before the parser because the parser's initializer takes its address, and
  // it is destroyed after it for the same reason.
  t_heap heap;
  t_qdxFiles files;
  t_qdxParser_ng parser{&heap};
  s_cellDictOutput output;
  bool attached = false;
  int wordEnd = 0;  // the last word result: 0 clean, -1 refused
  std::vector<ExtDictMem_WordRaw_ng> words;
  std::vector<ExtDictMem_AttachedRaw_ng> att;
  std::vector<ExtDictMem_DelWord_ng> del;

  // A refused file returns early and leaves the lists empty. After a word failure the later
  // streams are still asked, which is harmless to the tests because the parser keeps its first
  // reason for them to read.
  explicit t_parsed(const std::vector<u8>& bytes, const t_pyTree* tree = nullptr, bool hot = false) {
    t_fileRead* f = files.Add(bytes);
    EXPECT_NE(f, nullptr);
    // The tree must be set before Attach, since the pinyin table is read during Attach; a damaged
    // table is refused at that stage.
    parser.SetPyTree(tree);
    attached = parser.Attach(f, 0, &output, hot);
    if (!attached) return;
    ExtDictMem_WordRaw_ng w;
    while ((wordEnd = parser.GetNextMinWord(w, &heap)) == 1) words.push_back(w);
    ExtDictMem_AttachedRaw_ng a;
    while (parser.GetNextAttached(a, &heap) == 1) att.push_back(a);
    ExtDictMem_DelWord_ng d;
    while (parser.GetNextDelWord(d, &heap) == 1) del.push_back(d);
  }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> v;
    for (const auto& w : words) v.push_back(Text(w.m_pWord));
    return v;
  }
};

t_qdixWord W(const std::u16string& text, float weight = 0, u16 flag = 0) {
  t_qdixWord w;
  w.text = text;
  w.weight = weight;
  w.flag = flag;
  return w;
}

// Kind 1 is the default; the letter tests pass c_nPyKindLetters to have the units of pinyin read
// as characters.
t_qdixExtRecord Ext(std::vector<u16> pinyin, const std::u16string& text, u8 kind = 1) {
  t_qdixExtRecord r;
  r.kind = kind;
  r.pinyin = std::move(pinyin);
  r.text = text;
  return r;
}

t_qdixAttached Att(const std::u16string& key, std::vector<std::pair<std::u16string, std::u16string>> pairs) {
  t_qdixAttached a;
  a.key = key;
  a.pairs = std::move(pairs);
  return a;
}

// A file with a record in every section.
t_qdixDesc Full() {
  t_qdixDesc d;
  d.pyTable = {{0, u"ni", {}}, {1, u"hao", {}}};
  // The damage rows address these records by index, so group 0 needs two words and group 1 at
  // least one. The texts of group 0 are already in order (你 is U+4F60, 拟 is U+62DF), so sorting
  // does not change the expected sequence.
  d.groups = {{{Py("ni"), Py("hao")}, {W(u"你好", 5), W(u"拟好", 9)}, {}, {}}, {{Py("ni")}, {W(u"你", 2)}, {}, {}}};
  d.extRecords = {Ext({Py("zhong"), Py("guo")}, u"中国")};
  d.attached = {Att(u"k", {{u"a", u"b"}})};
  d.delWords = {{u"删", {}}};
  return d;
}

// Each accepted signature is tried with an empty file. The word stream must end with 0, the clean
// end, and not with -1.
TEST(t_qdxParserTest, ZeroCountsAttachAndYieldNothing) {
  for (u32 sig : {u32{e_signatureA}, u32{e_signatureB}, u32{e_signatureC}}) {
    SCOPED_TRACE(sig);
    t_qdixDesc d;
    d.signature = sig;
    t_parsed p(Bytes(d));
    ASSERT_TRUE(p.attached) << p.parser.GetError();
    EXPECT_EQ(p.wordEnd, 0);
    EXPECT_TRUE(p.words.empty());
    EXPECT_TRUE(p.att.empty());
    EXPECT_TRUE(p.del.empty());
    EXPECT_FALSE(p.parser.HasDelWords());
    // The format carries no digest: nothing is reported as checked.
    EXPECT_FALSE(p.parser.IsDigestValid());
    EXPECT_FALSE(p.parser.CheckMd5());
  }
}

TEST(t_qdxParserTest, ReadsEverySection) {
  t_parsed p(Bytes(Full()));
  ASSERT_TRUE(p.attached);
  ASSERT_EQ(p.wordEnd, 0) << p.parser.GetError();
  ASSERT_EQ(p.words.size(), 4u);
  // Grouped words come before those of the extended section, whatever their pinyin. Three grouped
  // words and one extended word make up the word count of 4.
  EXPECT_EQ(p.Texts(), (std::vector<std::u16string>{u"你好", u"拟好", u"你", u"中国"}));
  EXPECT_EQ(Units(p.words[0].m_pPinyin), (std::vector<u16>{Py("ni"), Py("hao")}));
  EXPECT_EQ(Units(p.words[3].m_pPinyin), (std::vector<u16>{Py("zhong"), Py("guo")}));
  EXPECT_EQ(LoadWeight(p.words[1].m_pAttr + c_nAttrOffWeight), 9.0f);
  EXPECT_EQ(p.words[0].m_pLabels->m_nFileId, 1u);
  EXPECT_EQ(p.words[0].m_pLabels->m_pNext, nullptr);
  ASSERT_EQ(p.att.size(), 1u);
  EXPECT_EQ(ReadLe16(p.att[0].m_pRecord), c_nAttachedHeadSize + 3 * (2 + 2));  // key and one pair of one unit each
  ASSERT_EQ(p.del.size(), 1u);
  EXPECT_EQ(Text(p.del[0].m_pWord), u"删");
  EXPECT_TRUE(p.parser.HasDelWords());
  EXPECT_EQ(p.parser.GetWordCount(), 4);
}

// A file may list the words of a group in any order; the parser sorts them by text, with a prefix
// ahead of the longer word. The merger depends on this order when it joins several files.
TEST(t_qdxParserTest, GroupsAreHandedOutInTextOrder) {
  struct t_row {
    const char* name;
    std::vector<std::u16string> in, out;
  } rows[] = {
      {"three descending", {u"c", u"b", u"a"}, {u"a", u"b", u"c"}},
      {"one word as read", {u"z"}, {u"z"}},
      {"prefixes", {u"ab", u"a", u"abc"}, {u"a", u"ab", u"abc"}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_qdixDesc d;
    t_qdixGroup g{{Py("a")}, {}, {}, {}};
    for (const auto& t : r.in) g.words.push_back(W(t));
    d.groups = {g};
    t_parsed p(Bytes(d));
    ASSERT_EQ(p.wordEnd, 0) << p.parser.GetError();
    EXPECT_EQ(p.Texts(), r.out);
  }
}

TEST(t_qdxParserTest, LetterPinyinBecomesLetterIds) {
  t_qdixDesc d;
  d.extRecords = {Ext({u'a', u'b'}, u"ab", c_nPyKindLetters)};
  t_parsed p(Bytes(d));
  ASSERT_EQ(p.words.size(), 1u);
  // With the letter kind, each unit is a character to be turned into a syllable id: 'a' gives 413
  // and 'b' the next one, 414.
  EXPECT_EQ(Units(p.words[0].m_pPinyin), (std::vector<u16>{413, 414}));
  EXPECT_EQ(t_qdxParser_ng::GetPyIdOfEng_L(u'a'), 413);
}

TEST(t_qdxParserTest, SignedIdsOfAGroupBecomeZero) {
  t_qdixDesc d;
  // 0x8001 is negative when read as a signed 16-bit value. The syllable becomes 0, while its
  // neighbour and the word itself are kept.
  d.groups = {{{Py("ni"), 0x8001}, {W(u"x")}, {}, {}}};
  t_parsed p(Bytes(d));
  ASSERT_EQ(p.words.size(), 1u);
  EXPECT_EQ(Units(p.words[0].m_pPinyin), (std::vector<u16>{Py("ni"), 0}));
}

TEST(t_qdxParserTest, PinyinTableIsReadWholeAndMapped) {
  t_memoryDictProvider provider;
  // The provider is declared first so that it outlives the scope object pointing to it, and the
  // scope is in place before the tree is attached.
  t_dictBaseProviderScope scope(&provider);
  std::vector<u8> pyImage;
  ASSERT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), pyImage));
  provider.SetFile("lumo_py.bin", pyImage);
  t_pyTree tree;
  ASSERT_TRUE(tree.Attach(u"/sys"));

  t_qdixDesc d;
  // Odd slots get a real syllable and even slots a name the tree does not know, so the expected
  // value of a slot follows from its index.
  for (int i = 0; i < 500; ++i) d.pyTable.push_back({static_cast<u16>(i), i % 2 ? u"hao" : u"vv", {}});
  // A name of 40 bytes is passed over; its slot names no syllable.
  d.pyTable[3].name = std::u16string(20, u'a');
  d.groups = {{{Py("hao")}, {W(u"好")}, {}, {}}};
  t_parsed p(Bytes(d), &tree);
  ASSERT_TRUE(p.attached) << p.parser.GetError();
  EXPECT_EQ(p.parser.GetPyTableCount(), 500u);
  EXPECT_EQ(p.parser.GetPyMapSlot(1), Py("hao"));
  EXPECT_EQ(p.parser.GetPyMapSlot(0), t_qdxParser_ng::e_noSyllable);  // "vv" is no syllable
  EXPECT_EQ(p.parser.GetPyMapSlot(3), t_qdxParser_ng::e_noSyllable);
  // Slot 449 lies far behind the over-long name in slot 3. Its correct value shows that the reader
  // skipped exactly the bytes of that name and stayed aligned.
  EXPECT_EQ(p.parser.GetPyMapSlot(449), Py("hao"));
  EXPECT_EQ(p.Texts(), (std::vector<std::u16string>{u"好"}));
}

// The second and third words are the real check: if the extra bytes were skipped by too many or
// too few, the next group and the extended section would be read from a wrong position.
TEST(t_qdxParserTest, LongExtraBytesArePassedOver) {
  struct t_row {
    const char* name;
    size_t extra;
  } rows[] = {{"none", 0}, {"four", 4}, {"ten", 10}, {"fourteen", 14}, {"300", 300}};
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_qdixDesc d;
    t_qdixWord first = W(u"甲");
    first.extra.assign(r.extra, 0xEE);
    // Only a block of at least c_nExtraReadSize bytes can hold the weight, so shorter ones get
    // none. Where it fits, the 7 stored here replaces the default 0 given by W().
    if (r.extra >= c_nExtraReadSize) StoreWeight(first.extra.data() + c_nExtraOffWeight, 7.0f);
    d.groups = {{{Py("jia")}, {first}, {}, {}}, {{Py("yi")}, {W(u"乙", 3)}, {}, {}}};
    d.extRecords = {Ext({Py("bing")}, u"丙")};
    t_parsed p(Bytes(d));
    ASSERT_EQ(p.wordEnd, 0) << p.parser.GetError();
    EXPECT_EQ(p.Texts(), (std::vector<std::u16string>{u"甲", u"乙", u"丙"}));
    EXPECT_EQ(LoadWeight(p.words[1].m_pAttr + c_nAttrOffWeight), 3.0f);
    if (r.extra >= c_nExtraReadSize) {
      EXPECT_EQ(LoadWeight(p.words[0].m_pAttr + c_nAttrOffWeight), 7.0f);
    }
  }
}

// Fractions are cut off, so 3.7 becomes 3. NaN and negative values become 0, and anything too
// large, infinity included, becomes c_fMaxWeight.
TEST(t_qdxParserTest, WeightsBecomeWholeAndInRange) {
  const float inf = std::numeric_limits<float>::infinity();
  struct t_row {
    const char* name;
    float in, out;
  } rows[] = {
      {"fraction", 3.7f, 3.0f},    {"NaN", std::nanf(""), 0.0f}, {"negative", -5.0f, 0.0f},
      {"huge", 1e20f, c_fMaxWeight}, {"infinite", inf, c_fMaxWeight}, {"zero", 0.0f, 0.0f},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_qdixDesc d;
    d.groups = {{{Py("a")}, {W(u"x", r.in)}, {}, {}}};
    // The same weight also goes through an extended record, because the two sections store it in
    // different places and both must apply the limits.
    t_qdixExtRecord e = Ext({Py("a")}, u"y");
    e.SetWeight(r.in);
    d.extRecords = {e};
    t_parsed p(Bytes(d));
    ASSERT_EQ(p.words.size(), 2u);
    for (const auto& w : p.words) EXPECT_EQ(LoadWeight(w.m_pAttr + c_nAttrOffWeight), r.out);
  }
}

TEST(t_qdxParserTest, CategoryIsCutToSixteenUnits) {
  t_qdixDesc d;
  d.category = u"abcdefghijklmnopqrst";  // 20 units
  d.groups = {{{Py("a")}, {W(u"x")}, {}, {}}};
  t_parsed p(Bytes(d));
  ASSERT_EQ(p.words.size(), 1u);
  // Copies a fixed number of units instead of looking for a terminator, as the 16 kept units fill
  // the category completely.
  EXPECT_EQ(std::u16string(p.words[0].m_pLabels->m_aCategory, c_nLabelCategoryUnits), u"abcdefghijklmnop");
}

TEST(t_qdxParserTest, OutputCountsFilesAndWords) {
  t_heap heap;
  t_qdxFiles files;
  s_cellDictOutput out;
  std::vector<std::unique_ptr<t_qdxParser_ng>> parsers;
  // Serves as the file index, as the offset of the content version, and as the choice of the hot
  // file, which is the one with n == 1.
  int n = 0;
  for (int words : {10, 20}) {
    t_qdixDesc d;
    d.contentVersion = 77u + static_cast<u32>(n);
    t_qdixGroup g{{Py("a")}, {}, {}, {}};
    for (int i = 0; i < words; ++i) g.words.push_back(W(std::u16string(1, static_cast<char16_t>(u'a' + i))));
    d.groups = {g};
    parsers.push_back(std::make_unique<t_qdxParser_ng>(&heap));
    ASSERT_TRUE(parsers.back()->Attach(files.Add(Bytes(d)), n, &out, n == 1));
    ++n;
  }
  EXPECT_EQ(out.m_nFileCount, 2);
  EXPECT_EQ(out.m_nWordTotal, 30);
  // Only the second file is attached as hot, so its version 77 + 1 = 78 is the one recorded. The
  // word total is 10 + 20.
  EXPECT_EQ(out.m_nHotCellVersion, 78u);

  // A refused file leaves the output untouched.
  t_qdixDesc bad;
  bad.signature = 0x12345678;
  t_qdxParser_ng p(&heap);
  EXPECT_FALSE(p.Attach(files.Add(Bytes(bad)), 2, &out, true));
  EXPECT_EQ(out.m_nFileCount, 2);
  EXPECT_EQ(out.m_nHotCellVersion, 78u);
}

// The stages stand in the order in which t_parsed reads a file.
enum e_stage { e_atAttach, e_atWords, e_atAttached, e_atDelWords };

struct t_damage {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*edit)(t_qdixDesc&);
  e_stage stage;
  E reason;
};

// A row changes one aspect of Full() and names the first check that must catch it. Header and
// pinyin table errors show up in Attach, the others only when their section is read.
const t_damage kDamage[] = {
    {"bad signature", [](t_qdixDesc& d) { d.signature = 0x01514400; }, e_atAttach, E::e_qdxBadSignature},
    {"negative group count", [](t_qdixDesc& d) { d.groupWordCount = -1; }, e_atAttach, E::e_qdxNegativeField},
    {"negative extended count", [](t_qdixDesc& d) { d.extCount = -3; }, e_atAttach, E::e_qdxNegativeField},
    {"negative unused field", [](t_qdixDesc& d) { d.headerI32 = {{c_aNonNegativeFields[0], -1}}; }, e_atAttach,
     E::e_qdxNegativeField},
    {"counts past the file", [](t_qdixDesc& d) { d.groupWordCount = 1000000; }, e_atAttach, E::e_qdxCountsExceedFile},
    {"deleted count past the file", [](t_qdixDesc& d) { d.delWordCount = 0x7FFFFFFF; }, e_atAttach,
     E::e_qdxCountsExceedFile},
    {"name length negative", [](t_qdixDesc& d) { d.pyTable[1].nameBytes = -2; }, e_atAttach, E::e_qdxNegativeNameLength},
    {"name length past the file", [](t_qdixDesc& d) { d.pyTable[1].nameBytes = 30000; }, e_atAttach,
     E::e_qdxShortPyTable},
    {"table count past the file", [](t_qdixDesc& d) { d.pyTableCount = 0xFFFFFFFF; }, e_atAttach,
     E::e_qdxPyTableTooLarge},
    {"pinyin length 2000", [](t_qdixDesc& d) { d.groups[0].pyBytes = 2000; }, e_atWords, E::e_qdxPinyinTooLong},
    {"pinyin length negative", [](t_qdixDesc& d) { d.groups[1].pyBytes = -2; }, e_atWords,
     E::e_qdxNegativePinyinLength},
    {"pinyin length odd", [](t_qdixDesc& d) { d.groups[0].pyBytes = 3; }, e_atWords, E::e_qdxOddPinyinLength},
    {"word length negative", [](t_qdixDesc& d) { d.groups[0].words[1].textBytes = -4; }, e_atWords,
     E::e_qdxNegativeWordLength},
    {"word length odd", [](t_qdixDesc& d) { d.groups[1].words[0].textBytes = 1; }, e_atWords, E::e_qdxOddWordLength},
    {"word of 257 units", [](t_qdixDesc& d) { d.groups[1].words[0].text = std::u16string(257, u'x'); }, e_atWords,
     E::e_qdxWordTooLong},
    {"word length past the file", [](t_qdixDesc& d) { d.groups[1].words[0].textBytes = 500; }, e_atWords,
     E::e_qdxShortWord},
    {"extra length past the file", [](t_qdixDesc& d) { d.groups[1].words[0].extraBytes = 60000; }, e_atWords,
     E::e_qdxShortWord},
    {"extended total 5", [](t_qdixDesc& d) { d.extRecords[0].total = 5; }, e_atWords, E::e_qdxExtTotalTooSmall},
    {"extended total negative", [](t_qdixDesc& d) { d.extRecords[0].total = -100; }, e_atWords,
     E::e_qdxExtTotalTooSmall},
    {"extended pinyin past the total", [](t_qdixDesc& d) { d.extRecords[0].pyBytes = 40; }, e_atWords,
     E::e_qdxExtInnerLength},
    {"extended word past the total", [](t_qdixDesc& d) { d.extRecords[0].textBytes = 6; }, e_atWords,
     E::e_qdxExtInnerLength},
    {"extended pinyin odd", [](t_qdixDesc& d) { d.extRecords[0].pyBytes = 3; }, e_atWords, E::e_qdxExtInnerLength},
    {"extended total past the file", [](t_qdixDesc& d) { d.extRecords[0].total = 30000; }, e_atWords,
     E::e_qdxShortExtRecord},
    {"letter without id", [](t_qdixDesc& d) { d.extRecords[0] = Ext({0xFEC3}, u"x", c_nPyKindLetters); }, e_atWords,
     E::e_qdxBadLetterId},
    {"attached length 2", [](t_qdixDesc& d) { d.attached[0].total = 2; }, e_atAttached, E::e_qdxAttachedTooShort},
    {"attached length negative", [](t_qdixDesc& d) { d.attached[0].total = -8; }, e_atAttached,
     E::e_qdxAttachedTooShort},
    {"attached inner length", [](t_qdixDesc& d) { d.attached[0].inner = 3; }, e_atAttached, E::e_qdxAttachedLayout},
    {"attached pairs past the total", [](t_qdixDesc& d) { d.attached[0].p = 9; }, e_atAttached, E::e_qdxAttachedLayout},
    {"attached string past the total",
     [](t_qdixDesc& d) {
       // The record in Full() takes c_nAttachedHeadSize + 12 bytes, so a total of 10 ends before
       // its strings do. The inner length is lowered along with it.
       d.attached[0].total = 10;
       d.attached[0].inner = 6;
     },
     e_atAttached, E::e_qdxAttachedLayout},
    {"attached total past the file", [](t_qdixDesc& d) { d.attached[0].total = 30000; }, e_atAttached,
     E::e_qdxShortAttached},
    {"deleted word of 40000 units", [](t_qdixDesc& d) { d.delWords[0].units = 40000; }, e_atDelWords,
     E::e_qdxDelWordTooLong},
    {"deleted word past the file", [](t_qdixDesc& d) { d.delWords[0].units = 30000; }, e_atDelWords,
     E::e_qdxShortDelWord},
};

// The stage at which the drained file failed, and why.
void ExpectRefused(const t_parsed& p, e_stage stage, E reason) {
  EXPECT_EQ(p.parser.GetError(), reason);
  switch (stage) {
    case e_atAttach:
      EXPECT_FALSE(p.attached);
      break;
    case e_atWords:
      // Attach must have succeeded, since it does not look into the word records. The refusal
      // shows as -1, which sets it apart from a clean end.
      EXPECT_TRUE(p.attached);
      EXPECT_EQ(p.wordEnd, -1);
      break;
    case e_atAttached:
      // The attached stream gives no error through its result here, so the test relies on the
      // words having ended cleanly, on the empty list and on the stored reason.
      EXPECT_EQ(p.wordEnd, 0);
      EXPECT_TRUE(p.att.empty());
      break;
    case e_atDelWords:
      // The one attached record must have arrived, which proves that the reader got through the
      // section before the damaged one.
      EXPECT_EQ(p.att.size(), 1u);
      EXPECT_TRUE(p.del.empty());
      break;
  }
}

TEST(t_qdxParserTest, DamagedFilesAreRefusedWithTheirReason) {
  for (const t_damage& r : kDamage) {
    SCOPED_TRACE(r.name);
    // A fresh description for each row keeps one row's damage from reaching the next.
    t_qdixDesc d = Full();
    r.edit(d);
    t_parsed p(Bytes(d));
    ExpectRefused(p, r.stage, r.reason);
  }
}

TEST(t_qdxParserTest, FilesCutInsideEachSectionAreRefused) {
  // A long pinyin table, so that each cut still leaves the bytes the header's
  // counts need and the reader meets the cut itself.
  t_qdixDesc d = Full();
  // The ids start at 2 because Full() already uses 0 and 1.
  for (int i = 0; i < 100; ++i) d.pyTable.push_back({static_cast<u16>(i + 2), u"zhuang", {}});
  t_qdixImage img;
  ASSERT_TRUE(WriteQdixImage(d, img));
  struct t_row {
    const char* name;
    // The number of bytes kept. For example, groupsOffset - 1 removes just the last byte of the
    // pinyin table, while groupsOffset + 3 keeps the table whole and ends inside the first group.
    size_t cut;
    e_stage stage;
    E reason;
  } rows[] = {
      {"header", c_nHeaderSize - 1, e_atAttach, E::e_qdxShortHeader},
      {"before the counted records", c_nHeaderSize + 20, e_atAttach, E::e_qdxCountsExceedFile},
      {"pinyin table", img.groupsOffset - 1, e_atAttach, E::e_qdxShortPyTable},
      {"group", img.groupsOffset + 3, e_atWords, E::e_qdxShortGroup},
      {"grouped word", img.groupsOffset + 12, e_atWords, E::e_qdxShortWord},
      {"extended record", img.extOffset + 20, e_atWords, E::e_qdxShortExtRecord},
      {"attached record", img.attachedOffset + 7, e_atAttached, E::e_qdxShortAttached},
      {"deleted word", img.delOffset + 3, e_atDelWords, E::e_qdxShortDelWord},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_parsed p(std::vector<u8>(img.bytes.begin(), img.bytes.begin() + static_cast<std::ptrdiff_t>(r.cut)));
    ExpectRefused(p, r.stage, r.reason);
  }
}

// The parser does not treat a missing word as an error: it ends with 0 and reports 4 words handed
// out against 5 promised. Comparing the two is left to the merger, which names the file.
TEST(t_qdxParserTest, FewerWordsThanPromisedEndTheStreamCleanly) {
  t_qdixDesc d;
  d.groups = {{{Py("a")}, {W(u"a"), W(u"b")}, {}, {}}, {{Py("ba")}, {W(u"c"), W(u"d")}, {}, {}}};
  d.groupWordCount = 5;
  t_parsed p(Bytes(d));
  EXPECT_EQ(p.wordEnd, 0);
  EXPECT_EQ(p.parser.GetError(), E::e_qdxOk);
  EXPECT_EQ(p.words.size(), 4u);
  EXPECT_EQ(p.parser.GetHandedOutWordCount(), 4);
}

TEST(t_qdxParserTest, StreamsAreReadInFileOrderOnly) {
  t_heap heap;
  t_qdxFiles files;
  t_qdxParser_ng p(&heap);
  ExtDictMem_AttachedRaw_ng a;
  // Both an exhausted stream and a call made too early return 0 here, so a caller has to ask
  // GetError() to tell them apart.
  EXPECT_EQ(p.GetNextAttached(a, &heap), 0);
  EXPECT_EQ(p.GetError(), E::e_qdxNotAttached);
  // A new parser for each misuse, so that an error left by the previous case cannot satisfy the
  // next check.
  t_qdxParser_ng q(&heap);
  ASSERT_TRUE(q.Attach(files.Add(Bytes(Full())), 0, nullptr, false));
  EXPECT_EQ(q.GetNextAttached(a, &heap), 0);
  EXPECT_EQ(q.GetError(), E::e_qdxOutOfOrder);
  // A missing heap does not stop Attach; it is reported at the first word, with -1.
  t_qdxParser_ng none(nullptr);
  ExtDictMem_WordRaw_ng w;
  ASSERT_TRUE(none.Attach(files.Add(Bytes(Full())), 0, nullptr, false));
  EXPECT_EQ(none.GetNextMinWord(w, &heap), -1);
  EXPECT_EQ(none.GetError(), E::e_qdxNoHeap);
  t_qdxParser_ng nofile(&heap);
  EXPECT_FALSE(nofile.Attach(nullptr, 0, nullptr, false));
  EXPECT_EQ(nofile.GetError(), E::e_qdxNoFile);
}

// Every proper prefix of a valid file is refused somewhere; every flipped
// byte is refused or read without leaving the file.
TEST(t_qdxParserTest, PrefixesAreRefusedAndFlippedBytesReadSafely) {
  const std::vector<u8> good = Bytes(Full());
  for (size_t n = 0; n < good.size(); ++n) {
    t_parsed p(std::vector<u8>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
    // All four counts must match Full() for a prefix to pass as complete. Dropping even the last
    // byte has to cost at least the deleted word.
    const bool whole = p.attached && p.wordEnd == 0 && p.att.size() == 1 && p.del.size() == 1 && p.words.size() == 4;
    EXPECT_FALSE(whole) << "prefix " << n;
  }
  // Steps by 7 through the header to save time and visits every byte after it, where the record
  // lengths are.
  for (size_t i = 0; i < good.size(); i += (i < c_nHeaderSize ? 7 : 1)) {
    std::vector<u8> b = good;
    // Nothing is asserted about the result, since a changed byte may be plain content such as a
    // character. The case passes if the parser comes to an end without a crash.
    b[i] ^= 0xA5;
    t_parsed p(b);
    (void)p;
  }
}

}  // namespace

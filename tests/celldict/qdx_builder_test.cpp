/*
 * Builds dictionary images from small cell files made in memory and reads them back field by
 * field. A test describes its files as t_qdixDesc values, turns them into bytes and hands them to
 * t_build, which leaves an image pointer, a size and an error to inspect. Successful builds are
 * read through t_imageView, from header counts down to records, candidates and labels; refused
 * builds are checked by their error and by an image that stays null. The cases cover order, the
 * folding of duplicates, limits, and a digest over one whole image.
 */
#include "celldict_fixture.h"

using namespace n_cellDictTest;
using namespace n_extImageLayout;

namespace {

using B = t_qdxMerger_ng::e_cellBuildError;

// Takes the file id and category before the words, while SampleQdixDesc wants the words first. The
// id and category come back later as the label of each candidate from this file.
std::vector<u8> File(u16 fileId, const std::u16string& category, std::vector<t_qdixSampleWord> words) {
  return Bytes(SampleQdixDesc(words, fileId, category));
}

// Uses the pointer and size as they stand at the call, so it has to come after a successful Run.
t_imageView View(const t_build& b) { return t_imageView{b.image, b.size}; }

TEST(t_qdxBuilderTest, OneFileGivesRecordsCandidatesAndHash) {
  t_build b;
  ASSERT_TRUE(b.Run({File(1, u"c", {{"ni hao", u"A", 4}, {"ni hao", u"B", 5}, {"ni", u"C", 6}})})) << b.Error();
  const t_imageView v = View(b);
  EXPECT_EQ(v.Hw(e_hwVersion), c_nVersion);
  // The counts are asserted, not just expected, because the reads below index by them and would
  // leave the records if a count were too small.
  ASSERT_EQ(v.Hw(e_hwInputCount), 2u);
  ASSERT_EQ(v.Hw(e_hwCandCount), 3u);
  // The input lists "ni hao" before "ni", yet the shorter pinyin becomes record 0. Its one
  // candidate, C, takes index 0, so the record of "ni hao" starts at candidate 1 and spans A and
  // B.
  EXPECT_EQ(v.InputPinyin(0), (std::vector<u16>{Py("ni")}));
  EXPECT_EQ(v.InputCands(0), 1u);
  EXPECT_EQ(v.InputPinyin(1), (std::vector<u16>{Py("ni"), Py("hao")}));
  EXPECT_EQ(v.InputFirst(1), 1u);
  EXPECT_EQ(v.InputCands(1), 2u);
  EXPECT_EQ(v.CandWord(0), u"C");
  EXPECT_EQ(v.CandWord(1), u"A");
  EXPECT_EQ(v.CandWord(2), u"B");
  EXPECT_EQ(v.SlotFirst(Py("ni")), 0u);
  // The slot of "ni" carries bit 0 and the bit of the following syllable "hao", taken modulo 64 to
  // fit the mask. The operand must be a u64, since shifting an int by 32 or more is undefined. No
  // record starts with "hao", so its own filter stays 0.
  EXPECT_EQ(v.SlotFilter(Py("ni")), 1u | u64{1} << (Py("hao") % 64));
  EXPECT_EQ(v.SlotFilter(Py("hao")), 0u);
  EXPECT_EQ(v.CandLabels(1), (std::vector<std::pair<u32, std::u16string>>{{1, u"c"}}));
}

TEST(t_qdxBuilderTest, DuplicatesFoldIntoOneCandidateWithEveryLabel) {
  struct t_row {
    const char* name;
    int files;
    std::vector<std::pair<u32, std::u16string>> labels;
  } rows[] = {
      {"two files", 2, {{1, u"one"}, {2, u"two"}}},
      {"three files", 3, {{1, u"one"}, {2, u"two"}, {3, u"three"}}},
  };
  const std::u16string cats[] = {u"one", u"two", u"three"};
  // The order tells the smallest weight apart from the first and the last: with three files the
  // first is 30, the last 20, and the fold must still give 10.
  const float weights[] = {30, 10, 20};
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::vector<u8>> files;
    for (int i = 0; i < r.files; ++i)
      files.push_back(File(static_cast<u16>(i + 1), cats[i], {{"zhong guo", u"中国", weights[i]}}));
    t_build b;
    ASSERT_TRUE(b.Run(files)) << b.Error();
    const t_imageView v = View(b);
    ASSERT_EQ(v.Hw(e_hwCandCount), 1u);
    EXPECT_EQ(v.CandLabels(0), r.labels);
    EXPECT_EQ(v.CandWeight(0), 10.0f);
  }
}

// The flag is compared as a signed 16-bit value and zero counts as "no flag". So 0x8000, which is
// -32768 when signed, beats 3, while 0 loses to 4 although it is smaller.
TEST(t_qdxBuilderTest, FoldKeepsTheSmallestNonZeroFlag) {
  struct t_row {
    const char* name;
    std::vector<u16> flags;
    u16 expect;
  } rows[] = {
      {"zero takes the other", {0, 5}, 5},
      {"smaller wins", {9, 4}, 4},
      {"zero does not win", {4, 0}, 4},
      {"signed compare", {3, 0x8000}, 0x8000},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::vector<u8>> files;
    for (size_t i = 0; i < r.flags.size(); ++i) {
      t_qdixDesc d = SampleQdixDesc({{"a", u"x", 1}}, static_cast<u16>(i), u"c");
      // The flag is patched into the description before it becomes bytes. The three files differ
      // in nothing else but their id, so their words fold into one candidate.
      d.groups[0].words[0].flag = r.flags[i];
      files.push_back(Bytes(d));
    }
    t_build b;
    ASSERT_TRUE(b.Run(files));
    EXPECT_EQ(View(b).CandFlag(0), r.expect);
  }
}

TEST(t_qdxBuilderTest, EdgesOfTheImage) {
  // No deleted words: the image ends where the deleted-word section starts.
  {
    t_build b;
    ASSERT_TRUE(b.Run({File(1, u"c", {{"a", u"x", 1}})}));
    EXPECT_EQ(View(b).Hw(e_hwDelWordCount), 0u);
    EXPECT_EQ(View(b).Hw(e_hwOffDelWord), b.size);
    EXPECT_EQ(View(b).Hw(e_hwOffDelWordCopy), b.size);
  }
  // A first syllable beyond the hash slots: a record, no slot.
  {
    t_qdixDesc d;
    t_qdixExtRecord e;
    // The second syllable is an ordinary one; it is the first, 500, that decides the slot. The
    // word must still become a record, and the scan over all slots below would show a filter bit
    // written to a wrong place.
    e.pinyin = {500, Py("a")};
    e.text = u"x";
    d.extRecords = {e};
    t_build b;
    ASSERT_TRUE(b.Run({Bytes(d)}));
    EXPECT_EQ(View(b).Hw(e_hwInputCount), 1u);
    for (u16 s = 0; s < c_nHashSlots; ++s) EXPECT_EQ(View(b).SlotFilter(s), 0u) << s;
  }
  // Words with an empty pinyin or text are left out.
  {
    t_qdixDesc d;
    // The first group has a word but no pinyin, the second an empty text followed by "y". Only "y"
    // has both parts, so one candidate remains and the empty neighbour does not take it along.
    d.groups = {{{}, {{u"x", 0, 0, {}, {}, {}}}, {}, {}}, {{Py("a")}, {{u"", 0, 0, {}, {}, {}}, {u"y", 0, 0, {}, {}, {}}}, {}, {}}};
    t_build b;
    ASSERT_TRUE(b.Run({Bytes(d)}));
    ASSERT_EQ(View(b).Hw(e_hwCandCount), 1u);
    EXPECT_EQ(View(b).CandWord(0), u"y");
  }
  // No words at all.
  {
    t_build b;
    ASSERT_TRUE(b.Run({Bytes(t_qdixDesc())}));
    EXPECT_EQ(View(b).Hw(e_hwInputCount), 0u);
  }
}

// "abc" is in both files but is stored once, and a prefix sorts before the longer word: ab, abc,
// b.
TEST(t_qdxBuilderTest, DeletedWordsAreStoredSorted) {
  t_qdixDesc a, c;
  a.delWords = {{u"abc", {}}, {u"ab", {}}};
  c.delWords = {{u"abc", {}}, {u"b", {}}};
  t_build b;
  ASSERT_TRUE(b.Run({Bytes(a), Bytes(c)}));
  EXPECT_EQ(View(b).DelWords(), (std::vector<std::u16string>{u"ab", u"abc", u"b"}));
}

using t_pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// The view shows a record as four lists: the first and second halves of pairs, then the first and
// second halves of pairs2. Entry i of list 0 therefore belongs to entry i of list 1.
t_qdixAttached Att(const std::u16string& key, t_pairs pairs, t_pairs pairs2 = {}) {
  t_qdixAttached a;
  a.key = key;
  a.pairs = std::move(pairs);
  a.pairs2 = std::move(pairs2);
  return a;
}

// When a later record repeats a pair, the pair moves to the later record's place. In the last row
// (a,1) meets (b,2),(a,1), which gives b, a; the third record then appends c, so the result is b,
// a, c. The pair (t,f) of the second kind, given twice, is kept once.
TEST(t_qdxBuilderTest, AttachedRecordsFoldByKey) {
  struct t_row {
    const char* name;
    std::vector<t_qdixAttached> records;
    std::vector<t_imageView::t_att> expect;
  } rows[] = {
      {"two of one key",
       {Att(u"k", {{u"x1", u"y1"}, {u"x2", u"y2"}}), Att(u"k", {{u"x2", u"y2"}, {u"x3", u"y3"}})},
       {{u"k", {{u"x1", u"x2", u"x3"}, {u"y1", u"y2", u"y3"}, {}, {}}}}},
      {"distinct keys sorted and unchanged",
       {Att(u"kb", {{u"a", u"b"}}), Att(u"ka", {}, {{u"c", u"d"}})},
       {{u"ka", {{}, {}, {u"c"}, {u"d"}}}, {u"kb", {{u"a"}, {u"b"}, {}, {}}}}},
      {"three of one key",
       {Att(u"k", {{u"a", u"1"}}, {{u"t", u"f"}}), Att(u"k", {{u"b", u"2"}, {u"a", u"1"}}), Att(u"k", {{u"c", u"3"}}, {{u"t", u"f"}})},
       {{u"k", {{u"b", u"a", u"c"}, {u"2", u"1", u"3"}, {u"t"}, {u"f"}}}}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_qdixDesc d;
    d.attached = r.records;
    t_build b;
    ASSERT_TRUE(b.Run({Bytes(d)})) << b.Error();
    const t_imageView v = View(b);
    ASSERT_EQ(v.Hw(e_hwAttachedCount), r.expect.size());
    for (u32 i = 0; i < r.expect.size(); ++i) {
      const t_imageView::t_att a = v.Attached(i);
      EXPECT_EQ(a.key, r.expect[i].key);
      for (int l = 0; l < 4; ++l) EXPECT_EQ(a.lists[l], r.expect[i].lists[l]) << "list " << l;
    }
  }
}

// Two limits end the growth of one key: 255 pairs, and the total size of the record. For the
// second, a string takes 2 length bytes plus 2 per unit, so a pair of 200-unit strings takes 2 *
// (2 + 400) = 804 bytes; the head and the 4 bytes of the key "k" are subtracted first.
TEST(t_qdxBuilderTest, FoldsStopBeforeTheRecordOverflows) {
  struct t_row {
    const char* name;
    int records;
    size_t units;  // of every string
    size_t maxPairs;
  } rows[] = {
      {"300 folds of one key", 300, 1, 255},
      {"long strings stop at the total", 50, 200,
       (n_qdixLayout::c_nMaxAttachedTotal - n_qdixLayout::c_nAttOffKey - (2 + 2)) / (2 * (2 + 2 * 200))},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_qdixDesc d;
    for (int i = 0; i < r.records; ++i) {
      std::u16string s(r.units, u'a');
      // A different first unit per record keeps the pairs distinct. Equal pairs would fold into
      // one and neither limit would be reached.
      s[0] = static_cast<char16_t>(0x4E00 + i);
      d.attached.push_back(Att(u"k", {{s, s}}));
    }
    t_build b;
    ASSERT_TRUE(b.Run({Bytes(d)})) << b.Error();
    const t_imageView v = View(b);
    ASSERT_EQ(v.Hw(e_hwAttachedCount), 1u);
    const t_imageView::t_att a = v.Attached(0);
    EXPECT_EQ(a.lists[0].size(), r.maxPairs);
    EXPECT_EQ(a.lists[1].size(), r.maxPairs);
    // The newest record's pair is always kept.
    EXPECT_EQ(a.lists[0].back()[0], static_cast<char16_t>(0x4E00 + r.records - 1));
  }
}

// Runs at exactly the limit, which must build, and at one word more, which must be refused rather
// than cut short.
TEST(t_qdxBuilderTest, TooManyWordsUnderOnePinyinAreRefused) {
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    t_qdixDesc d;
    t_qdixGroup g{{Py("a")}, {}, {}, {}};
    for (int i = 0; i < c_nMaxCandsPerPinyin + extra; ++i) {
      t_qdixWord w;
      // Splitting i over two units gives each word its own text, for example 257 becomes 0x4E00 +
      // 2 and 0x4E00 + 57. Repeated texts would fold into one candidate and stay below the limit.
      w.text = {static_cast<char16_t>(0x4E00 + i / 100), static_cast<char16_t>(0x4E00 + i % 100)};
      g.words.push_back(w);
    }
    d.groups = {g};
    t_build b;
    if (extra) {
      // Attach and Build are called separately here to show that the files are accepted and that
      // it is Build which refuses them, leaving a null image and a zero size.
      ASSERT_TRUE(b.Attach({Bytes(d)}));
      EXPECT_FALSE(b.builder->Build(b.image, b.size, &b.heap));
      EXPECT_EQ(b.Error(), B::e_cellTooManyCandsPerPinyin);
      EXPECT_EQ(b.image, nullptr);
      EXPECT_EQ(b.size, 0u);
    } else {
      ASSERT_TRUE(b.Run({Bytes(d)})) << b.Error();
      EXPECT_EQ(View(b).InputCands(0), static_cast<u32>(c_nMaxCandsPerPinyin));
    }
  }
}

TEST(t_qdxBuilderTest, BuildFailuresAreNamed) {
  struct t_row {
    const char* name;
    void (*edit)(t_qdixDesc&);
    B reason;
  } rows[] = {
      {"fewer words than promised", [](t_qdixDesc& d) { d.groupWordCount = 3; }, B::e_cellShortMerge},
      {"a refused word", [](t_qdixDesc& d) { d.groups[0].pyBytes = 2000; }, B::e_cellReaderFailed},
      {"a refused attached record", [](t_qdixDesc& d) { d.attached = {Att(u"k", {})}; d.attached[0].total = 2; },
       B::e_cellReaderFailed},
      {"a refused deleted word", [](t_qdixDesc& d) { d.delWords = {{u"x", 40000}}; }, B::e_cellReaderFailed},
      // The header's count fits the file's bytes, but not the cap of all files together.
      {"too many deleted words",
       [](t_qdixDesc& d) {
         d.delWordCount = static_cast<i32>(t_qdxMerger_ng::c_nMaxDelWords + 1);
         // These words only supply bulk, so that the file is large enough for its count to be
         // believed. The count written to the header is the overridden one above, not 32.
         d.delWords.assign(32, {std::u16string(n_qdixLayout::c_nMaxDelWordUnits, u'x'), {}});
       },
       B::e_cellTooManyDelWords},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_qdixDesc d = SampleQdixDesc({{"a", u"x", 1}, {"a", u"y", 1}}, 1, u"c");
    r.edit(d);
    t_build b;
    ASSERT_TRUE(b.Attach({Bytes(d)}));
    EXPECT_FALSE(b.builder->Build(b.image, b.size, &b.heap));
    EXPECT_EQ(b.Error(), r.reason);
    EXPECT_EQ(b.image, nullptr);
  }
}

// Each byte is mixed in by xor and then a multiplication that wraps modulo 2^64, so both the
// values and the order of the bytes change the result.
u64 Fnv1a(const u8* p, size_t n) {
  u64 h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

TEST(t_qdxBuilderTest, TwoSampleFilesBuildOneImageOnEveryHost) {
  const std::vector<u8> travel = File(11, u"旅游", {{"bei jing", u"北京", 120}, {"shang hai", u"上海", 90},
                                                    {"chang cheng", u"长城", 40}, {"gu gong", u"故宫", 35}});
  const std::vector<u8> city = File(12, u"城市", {{"bei jing", u"北京", 100}, {"shen zhen", u"深圳", 70},
                                                  {"shang hai", u"上海", 95}, {"guang zhou", u"广州", 60}});
  t_build b;
  ASSERT_TRUE(b.Run({travel, city})) << b.Error();
  EXPECT_EQ(b.output.m_nFileCount, 2);
  // The total counts words as read, before folding. Beijing and Shanghai are in both files, so 8
  // words leave 8 - 2 = 6 candidates.
  EXPECT_EQ(b.output.m_nWordTotal, 8);
  const t_imageView v = View(b);
  ASSERT_EQ(v.Hw(e_hwCandCount), 6u);
  // Without this flag the loop would pass silently if the shared word were missing from the image.
  bool shared = false;
  for (u32 i = 0; i < v.Hw(e_hwCandCount); ++i) {
    if (v.CandWord(i) != u"北京") continue;
    shared = true;
    EXPECT_EQ(v.CandLabels(i), (std::vector<std::pair<u32, std::u16string>>{{11, u"旅游"}, {12, u"城市"}}));
    EXPECT_EQ(v.CandWeight(i), 100.0f);
  }
  EXPECT_TRUE(shared);
  // The bytes depend on the files only: this digest holds on every build, 64-bit and 32-bit.
  EXPECT_EQ(b.size, 6216u);
  // Any intended change to the layout, the order or the folding rules changes this value and the
  // size above, so both have to be renewed together with it.
  EXPECT_EQ(Fnv1a(b.image, b.size), 1871827358673113403ull);
}

}  // namespace

namespace {

TEST(t_qdxBuilderTest, LabelsOfOneCandidateStopAtTheirCountField) {
  // Two groups of the same pinyin hold 80000 copies of one word. They fold into a single
  // candidate, and since a copy adds a label even when it comes from the same file, the label list
  // has to stop at c_nMaxLabelsPerCand while the build still succeeds.
  t_qdixDesc d;
  t_qdixGroup g{{Py("a")}, std::vector<t_qdixWord>(40000, t_qdixWord{u"x", 0, 0, {}, {}, {}}), {}, {}};
  d.groups = {g, g};
  t_build b;
  ASSERT_TRUE(b.Run({Bytes(d)})) << b.Error();
  const t_imageView v{b.image, b.size};
  ASSERT_EQ(v.Hw(e_hwCandCount), 1u);
  EXPECT_EQ(v.CandLabels(0).size(), static_cast<size_t>(c_nMaxLabelsPerCand));
}

}  // namespace

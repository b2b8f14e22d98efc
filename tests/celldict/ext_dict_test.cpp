/*
 * Exercises t_extDict_ng on small images that are built in memory, written to a temporary folder
 * and opened through the fixture's provider. Lookups take a length-prefixed list of ids and answer
 * with record indexes, which the accessors then turn into pinyin, words and labels. The expected
 * indexes follow from the sorted order of the records, so adding a group to a test image shifts
 * the numbers after it. Results come back through reference arguments that are often preset to an
 * unlikely value, which tells an argument left alone from one that was written.
 */
#include "ext_dict_fixture.h"

using namespace n_cellDictTest;
using namespace n_extImageLayout;

namespace {

using R = t_extDict_ng::e_refusal;

// Stores v low byte first, the order ReadLe32 reads: 0x10000 becomes 00 00 01 00. The index is
// unchecked, so off + 3 must lie inside the buffer.
void Put32(std::vector<u8>& b, size_t off, u32 v) {
  for (int i = 0; i < 4; ++i) b[off + static_cast<size_t>(i)] = static_cast<u8>(v >> (8 * i));
}

// Ids: a small alphabet of syllables.
constexpr u16 A = 10, B = 20, C = 30, D = 40;

// Gives six records but seven candidates, because [A B] carries two words; the bounds tested by
// the accessor test rest on these counts. The deleted words go in as zz before xy, so finding both
// does not depend on the order they were supplied in.
std::vector<u8> SmallImage() {
  return ImageOf({GroupFile({Group({A}, {u"a"}), Group({A, B}, {u"ab1", u"ab2"}, 7), Group({A, B, C}, {u"abc"}),
                             Group({A, C}, {u"ac"}), Group({B, C}, {u"bc"}), Group({D, A}, {u"da"})},
                            1, {u"zz", u"xy"})});
}

TEST(t_extDictTest, WithoutImageEveryLookupAnswersNothing) {
  t_extFixture f;
  bool found = true;
  int count = 7;
  int idx[t_extDict_ng::c_nMaxIndexes];
  int* out = nullptr;
  const auto py = Lstr({A, B});
  // A stage holds the exclusive upper bound first and the lower bound second: {11, 10} admits id
  // 10 alone.
  const s_idStage st[2] = {{A + 1, A}, {B + 1, B}};
  EXPECT_FALSE(f.ext.IsLoaded());
  EXPECT_EQ(f.ext.FindLeft(py.data(), found), -1);
  EXPECT_EQ(f.ext.MatchPrefixStage(py.data(), found), -1);
  EXPECT_EQ(f.ext.MatchPrefixStage1(py.data(), st, found, count, idx), -1);
  EXPECT_EQ(f.ext.SearchCandBySubLstrPyInput(py.data(), count, out, f.heap), 0);
  // Still the preset 7: without an image neither MatchPrefixStage1 nor the association search
  // writes the count, so callers must go by the return value.
  EXPECT_EQ(count, 7);
  EXPECT_FALSE(f.ext.IsInExtDelList(u"zz", 2));
  EXPECT_EQ(f.ext.GetExtBinVersion(), 0);
  EXPECT_EQ(f.ext.GetExtInputIndex(0), nullptr);
  EXPECT_EQ(f.ext.GetWordData(0), nullptr);
  EXPECT_FALSE(f.ext.Reattach());
  // Nothing was ever attached, so Reattach has no path to use and reports that instead of a
  // missing block.
  EXPECT_EQ(f.ext.GetRefusal(), R::e_refusedNoPath);
}

TEST(t_extDictTest, AttachRefusesWhatTheVerifierRefuses) {
  const std::vector<u8> good = SmallImage();
  ASSERT_FALSE(good.empty());
  struct t_row {
    const char* name;
    void (*damage)(std::vector<u8>&);
  } rows[] = {
      {"word section offset past the end", [](std::vector<u8>& b) { Put32(b, 4 * e_hwOffWord, 0x7FFFFFF0); }},
      {"candidate count x 22 past its section", [](std::vector<u8>& b) { Put32(b, 4 * e_hwCandCount, 0x10000); }},
      {"label length 2", [](std::vector<u8>& b) {
         // The first label starts with its count, followed by a 16-bit length stored low byte
         // first. Only the length is altered here, so the section offsets in the header still
         // agree.
         const u32 lab = ReadLe32(b.data() + 4 * e_hwOffLabel);
         b[lab + c_nLabelCountSize] = 2;
         b[lab + c_nLabelCountSize + 1] = 0;
       }},
      {"older version", [](std::vector<u8>& b) { Put32(b, 4 * e_hwVersion, c_nOldVersion); }},
      {"cut short", [](std::vector<u8>& b) { b.resize(b.size() / 2); }},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_extFixture f;
    // Each row damages its own copy and loads it into a new fixture, so no refusal can be left
    // over from the row before.
    std::vector<u8> bad = good;
    r.damage(bad);
    EXPECT_FALSE(f.Load(bad));
    EXPECT_EQ(f.ext.GetRefusal(), R::e_refusedImage);
    EXPECT_FALSE(f.ext.IsLoaded());
    bool found = false;
    // A refused image must leave the object answering like one that never had an image.
    EXPECT_EQ(f.ext.FindLeft(Lstr({A}).data(), found), -1);
  }
  t_extFixture f;
  EXPECT_FALSE(f.ext.Attach(f.ImagePath().c_str(), u"mem_ext_dict"));  // no file yet
  EXPECT_EQ(f.ext.GetRefusal(), R::e_refusedNoBlock);
  EXPECT_FALSE(f.ext.Attach(nullptr, u"mem_ext_dict"));
  EXPECT_EQ(f.ext.GetRefusal(), R::e_refusedNoPath);
  // A path of exactly c_nImagePathUnits units is already one too long, so the longest accepted
  // path is shorter than the constant.
  const std::u16string longPath(t_extDict_ng::c_nImagePathUnits, u'a');
  EXPECT_FALSE(f.ext.Attach(longPath.c_str(), u"mem_ext_dict"));
  EXPECT_EQ(f.ext.GetRefusal(), R::e_refusedLongPath);
  // The same object has just refused three times; a good image must still load and replace the
  // stored refusal.
  ASSERT_TRUE(f.Load(good));
  EXPECT_EQ(f.ext.GetRefusal(), R::e_accepted);
  EXPECT_EQ(f.ext.GetExtBinVersion(), static_cast<i32>(c_nVersion));
  EXPECT_TRUE(f.ext.HasDeletedWords());
}

TEST(t_extDictTest, AccessorsStayInsideTheirSections) {
  t_extFixture f;
  ASSERT_TRUE(f.Load(SmallImage()));
  const int n = f.ext.GetInputCount();
  ASSERT_EQ(n, 6);
  EXPECT_NE(f.ext.GetExtInputIndex(n - 1), nullptr);
  EXPECT_EQ(f.ext.GetExtInputIndex(n), nullptr);
  EXPECT_EQ(f.ext.GetExtInputIndex(-1), nullptr);
  EXPECT_NE(f.ext.GetExtCandIndex(6), nullptr);
  // Seven candidates occupy indexes 0 to 6, so 7 is the first one outside.
  EXPECT_EQ(f.ext.GetExtCandIndex(7), nullptr);
  EXPECT_EQ(f.ext.GetExtCandIndexForCompatible(1), f.ext.GetExtCandIndex(1));
  // The record stores an offset relative to the pinyin section, not an address in the image;
  // GetPyLstr adds the section start and checks the bounds.
  const u8* py0 = f.ext.GetPyLstr(ReadLe32(f.ext.GetExtInputIndex(0) + c_nInOffPinyin));
  ASSERT_NE(py0, nullptr);
  EXPECT_EQ(Units(py0), (std::vector<u16>{A}));
  EXPECT_EQ(Text(f.ext.GetWordData(ReadLe32(f.ext.GetExtCandIndex(0) + c_nCandOffWord))), u"a");
  // An offset this close to the top of the 32-bit range would wrap to a small number if a section
  // start were added in 32 bits, and so pass a careless bounds check.
  EXPECT_EQ(f.ext.GetWordData(0xFFFFFFF0u), nullptr);
  EXPECT_EQ(f.ext.GetPyLstr(0xFFFFFFF0u), nullptr);
}

TEST(t_extDictTest, FindLeftAndMatchPrefix) {
  t_extFixture f;
  ASSERT_TRUE(f.Load(SmallImage()));
  // Records: 0 [A] 1 [A B] 2 [A B C] 3 [A C] 4 [B C] 5 [D A].
  struct t_row {
    const char* name;
    std::vector<u16> py;
    int left;
    bool leftFound;
    int match;
    bool flag;
  } rows[] = {
      {"equal record", {A, B}, 1, true, 1, true},
      {"equal record without longer", {A, C}, 3, true, 3, true},
      {"prefix of a record", {A, B - 1}, 0, false, -1, false},
      {"between records, next begins with it", {B}, 3, false, -1, true},
      {"first id without slot, next slots empty", {D + 1}, 5, false, -1, false},
      {"first id above 438", {439}, -1, true, -1, false},
      {"first id 438", {438}, 5, false, -1, false},
  };
  // FindLeft gives the last record not above the key, with found telling equality: [10 19] sorts
  // between [10] and [10 20], so the answer is 0 and false. MatchPrefixStage gives an index on
  // equality only, but its flag is also true when a longer record begins with the key, as [B C]
  // does for [B].
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto py = Lstr(r.py);
    // Preset to true, so the row for id 439, which expects -1 with true, shows that FindLeft
    // leaves the flag set for that id.
    bool found = true;
    EXPECT_EQ(f.ext.FindLeft(py.data(), found), r.left);
    EXPECT_EQ(found, r.leftFound);
    bool flag = true;
    EXPECT_EQ(f.ext.MatchPrefixStage(py.data(), flag), r.match);
    EXPECT_EQ(flag, r.flag);
  }
  bool found = false;
  EXPECT_EQ(f.ext.FindLeft(nullptr, found), -1);
}

TEST(t_extDictTest, MatchPrefixStage1ExactAndByRange) {
  t_extFixture f;
  ASSERT_TRUE(f.Load(SmallImage()));
  int idx[t_extDict_ng::c_nMaxIndexes];
  struct t_row {
    const char* name;
    std::vector<u16> py;
    std::vector<s_idStage> stages;
    int result;
    int count;
    bool found;
    std::vector<int> indexes;
  } rows[] = {
      {"width 1 only: as MatchPrefixStage", {A, B}, {{A + 1, A}, {B + 1, B}}, 1, 1, true, {1}},
      {"width 1 only, no record", {A, D}, {{A + 1, A}, {D + 1, D}}, -1, 0, false, {}},
      {"second stage covers B to C", {A, B}, {{A + 1, A}, {C + 1, B}}, 2, 2, true, {1, 3}},
      {"range holding only longer records", {B}, {{B + 2, B}}, 0, 0, true, {}},
      {"range past every record", {D + 1, A}, {{D + 3, D + 1}, {A + 1, A}}, -1, 0, false, {}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto py = Lstr(r.py);
    // Starts as the opposite of the expected value, so a call that forgets to write it fails the
    // row.
    bool found = !r.found;
    int count = -5;
    // The return value has two meanings. When every stage is one id wide it is the record index,
    // as for [A B] giving 1; when a stage is wider it is the number of hits, as for B to C giving
    // 2 with indexes 1 and 3.
    const int res = f.ext.MatchPrefixStage1(py.data(), r.stages.data(), found, count, idx);
    EXPECT_EQ(res, r.result);
    EXPECT_EQ(count, r.count);
    EXPECT_EQ(found, r.found);
    EXPECT_EQ(std::vector<int>(idx, idx + (count > 0 ? count : 0)), r.indexes);
  }
}

TEST(t_extDictTest, MatchPrefixStage1StopsAt256) {
  // 300 records under five first ids, 60 second ids each.
  std::vector<t_qdixGroup> groups;
  // Groups are generated in sorted order, so the pair (a, b) becomes record 60 * a + b.
  for (u16 a = 0; a < 5; ++a)
    for (u16 b = 0; b < 60; ++b) groups.push_back(Group({static_cast<u16>(A + a), b}, {u"w"}));
  t_extFixture f;
  ASSERT_TRUE(f.Load(ImageOf({GroupFile(groups)})));
  int idx[t_extDict_ng::c_nMaxIndexes];
  const auto py = Lstr({A, 0});
  // The ranges cover all 300 records, so only the limit can end the search. The last index kept is
  // 255, which is a = 4 and b = 15.
  const s_idStage st[2] = {{A + 5, A}, {60, 0}};
  bool found = false;
  int count = 0;
  EXPECT_EQ(f.ext.MatchPrefixStage1(py.data(), st, found, count, idx), 256);
  EXPECT_EQ(count, 256);
  EXPECT_TRUE(found);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(idx[i], i);
}

TEST(t_extDictTest, AssociationSearch) {
  const u16 M = c_nAssocMarkerId;
  std::vector<t_qdixGroup> groups = {Group({M, A, B}, {u"eq"}), Group({M, A, B, C}, {u"l1"}),
                                     Group({M, A, B, D}, {u"l2"}), Group({M, A, B, D, A}, {u"l3"}),
                                     Group({M, A, C}, {u"other"}), Group({A, B}, {u"plain"})};
  // These 300 records all begin with the marker and C, which takes the key [C] beyond the limit of
  // 256.
  for (u16 k = 0; k < 300; ++k) groups.push_back(Group({M, C, k}, {u"many"}));
  t_extFixture f;
  ASSERT_TRUE(f.Load(ImageOf({GroupFile(groups)})));
  struct t_row {
    const char* name;
    std::vector<u16> key;
    int result;
    int count;
    int first;  // input index of the first hit, -1 to skip
  } rows[] = {
      {"three longer, equal one left out", {A, B}, 1, 3, -1},
      {"300 matches: the first 256", {C}, 1, 256, -1},
      {"no match", {D}, 0, 0, -1},
      {"key of 64 units", std::vector<u16>(64, A), 0, -9, -1},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    int count = -9;
    int* idx = nullptr;
    const auto key = Lstr(r.key);
    // The key is passed without the marker; the search itself looks under the marker, so the plain
    // [A B] record is no hit. A key of 64 units is turned down before count is written, hence the
    // -9 in that row.
    EXPECT_EQ(f.ext.SearchCandBySubLstrPyInput(key.data(), count, idx, f.heap), r.result);
    EXPECT_EQ(count, r.count);
    for (int i = 0; r.result && i < count; ++i) {
      const u8* py = f.ext.GetPyLstr(ReadLe32(f.ext.GetExtInputIndex(idx[i]) + c_nInOffPinyin));
      EXPECT_EQ(n_lstring::UnitAt(py, 0), M);
      if (i > 0) {
        // Strictly rising indexes also rule out duplicates.
        EXPECT_LT(idx[i - 1], idx[i]);
      }
    }
  }
  int count = 0;
  int* idx = nullptr;
  const auto key = Lstr({A, B});
  ASSERT_EQ(f.ext.SearchCandBySubLstrPyInput(key.data(), count, idx, f.heap), 1);
  std::vector<std::u16string> words;
  for (int i = 0; i < count; ++i) {
    u8* py = nullptr;
    u8** w = nullptr;
    int *scores = nullptr, *labels = nullptr;
    ASSERT_EQ(f.ext.GetCandsByInputIndex(idx[i], py, w, scores, labels, f.heap), 1);
    words.push_back(Text(w[0]));
  }
  // The words come in record order, and u"eq" is absent because its pinyin equals the key instead
  // of extending it.
  EXPECT_EQ(words, (std::vector<std::u16string>{u"l1", u"l2", u"l3"}));
}

TEST(t_extDictTest, CandidatesAndLabels) {
  t_extFixture f;
  // Both files hold the word x under the same ids, so the build merges it into one candidate whose
  // label names both files, 0 and 5.
  ASSERT_TRUE(f.Load(ImageOf({GroupFile({Group({A, B}, {u"x", u"y"}, 7)}, 0), GroupFile({Group({A, B}, {u"x"}, 3)}, 5)})));
  u8* py = nullptr;
  u8** words = nullptr;
  int *scores = nullptr, *labels = nullptr;
  ASSERT_EQ(f.ext.GetCandsByInputIndex(0, py, words, scores, labels, f.heap), 2);
  EXPECT_EQ(Units(py), (std::vector<u16>{A, B}));
  EXPECT_EQ(Text(words[0]), u"x");
  EXPECT_EQ(Text(words[1]), u"y");
  EXPECT_EQ(scores[1], 7);
  int* ids = nullptr;
  u8** names = nullptr;
  int count = 0;
  ASSERT_EQ(f.ext.GetLabelByLabelIndex(static_cast<u32>(labels[0]), ids, names, count, f.heap), 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ids[0], 0);  // a file id of 0 is returned like any other
  EXPECT_EQ(ids[1], 5);
  EXPECT_EQ(Text(names[1]), u"cat");
  // Index 1 is already out of range, which confirms that the two files produced a single record.
  EXPECT_EQ(f.ext.GetCandsByInputIndex(1, py, words, scores, labels, f.heap), 0);
  EXPECT_EQ(f.ext.GetCandsByInputIndex(-1, py, words, scores, labels, f.heap), 0);
  EXPECT_EQ(f.ext.GetLabelByLabelIndex(0xFFFFFFF0u, ids, names, count, f.heap), 0);
}

TEST(t_extDictTest, DeletedWordsAndLongPredict) {
  t_extFixture f;
  ASSERT_TRUE(f.Load(SmallImage()));
  EXPECT_TRUE(f.ext.IsInExtDelList(u"zz", 2));
  EXPECT_TRUE(f.ext.IsInExtDelList(u"xy", 2));
  // The whole word must match: neither a prefix of zz nor a longer word starting with it counts.
  EXPECT_FALSE(f.ext.IsInExtDelList(u"z", 1));
  EXPECT_FALSE(f.ext.IsInExtDelList(u"zzz", 3));
  const u16 L = 420;  // a letter id
  struct t_row {
    const char* name;
    std::vector<u16> py;
    bool expect;
  } rows[] = {
      {"3 syllables", {A, B, C}, false},     {"4 syllables", {A, B, C, D}, true},
      {"2 syllables 2 letters", {A, B, L, L}, false}, {"3 syllables 1 letter", {A, B, C, L}, true},
      {"412 is a syllable id", {412, 412, 412, 412}, true},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    // Four ids with one letter among them still qualify, while two letters among four do not, and
    // three syllables alone are too few.
    EXPECT_EQ(f.ext.IsLongPredict(Lstr(r.py).data()), r.expect);
  }
}

TEST(t_extDictTest, ClearExtKeepsThePreviousImageForRecovery) {
  t_extFixture f;
  ASSERT_TRUE(f.Load(SmallImage()));
  const u8* before = f.ext.GetExtInputIndex(0);
  f.ext.ClearExt();
  EXPECT_FALSE(f.ext.IsLoaded());
  bool found = false;
  EXPECT_EQ(f.ext.FindLeft(Lstr({A}).data(), found), -1);
  ASSERT_TRUE(f.ext.Recovery());
  EXPECT_TRUE(f.ext.IsLoaded());
  // The same address as before shows that the kept image itself was put back.
  EXPECT_EQ(f.ext.GetExtInputIndex(0), before);
  EXPECT_EQ(f.ext.FindLeft(Lstr({A}).data(), found), 0);
  EXPECT_FALSE(f.ext.Recovery());  // given back once
  // The path survives both ClearExt and Recovery, so the file can be opened again without passing
  // it in.
  ASSERT_TRUE(f.ext.Reattach());
  f.ext.UnLoadExtDict();
  EXPECT_FALSE(f.ext.IsLoaded());
  // UnLoadExtDict, unlike ClearExt, leaves nothing to recover.
  EXPECT_FALSE(f.ext.Recovery());
}

TEST(t_extDictTest, FileList) {
  t_heap heap;
  t_extDict_ng ext(nullptr, &heap);
  EXPECT_TRUE(ext.AddQDX(u"/a.qdix", 1));
  EXPECT_TRUE(ext.AddQDX(u"/b.qdix", 2));
  EXPECT_FALSE(ext.AddQDX(u"", 3));
  EXPECT_FALSE(ext.AddQDX(std::u16string(t_extDict_ng::c_nQdxPathUnits, u'a').c_str(), 3));
  ASSERT_EQ(ext.GetQdxCount(), 2);
  // New entries go to the front of the list, so the latest path comes first and the one with id 1
  // follows it.
  EXPECT_EQ(std::u16string(ext.GetQdxList()->m_szPath), u"/b.qdix");
  EXPECT_EQ(ext.GetQdxList()->m_pNext->m_nId, 1u);
  // Two entries exist already, so the loop starts at 2 and fills the list exactly. Repeats of one
  // path count as separate entries.
  for (int i = 2; i < t_extDict_ng::c_nMaxRegistered; ++i) ASSERT_TRUE(ext.AddQDX(u"/c.qdix", 0));
  EXPECT_FALSE(ext.AddQDX(u"/d.qdix", 0));
  ext.ClearQdxInfo();
  EXPECT_EQ(ext.GetQdxCount(), 0);
  EXPECT_EQ(ext.GetQdxList(), nullptr);
}

}  // namespace

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "en_fixture.h"

namespace {

using namespace n_enTest;
using namespace n_enDictLayout;

class t_enDictTest : public t_enFixture {};

// Every word of the trie with its code, through the node iterator from the root.
std::map<std::string, u32> AllWords(const t_enDict& dict) {
  std::map<std::string, u32> out;
  t_enDict::NodeIterator it(dict, dict.GetRoot(), 0, nullptr);
  while (it.Next()) {
    const u8* rec = it.GetLeafData();
    for (int i = 0; i < it.GetLeafCount(); ++i, rec = t_enDict::NextRecord(rec)) {
      std::string w = Narrow(it.GetPath(), it.GetDepth());
      const u8* s = t_enDict::RecordSuffix(rec);
      w.append(reinterpret_cast<const char*>(s), t_enDict::RecordSuffixLength(rec));
      out[w] = t_enDict::RecordFreq(rec);
    }
  }
  return out;
}

const std::vector<t_enDictWriterWord> kWords = {
    {"a", 5},        {"an", 9},     {"and", 1},      {"ant", 300},  {"ants", 301}, {"anteater", 900},
    {"the", 2},      {"then", 40},  {"thy", 200},    {"The", 30},   {"I", 3},      {"it's", 80},
    {"zebra", 4095}, {"abcdefghijklmnopq", 700}, {"tho", 0},   {"thou", 120},
};

TEST_F(t_enDictTest, EveryWordComesBackAtEveryDepth) {
  std::map<std::string, u32> expected;
  for (const auto& w : kWords) expected[w.word] = w.freq;
  for (u32 depth : {1u, 2u, 3u, 4u, 6u, c_nMaxDepth}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    std::vector<t_enDictWriterWord> fit;
    std::map<std::string, u32> want;
    for (const auto& w : kWords)
      if (EnDictWordFits(w.word, depth)) {
        fit.push_back(w);
        want[w.word] = w.freq;
      }
    t_enDict dict;
    ASSERT_EQ(AttachBytes(dict, Image(fit, depth)), 1) << dict.GetAttachError();
    EXPECT_EQ(dict.GetDepth(), depth);
    EXPECT_EQ(AllWords(dict), want);
  }
}

// Thousands of places: the marks of the places reached grow many times over
// while a walk reads them, and every word still comes back, twice.
TEST_F(t_enDictTest, ManyPlacesAllComeBack) {
  std::vector<t_enDictWriterWord> words;
  std::map<std::string, u32> want;
  for (char a = 'a'; a <= 'm'; ++a)
    for (char b = 'A'; b <= 'M'; ++b)
      for (char c = 'a'; c <= 'm'; ++c) {
        const std::string w = {a, b, c, 'x'};
        words.push_back({w, static_cast<u32>(want.size() % 4096)});
        want[w] = words.back().freq;
      }
  t_enDict dict;
  ASSERT_EQ(AttachBytes(dict, Image(words, 3)), 1);
  EXPECT_EQ(AllWords(dict), want);
  EXPECT_EQ(AllWords(dict), want);
  EXPECT_EQ(dict.GetAttachError(), t_enDict::EN_ATTACH_OK);
}

TEST_F(t_enDictTest, FindIndexFindsOnlyChildren) {
  t_enDict dict;
  ASSERT_EQ(AttachBytes(dict, Image({{"b", 1}, {"d", 1}, {"bx", 2}}, 3)), 1);
  const u8* root = dict.GetRoot();
  const u8* b = dict.FindIndex(root, 'b');
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ChildLetter(ReadLe32(b)), u32{'b'});
  EXPECT_NE(dict.FindIndex(root, 'd'), nullptr);
  EXPECT_EQ(dict.FindIndex(root, 'c'), nullptr);  // between two children
  EXPECT_EQ(dict.FindIndex(root, 'a'), nullptr);
  EXPECT_EQ(dict.FindIndex(root, 'e'), nullptr);
  EXPECT_EQ(dict.FindIndex(root, 0x100), nullptr);
  EXPECT_EQ(dict.FindIndex(nullptr, 'b'), nullptr);
  // A node with one child finds it.
  const u8* bNode = t_enDict::Child(root, b);
  const u8* x = dict.FindIndex(bNode, 'x');
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(ChildLetter(ReadLe32(x)), u32{'x'});
  // Unattached: nothing is found.
  dict.Detach();
  EXPECT_EQ(dict.FindIndex(root, 'b'), nullptr);
}

TEST_F(t_enDictTest, WordOfDepthLettersIsAnEmptySuffixRecord) {
  t_enDict dict;
  ASSERT_EQ(AttachBytes(dict, Image({{"the", 7}, {"them", 8}}, 3)), 1);
  const u8* n = dict.GetRoot();
  for (char c : std::string("th")) n = t_enDict::Child(n, dict.FindIndex(n, c));
  const u8* block = t_enDict::Child(n, dict.FindIndex(n, 'e'));
  ASSERT_EQ(t_enDict::BlockCount(block), 2u);
  const u8* rec = t_enDict::BlockFirstRecord(block);
  EXPECT_EQ(t_enDict::RecordSuffixLength(rec), 0u);
  EXPECT_EQ(t_enDict::RecordFreq(rec), 7u);
  rec = t_enDict::NextRecord(rec);
  EXPECT_EQ(t_enDict::RecordSuffixLength(rec), 1u);
  EXPECT_EQ(t_enDict::RecordSuffix(rec)[0], 'm');
}

TEST_F(t_enDictTest, WordEndingAtANodeWithChildren) {
  t_enDict dict;
  ASSERT_EQ(AttachBytes(dict, Image({{"an", 9}, {"and", 1}, {"ant", 3}}, 4)), 1);
  const u8* n = dict.GetRoot();
  for (char c : std::string("an")) n = t_enDict::Child(n, dict.FindIndex(n, c));
  EXPECT_TRUE(t_enDict::EndsWord(n));
  EXPECT_EQ(t_enDict::ChildCount(n), 2u);
  EXPECT_EQ(t_enDict::RecordFreq(t_enDict::NodeRecord(n)), 9u);
  const u16 path[] = u"an";
  t_enDict::NodeIterator it(dict, n, 2, path);
  std::vector<std::string> words;
  while (it.Next()) words.push_back(Narrow(it.GetPath(), it.GetDepth()));
  EXPECT_EQ(words, (std::vector<std::string>{"an", "and", "ant"}));
  EXPECT_FALSE(it.Next());
}

TEST_F(t_enDictTest, LetterWeights) {
  t_enDict dict;
  ASSERT_EQ(AttachBytes(dict, Image({{"ta", 0}, {"tb", 0}, {"tbx", 0}, {"tc", 4095}}, 2)), 1);
  const u8* t = t_enDict::Child(dict.GetRoot(), dict.FindIndex(dict.GetRoot(), 't'));
  const t_enDict::NodeIterator node(dict, t, 1, u"t");
  // 'b' carries two of the words, 'a' one, 'c' almost nothing; no 'd'.
  EXPECT_GT(node.Frequency('b'), node.Frequency('a'));
  EXPECT_GT(node.Frequency('a'), node.Frequency('c'));
  EXPECT_EQ(node.Frequency('d'), 0.0f);
  EXPECT_LE(node.Frequency('b'), 1.0f);
  // Over suffix records: the summed 0.985^f of those with the letter at the position.
  ASSERT_EQ(AttachBytes(dict, Image({{"tab", 0}, {"tac", 10}, {"tad", 20}, {"tadx", 30}}, 2)), 1);
  const u8* tn = t_enDict::Child(dict.GetRoot(), dict.FindIndex(dict.GetRoot(), 't'));
  const u8* block = t_enDict::Child(tn, dict.FindIndex(tn, 'a'));
  t_enDict::LeafIterator leaf(2, u"ta", t_enDict::BlockFirstRecord(block), 4, 0);
  EXPECT_EQ(leaf.GetLeafCount(), 4);
  EXPECT_FLOAT_EQ(leaf.Frequency('d'), std::pow(0.985f, 20.0f) + std::pow(0.985f, 30.0f));
  EXPECT_FLOAT_EQ(leaf.Frequency('b'), 1.0f);
  EXPECT_EQ(leaf.Frequency('z'), 0.0f);
  EXPECT_TRUE(leaf.Next());
  EXPECT_FALSE(leaf.Next());
}

TEST_F(t_enDictTest, WordCountCheck) {
  EXPECT_TRUE(t_enDict::QX_t_MemoryCheck(nullptr, 0));
  EXPECT_TRUE(t_enDict::QX_t_MemoryCheck(nullptr, 1599));
  EXPECT_FALSE(t_enDict::QX_t_MemoryCheck(nullptr, 1600));
  EXPECT_FALSE(t_enDict::QX_t_MemoryCheck(nullptr, 1601));
}


// A pinyin key reads the places along what was typed, and under an input
// that no word's spelling begins with, the English words of its subtree:
// the writer lays the places typing reads before all others, the most read
// first (how often inputs begin with a path, the words' spellings a lesser
// share, a subtree read whole a share of its input), then the other places
// whose path could begin a pinyin input (whole syllables, then the
// beginning of one, letter case aside) with the subtrees such an input
// would read whole, then the rest.
TEST_F(t_enDictTest, WriterLaysPinyinPlacesFirst) {
  const std::vector<t_enDictWriterWord> words = {{"Zhong", 1}, {"anchor", 2}, {"apple", 3}, {"xyst", 4},
                                                 {"quiet", 5}, {"cutlet", 6}, {"cute", 7}};
  t_enDictPinyinUse use;
  use.begun = {{"zhongg", 100}, {"cutie", 10}, {"an", 1}};
  // "cut" begins no word's spelling: its input reads the subtree.
  use.words = {{"zhongguo", 100}, {"an", 1}, {"cu", 10}};
  std::vector<u8> ordered;
  ASSERT_TRUE(WriteEnDictImage(words, 4, ordered, nullptr, &use));
  t_enDict dict;
  ASSERT_EQ(AttachBytes(dict, ordered), 1);
  auto offset = [&](const std::string& path) {
    const u8* n = dict.GetRoot();
    for (char c : path) {
      const u8* e = dict.FindIndex(n, static_cast<u16>(c));
      EXPECT_NE(e, nullptr) << path;
      if (!e) return size_t{0};
      n = t_enDict::Child(n, e);
    }
    EXPECT_TRUE(dict.Readable(n)) << path;
    return static_cast<size_t>(n - dict.GetRoot());
  };
  // Read, in the order expected: the most begun first, a subtree after its
  // input, an input begun rarely after both.
  const std::vector<std::string> read = {"Z", "Zh", "Zho", "Zhon", "c", "cu", "cut", "cute", "cutl", "a", "an"};
  // "ap" and "qu" begin no word's spelling: "app" and "qui" come with them.
  const std::vector<std::string> pinyin = {"anc", "anch", "ap", "app", "appl", "q", "qu", "qui", "quie", "x"};
  const std::vector<std::string> others = {"xy", "xys", "xyst"};
  for (size_t i = 1; i < read.size(); ++i) {
    SCOPED_TRACE(read[i]);
    EXPECT_LT(offset(read[i - 1]), offset(read[i]));
  }
  size_t lastPinyin = 0, firstOther = SIZE_MAX;
  for (const std::string& p : pinyin) {
    EXPECT_LT(offset(read.back()), offset(p)) << p;
    lastPinyin = std::max(lastPinyin, offset(p));
  }
  for (const std::string& p : others) firstOther = std::min(firstOther, offset(p));
  EXPECT_LT(lastPinyin, firstOther);
  // The order alone differs: the same words come back.
  ASSERT_EQ(AttachBytes(dict, Image(words, 4)), 1);
  const std::map<std::string, u32> plain = AllWords(dict);
  ASSERT_EQ(AttachBytes(dict, ordered), 1);
  EXPECT_EQ(AllWords(dict), plain);
  EXPECT_EQ(plain.size(), words.size());
}
// A subtree read whole that spans more than a child offset reaches is still
// laid out first, every child within reach of its parent, ahead of a place
// read less often that depth-first order would put before it.
TEST_F(t_enDictTest, WriterKeepsReadPlacesFirstBeyondTheOffsetsReach) {
  std::vector<t_enDictWriterWord> words = {{"aex", 1}};
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += {c, static_cast<char>(c - 'A' + 'a')};
  for (char a : letters)
    for (char b : letters)
      for (char c = 'a'; c < 'k'; ++c) words.push_back({std::string("ai") + a + b + std::string(13, c), 1});
  t_enDictPinyinUse use;
  use.begun = {{"ai", 1}};
  // "ai" begins no word's spelling: its input reads the subtree. "ae" is
  // read far less often.
  use.words = {{"ae", 1}, {"o", 1000}};
  std::vector<u8> ordered;
  ASSERT_TRUE(WriteEnDictImage(words, 4, ordered, nullptr, &use));
  ASSERT_GT(ordered.size(), size_t{c_nChildOffsetMask} + (size_t{1} << 16));
  t_enDict dict;
  ASSERT_EQ(AttachBytes(dict, ordered), 1);
  auto place = [&](const std::string& path) {
    const u8* n = dict.GetRoot();
    for (char c : path) n = t_enDict::Child(n, dict.FindIndex(n, static_cast<u16>(c)));
    return n;
  };
  // Depth first alone would put "ae" before "ai"; it comes in among the
  // subtree only when its deadline draws near.
  EXPECT_LT(place("aiAA"), place("ae"));
  std::map<std::string, u32> want;
  for (const t_enDictWriterWord& w : words) want[w.word] = w.freq;
  EXPECT_EQ(AllWords(dict), want);
  EXPECT_EQ(dict.GetAttachError(), t_enDict::EN_ATTACH_OK);
}

TEST_F(t_enDictTest, WriterRefusesWhatTheFormatCannotHold) {
  struct t_row {
    const char* name;
    std::vector<t_enDictWriterWord> words;
    u32 depth;
    e_enDictWriteError why;
  };
  std::vector<t_enDictWriterWord> crowded;
  for (int i = 0; i < 256; ++i) crowded.push_back({"ab" + std::string(1, static_cast<char>('a' + i / 26)) +
                                                        std::string(1, static_cast<char>('a' + i % 26)), 1});
  const std::vector<t_row> rows = {
      {"depth 0", {{"a", 1}}, 0, EN_WRITE_BAD_DEPTH},
      {"depth past the limit", {{"a", 1}}, c_nMaxDepth + 1, EN_WRITE_BAD_DEPTH},
      {"empty word", {{"", 1}}, 2, EN_WRITE_EMPTY_WORD},
      {"8-bit letter", {{"caf\xC3\xA9", 1}}, 2, EN_WRITE_BAD_LETTER},
      {"suffix of 16", {{"abcdefghijklmnopq", 1}}, 1, EN_WRITE_SUFFIX_TOO_LONG},
      {"code of 13 bits", {{"a", 4096}}, 2, EN_WRITE_FREQ_TOO_LARGE},
      {"256 words under one block", crowded, 2, EN_WRITE_BLOCK_TOO_LARGE},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> out;
    e_enDictWriteError why = EN_WRITE_OK;
    EXPECT_FALSE(WriteEnDictImage(r.words, r.depth, out, &why));
    EXPECT_EQ(why, r.why);
  }
}

// Offsets of the places of a small image, found through the layout.
struct t_places {
  size_t rootEntry0;  // first child entry of the root ('a')
  size_t rootEntry1;  // second ('b')
  size_t block;       // the suffix block under "a"
  size_t lastBlock;   // the one under "b", the image's last place
};

class t_enDictCorruptTest : public t_enDictTest {
 protected:
  // D = 1: the root's children are suffix blocks.
  static std::vector<u8> Small() { return Image({{"ab", 1}, {"ac", 2}, {"b", 3}}, 1); }
  static t_places Places(const std::vector<u8>& img) {
    t_places p;
    p.rootEntry0 = c_nOffRoot + c_nNodeHeadSize;
    p.rootEntry1 = p.rootEntry0 + c_nChildEntrySize;
    p.block = c_nOffRoot + ChildOffset(ReadLe32(img.data() + p.rootEntry0));
    p.lastBlock = c_nOffRoot + ChildOffset(ReadLe32(img.data() + p.rootEntry1));
    return p;
  }
  static void PutU32(std::vector<u8>& img, size_t off, u32 v) {
    for (int i = 0; i < 4; ++i) img[off + i] = static_cast<u8>(v >> (8 * i));
  }
  // Reads everything a search could reach.
  static void Walk(const t_enDict& dict) {
    t_enDict::NodeIterator it(dict, dict.GetRoot(), 0, nullptr);
    int guard = 0;
    while (it.Next() && ++guard < 100000) {
      const u8* rec = it.GetLeafData();
      for (int i = 0; i < it.GetLeafCount(); ++i) rec = t_enDict::NextRecord(rec);
      for (u16 c = 1; c < 128 && it.GetDepth() < static_cast<int>(dict.GetDepth()); ++c) (void)it.Frequency(c);
    }
  }
};

TEST_F(t_enDictCorruptTest, DamagedFieldsAreRefusedWithTheirReason) {
  const std::vector<u8> good = Small();
  {
    t_enDict dict;
    ASSERT_EQ(AttachBytes(dict, good), 1);
  }
  const t_places at = Places(good);
  const u32 e0 = ReadLe32(good.data() + at.rootEntry0);
  const u32 e1 = ReadLe32(good.data() + at.rootEntry1);
  const size_t rec0 = at.block + c_nBlockHeadSize;
  const size_t rec1 = rec0 + c_nRecordHeadSize + 1;
  // A damage in the header or the root is refused at attach; one below the
  // root when a walk first reads the place it lies in, which alone is then
  // refused.
  constexpr bool c_bAtAttach = true, c_bWhenRead = false;
  struct t_row {
    const char* name;
    std::function<void(std::vector<u8>&)> damage;
    t_enDict::e_attachError why;
    bool atAttach = c_bAtAttach;
  };
  const std::vector<t_row> rows = {
      {"header only", [](std::vector<u8>& b) { b.resize(c_nHeaderSize); }, t_enDict::EN_ATTACH_SHORT_HEADER},
      {"depth 0", [](std::vector<u8>& b) { PutU32(b, c_nOffDepth, 0); }, t_enDict::EN_ATTACH_BAD_DEPTH},
      {"depth past the limit", [](std::vector<u8>& b) { PutU32(b, c_nOffDepth, c_nMaxDepth + 1); },
       t_enDict::EN_ATTACH_BAD_DEPTH},
      {"huge depth", [](std::vector<u8>& b) { PutU32(b, c_nOffDepth, 0xFFFFFFFFu); }, t_enDict::EN_ATTACH_BAD_DEPTH},
      {"root lists more children than the file holds",
       [](std::vector<u8>& b) { b[c_nOffRoot] = c_nNodeChildMask; }, t_enDict::EN_ATTACH_NODE_PAST_END},
      {"child letter 0",
       [&](std::vector<u8>& b) { PutU32(b, at.rootEntry0, MakeChildEntry(ChildOffset(e0), 0, 0)); },
       t_enDict::EN_ATTACH_BAD_LETTER},
      {"child letters out of order",
       [&](std::vector<u8>& b) { PutU32(b, at.rootEntry0, MakeChildEntry(ChildOffset(e0), 0, 'c')); },
       t_enDict::EN_ATTACH_LETTER_ORDER},
      {"child offset 0", [&](std::vector<u8>& b) { PutU32(b, at.rootEntry0, MakeChildEntry(0, 0, 'a')); },
       t_enDict::EN_ATTACH_CHILD_NOT_FORWARD},
      {"child inside its parent",
       [&](std::vector<u8>& b) { PutU32(b, at.rootEntry0, MakeChildEntry(c_nNodeHeadSize, 0, 'a')); },
       t_enDict::EN_ATTACH_CHILD_NOT_FORWARD},
      {"child offset past the end",
       [&](std::vector<u8>& b) { PutU32(b, at.rootEntry0, MakeChildEntry(c_nChildOffsetMask, 0, 'a')); },
       t_enDict::EN_ATTACH_CHILD_PAST_END},
      {"two entries lead to one place",
       [&](std::vector<u8>& b) { PutU32(b, at.rootEntry1, MakeChildEntry(ChildOffset(e0), 0, ChildLetter(e1))); },
       t_enDict::EN_ATTACH_CHILD_SHARED},
      {"block count past the end", [&](std::vector<u8>& b) { b[at.lastBlock] = 0xFF; },
       t_enDict::EN_ATTACH_RECORD_PAST_END, c_bWhenRead},
      {"child at the end of the file",
       [&](std::vector<u8>& b) { PutU32(b, at.rootEntry1, MakeChildEntry(b.size() - c_nOffRoot, 0, 'b')); },
       t_enDict::EN_ATTACH_CHILD_PAST_END},
      {"suffix length past the end",
       [&](std::vector<u8>& b) {
         const u16 h = MakeRecordHead(1, c_nMaxSuffix);
         b[rec0] = static_cast<u8>(h);
         b[rec0 + 1] = static_cast<u8>(h >> 8);
       },
       t_enDict::EN_ATTACH_RECORD_PAST_END, c_bWhenRead},
      {"suffix letter above 127", [&](std::vector<u8>& b) { b[rec0 + c_nRecordHeadSize] = 0xE9; },
       t_enDict::EN_ATTACH_BAD_LETTER, c_bWhenRead},
      {"suffix letter 0", [&](std::vector<u8>& b) { b[rec0 + c_nRecordHeadSize] = 0; },
       t_enDict::EN_ATTACH_BAD_LETTER, c_bWhenRead},
      {"suffix records out of order",
       [&](std::vector<u8>& b) { std::swap(b[rec0 + c_nRecordHeadSize], b[rec1 + c_nRecordHeadSize]); },
       t_enDict::EN_ATTACH_RECORD_ORDER, c_bWhenRead},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> bad = good;
    r.damage(bad);
    t_enDict dict;
    EXPECT_EQ(AttachBytes(dict, bad), r.atAttach ? 0 : 1);
    EXPECT_EQ(dict.GetAttachError(), r.atAttach ? r.why : t_enDict::EN_ATTACH_OK);
    EXPECT_EQ(dict.IsAttached(), !r.atAttach);
    Walk(dict);
    EXPECT_EQ(dict.GetAttachError(), r.why);
    // Every damage below the root lies in the block under 'a' or in the one
    // under 'b': that block alone is refused, the other letter's words stay.
    auto readable = [&](char c) {
      const u8* e = dict.FindIndex(dict.GetRoot(), c);
      return e && dict.Readable(t_enDict::Child(dict.GetRoot(), e));
    };
    const bool a = readable('a'), b = readable('b');
    EXPECT_TRUE(r.atAttach ? !a && !b : a != b);
  }
}

// A place is checked when a walk first reads it, and a refused one costs
// only its own words: those of its siblings, its parent and the other
// letters stay.
TEST_F(t_enDictCorruptTest, OnlyThePlacesReadAreCheckedAndOnlyTheDamagedOneIsRefused) {
  std::vector<u8> img = Image(kWords, 3);
  t_enDict dict;
  ASSERT_EQ(AttachBytes(dict, img), 1);
  const u8* base = dict.GetRoot() - c_nOffRoot;
  auto child = [&](const u8* node, char c) {
    const u8* e = dict.FindIndex(node, c);
    return e ? t_enDict::Child(node, e) : nullptr;
  };
  const u8* th = child(child(dict.GetRoot(), 't'), 'h');
  ASSERT_NE(th, nullptr);
  const u8* the = child(th, 'e');
  ASSERT_NE(the, nullptr);
  // A suffix letter 0 in the block of "the" and "then".
  const size_t rec = static_cast<size_t>(t_enDict::BlockFirstRecord(the) - base);
  const size_t suffix = rec + c_nRecordHeadSize + c_nRecordHeadSize;
  ASSERT_EQ(t_enDict::RecordSuffixLength(base + rec), 0u);
  img[suffix] = 0;
  ASSERT_EQ(AttachBytes(dict, img), 1);
  // Every word of 'a' is listed without reaching the damage.
  const u8* a = child(dict.GetRoot(), 'a');
  t_enDict::NodeIterator under(dict, a, 1, u"a");
  int places = 0;
  while (under.Next()) ++places;
  EXPECT_GT(places, 3);
  EXPECT_EQ(dict.GetAttachError(), t_enDict::EN_ATTACH_OK);
  // Reading the block refuses it alone.
  std::map<std::string, u32> words = AllWords(dict);
  EXPECT_EQ(dict.GetAttachError(), t_enDict::EN_ATTACH_BAD_LETTER);
  EXPECT_EQ(words.count("the"), 0u);
  EXPECT_EQ(words.count("then"), 0u);
  for (const char* kept : {"tho", "thou", "thy", "The", "a", "anteater", "zebra"})
    EXPECT_EQ(words.count(kept), 1u) << kept;
  th = child(child(dict.GetRoot(), 't'), 'h');
  EXPECT_NE(dict.FindIndex(th, 'e'), nullptr);
  EXPECT_FALSE(dict.Readable(child(th, 'e')));
  EXPECT_TRUE(dict.Readable(child(th, 'o')));
  // Addresses no entry leads to are not readable.
  EXPECT_FALSE(dict.Readable(th + 1));
  EXPECT_FALSE(dict.Readable(nullptr));
  EXPECT_EQ(dict.Level(th), 2);
}

TEST_F(t_enDictCorruptTest, MissingFileIsRefused) {
  t_enDict dict;
  EXPECT_EQ(dict.Attach(u"/sys/sys_en.bin"), 0);
  EXPECT_EQ(dict.GetAttachError(), t_enDict::EN_ATTACH_NO_FILE);
  EXPECT_EQ(dict.Attach(nullptr), 0);
  t_enDict::NodeIterator it(dict, dict.GetRoot(), 0, nullptr);
  EXPECT_FALSE(it.Next());
}

TEST_F(t_enDictCorruptTest, EveryCutIsRefusedAndEveryFlipIsSafe) {
  for (u32 depth : {1u, 2u, 3u}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    std::vector<t_enDictWriterWord> fit;
    for (const auto& w : kWords)
      if (EnDictWordFits(w.word, depth)) fit.push_back(w);
    const std::vector<u8> good = Image(fit, depth);
    for (size_t n = 0; n < good.size(); ++n) {
      std::vector<u8> prefix(good.begin(), good.begin() + static_cast<long>(n));
      // Cut anywhere, the image is refused at attach or the walk meets the
      // cut and refuses the subtree it lies in.
      t_enDict dict;
      if (AttachBytes(dict, prefix)) Walk(dict);
      EXPECT_NE(dict.GetAttachError(), t_enDict::EN_ATTACH_OK) << "prefix " << n;
    }
    for (size_t i = 0; i < good.size(); ++i) {
      for (u8 bit = 1; bit; bit = static_cast<u8>(bit << 1)) {
        std::vector<u8> bad = good;
        bad[i] ^= bit;
        t_enDict dict;
        if (AttachBytes(dict, bad)) Walk(dict);
      }
    }
  }
}

}  // namespace

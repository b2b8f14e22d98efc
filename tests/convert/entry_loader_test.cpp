/*
 * Checks how matches of typed pinyin become ranked candidate entries, and what sort score,
 * dictionary type and slot an entry gets. The fixture writes a small system dictionary, builds a
 * tree from it, and hands both to a loader that offers words into a page array. A test then shapes
 * a match record by hand, passes it to one of the loader's adders, and reads the page back through
 * Words or Find. Lower scores rank better throughout. Settings live in a process-wide parameters
 * object, so a test sets them before the call that depends on them, and they are dropped again at
 * the end.
 */
#include "convert/entry_loader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../dict/sys_dict_fixture.h"
#include "convert/cand_context_seam.h"
#include "convert/engine_version.h"
#include "dict/char_tables_layout.h"
#include "dict/lumo_ui.h"
#include "dict/smile_layout.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/traditional_convert_engine.h"
#include "runtime/byte_writer.h"
#include "runtime/parameters.h"
#include "testsupport/char_tables_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/sys_tree_builder.h"
#include "testsupport/trad_convert_writer.h"

using n_sysDictTest::Py;

namespace {

// An n_lstring of 16-bit units.
std::vector<u8> Lstr(const std::vector<u16>& units) {
  // The prefix counts bytes, not units: two units give a prefix of 4 and a buffer of 6 bytes, and
  // no units give two zero bytes. Readers of these strings halve the prefix to get the number of
  // units.
  std::vector<u8> b(2 + 2 * units.size());
  StoreLe16(b.data(), static_cast<u32>(2 * units.size()));
  for (size_t i = 0; i < units.size(); ++i) StoreLe16(b.data() + 2 + 2 * i, units[i]);
  return b;
}

// A null entry and an entry without a word both read as empty text, so a comparison with a real
// word fails instead of crashing. m_nWordBytes is a byte length, hence the halving: 4 bytes are
// two characters.
std::u16string Text(const t_candEntry* e) {
  if (!e || !e->m_pWord) return u"";
  return std::u16string(reinterpret_cast<const char16_t*>(e->m_pWord), static_cast<size_t>(e->m_nWordBytes / 2));
}

// An adjuster that records what it was asked and raises nothing, or
// answers a fixed kind.
class t_recordingAdjuster : public i_candContextAdjuster {
 public:
  void SetArcContext(u32, u32) override {}
  // The arguments of the latest call overwrite the earlier ones, so a test that checks them should
  // make one call first and check at once. The entry itself is left untouched; what happens to it
  // is decided by the returned answer alone.
  int ContextAwareForSysWord(t_candEntry*, u16 offset, i16 key, int placed) override {
    ++sysCalls;
    lastOffset = offset;
    lastKey = key;
    lastPlaced = placed;
    return answer;
  }
  int ContextAwareForUsrWord(t_candEntry*, u16, i16, i16) override {
    ++usrCalls;
    return answer;
  }
  // The default makes the adjuster a pure observer. A test that needs a raise sets another value,
  // and may change it between calls while the adjuster stays installed.
  int answer = c_nContextNotApplied;
  int sysCalls = 0, usrCalls = 0, lastPlaced = 0;
  u16 lastOffset = 0;
  i16 lastKey = 0;
};

// Installs an adjuster for the length of a block and puts the previous one back on every way out,
// including the early return of a failed ASSERT. The adjuster has to be declared before the scope
// object, so that it is still alive when the scope ends.
class t_adjusterScope {
 public:
  explicit t_adjusterScope(i_candContextAdjuster* a) : m_pOld(SetCandContextAdjuster(a)) {}
  ~t_adjusterScope() { SetCandContextAdjuster(m_pOld); }

 private:
  i_candContextAdjuster* m_pOld;
};

// A page array over its own arena, and the loader that offers into it.
class t_loaderTest : public n_sysDictTest::t_sysDictFixture {
 public:
  // One character of the test dictionary. Its position in the list matters, because words refer to
  // their characters by that index; freq is a cost, so a smaller number ranks earlier.
  struct t_char {
    char16_t code;
    const char* py;
    u32 freq;
    u32 stroke;
    int aca = -1;  // the app categories of the character, -1 none
  };
  struct t_word {
    std::u16string text;
    std::vector<const char*> pys;
    u32 freq;
  };

 protected:
  // Puts the shared parameters into a known state: pinyin input on the 26-key layout, simplified
  // output, no app category. A test changes only what it is about, and the expected scores count
  // on the rest, such as the abbreviation penalty of 90 for 26 keys.
  void SetUp() override {
    t_parameters* p = t_parameters::GetInstance();
    p->SetInputType(INPUT_PINYIN);
    p->SetKeyboardType(KEYBOARD_26KEY);
    p->SetNameMode(false);
    p->SetTradition(false);
    p->SetAppCategoryID(0);
    (void)p->GetCompInfoNonConst().ResetAll();
    NewArray(8);
  }
  void TearDown() override {
    // The parameters are one object per process, so without this a keyboard, category or
    // traditional setting made by one test would carry over into the next.
    t_parameters::DestroyInstance();
  }

  // Gives the test an empty page and a loader without filters or collected corrections. The old
  // loader goes first, then the array, then the heap, because each of them holds a pointer to the
  // next. m_sources lives in the fixture, so a dictionary built earlier reaches the new loader as
  // well. Entries taken from the old page must not be used after this call.
  void NewArray(int n) {
    m_loader.reset();
    m_array.reset();
    m_pageHeap = std::make_unique<t_heap>();
    m_out.assign(static_cast<size_t>(n) + 1, nullptr);
    m_array = std::make_unique<t_arrayWord>(m_out.data(), 0, n, m_pageHeap.get());
    m_loader = std::make_unique<t_entryLoader>(&m_loaderHeap);
    m_loader->SetPageHeap(m_pageHeap.get());
    m_loader->SetTrunk(m_array.get());
    m_loader->SetSources(m_sources);
  }

  // The system dictionary of the characters and words, and its tree.
  void BuildSys(const std::vector<t_char>& chars, const std::vector<t_word>& words) {
    // Writes the image, attaches it as the system dictionary and derives the tree from it, in that
    // order, since the tree is built from the attached instance. A failed ASSERT returns from this
    // helper only; the calling test carries on, which is why SysArc checks m_tree for null.
    t_sysDictImageDesc d;
    std::vector<u16> codes;
    for (const t_char& c : chars) {
      t_sysDictWriterChar r;
      r.code = c.code;
      r.pyId = Py(c.py);
      r.freq = c.freq;
      r.firstStroke = c.stroke;
      r.aca = c.aca;
      // One character with app categories is enough to give the whole image the presence and value
      // columns. With none, the widths keep their defaults.
      if (c.aca >= 0) {
        d.acaPresenceWidth = 1;
        d.acaValueWidth = 8;
      }
      d.chars.push_back(r);
      codes.push_back(c.code);
    }
    for (const t_word& w : words) {
      t_sysDictWriterWord r;
      // Words are stored as indices into the character list, so 华人 over c_aChars becomes 1, 2. The
      // first character with the same code wins. One that is not in the list is left out without
      // an error, so a word may only use characters that were passed in chars.
      for (char16_t ch : w.text) {
        for (size_t i = 0; i < codes.size(); ++i) {
          if (codes[i] == ch) {
            r.chars.push_back(static_cast<u32>(i));
            break;
          }
        }
      }
      r.freq = w.freq;
      d.words.push_back(r);
    }
    t_sysDictImage image;
    std::string error;
    ASSERT_TRUE(WriteSysDictImage(d, image, &error)) << error;
    ASSERT_TRUE(AttachSys(image.bytes));
    m_tree = std::make_unique<t_sysTree>();
    ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), *m_tree));
    m_sources.sysDict = t_sysDict::Instance();
    m_sources.sysTree = m_tree.get();
    // SetUp made the current loader before there was a dictionary, so it needs the sources now;
    // loaders made later get them in NewArray.
    m_loader->SetSources(m_sources);
  }

  // A system match over the syllables, ending at node end.
  t_pysArc& SysArc(const std::vector<const char*>& pys, u32 bits = ARC_WHOLE, u16 key = 0) {
    // Builds a match by hand, as if each syllable took one node: {"zhong", "hua"} ends at nodes 1
    // and 2 and has length 2. Lengths given to the adders are therefore syllable counts here,
    // unless a test passes an input length. BuildSys has to run first, as the syllables are looked
    // up in the tree.
    std::vector<u16> ids, ends;
    for (size_t i = 0; i < pys.size(); ++i) {
      ids.push_back(Py(pys[i]));
      ends.push_back(static_cast<u16>(i + 1));
    }
    // The raw pointer taken from the stored string stays good when m_strings grows: the inner
    // vectors are moved, and a moved vector keeps its buffer.
    m_strings.push_back(Lstr(ids));
    const u8* idStr = m_strings.back().data();
    m_strings.push_back(Lstr(ends));
    const u8* endStr = m_strings.back().data();
    // Arcs are held by pointer so that a reference returned earlier survives the push of a later
    // arc. They live until the fixture ends, across calls of NewArray.
    m_arcs.push_back(std::make_unique<t_pysArc>());
    t_pysArc& a = *m_arcs.back();
    a.start = 0;
    a.length = static_cast<i32>(pys.size());
    a.kind = e_pysSys;
    a.matchType = bits;
    a.pPyIds = idStr;
    a.pPySegments = endStr;
    a.prKey = key;
    u32 pos = 0;
    EXPECT_TRUE(m_tree && m_tree->SearchNode(idStr, pos));
    // The tree position found for the syllables tells the loader where the words of the match are,
    // and the word count is read from the same node. An unknown syllable string fails the EXPECT
    // above, and the arc is not usable then.
    a.stage = static_cast<i32>(pos);
    a.wordCount = m_tree ? m_tree->GetOffsetNum(pos) : 0;
    a.syllableCount = static_cast<i32>(pys.size());
    return a;
  }

  // Lists the frequency-ranked entries in page order. Entries at a fixed position, such as placed
  // corrections, do not appear here; Find looks at both groups.
  std::vector<std::u16string> Words() const {
    std::vector<std::u16string> v;
    for (int i = 0; i < m_array->GetFreqEntryCount(); ++i) v.push_back(Text(m_array->GetFreqEntry(i)));
    return v;
  }
  const t_candEntry* Find(const std::u16string& w) const {
    for (int i = 0; i < m_array->GetFreqEntryCount(); ++i)
      if (Text(m_array->GetFreqEntry(i)) == w) return m_array->GetFreqEntry(i);
    for (int i = 0; i < m_array->GetFixEntryCount(); ++i)
      if (Text(m_array->GetFixEntry(i)) == w) return m_array->GetFixEntry(i);
    return nullptr;
  }

  // The order of these members matters, as they are destroyed from the last to the first: the
  // loader goes before the array, the array before its output slots and the page heap, and the
  // loader's own heap goes last.
  t_heap m_loaderHeap;
  std::unique_ptr<t_heap> m_pageHeap;
  std::vector<t_candEntry*> m_out;
  std::unique_ptr<t_arrayWord> m_array;
  std::unique_ptr<t_entryLoader> m_loader;
  std::unique_ptr<t_sysTree> m_tree;
  t_entrySources m_sources;
  std::vector<std::vector<u8>> m_strings;
  std::vector<std::unique_ptr<t_pysArc>> m_arcs;
};

// The two characters read zhong differ in cost (123 and 300) and in first stroke (2 and 3), which
// lets a test tell them apart by rank and by filter. Several expected scores below are computed
// from these costs.
const std::vector<t_loaderTest::t_char> c_aChars = {
    {u'中', "zhong", 123, 2}, {u'华', "hua", 200, 3}, {u'人', "ren", 150, 3},
    {u'发', "fa", 180, 5},    {u'天', "tian", 90, 1}, {u'重', "zhong", 300, 3},
};
const std::vector<t_loaderTest::t_word> c_aWords = {
    {u"中华", {"zhong", "hua"}, 400},
    {u"华人", {"hua", "ren"}, 500},
};

}  // namespace

// ---- Score functions ---------------------------------------------------------------

TEST(t_entryLoaderScoreTest, AbbreviationPenaltiesPerKeyboard) {
  // The columns are the penalties for 9 keys, 26 keys and the 26-key SP layout. Whole syllables
  // cost nothing even when the prefix bit is set too, so the whole bit has to be tested first. A
  // match with none of the known bits falls through to 500 on the first two layouts, and the SP
  // layout charges nothing in these rows.
  const struct {
    const char* name;
    u32 bits;
    int nine, full, other;
  } rows[] = {
      {"whole syllables", ARC_WHOLE | ARC_PREFIX_AT_END, 0, 0, 0},
      {"nine-key abbreviation", ARC_PREFIX_AT_END, 100, 90, 0},
      {"one-letter prefix", 0x100000, 280, 270, 0},
      {"initials", 0x200000, 460, 320, 0},
      {"initials, second form", 0x400000, 460, 320, 0},
      {"anything else", ARC_PREFIX, 500, 500, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(n_candRanking::AbbreviationPenalty(r.bits, KEYBOARD_9KEY), r.nine);
    EXPECT_EQ(n_candRanking::AbbreviationPenalty(r.bits, KEYBOARD_26KEY), r.full);
    EXPECT_EQ(n_candRanking::AbbreviationPenalty(r.bits, KEYBOARD_26KEY_SP), r.other);
  }
}

TEST(t_entryLoaderScoreTest, PositionFilterAndSaturation) {
  // The limit belongs to the weak key kind alone: cost 2047 is still kept and 2048 is filtered,
  // while a plain key correction passes even at 30000.
  EXPECT_FALSE(t_entryLoader::PosFilterByFreq(ARC_WEAK_KEY, 2047));
  EXPECT_TRUE(t_entryLoader::PosFilterByFreq(ARC_WEAK_KEY, 2048));
  EXPECT_FALSE(t_entryLoader::PosFilterByFreq(ARC_KEY_CORRECT, 30000));
  EXPECT_EQ(SaturateSortScore(40000), 32767);
  EXPECT_EQ(SaturateSortScore(-40000), -32768);
  EXPECT_EQ(SaturateSortScore(-12), -12);
  // sc_nNoFreq marks an entry without a user rank. A rank as large as 2 to the 40th has to stay
  // below it, or a word with a real rank would look like one with none.
  EXPECT_LT(SaturateUsrRank(i64{1} << 40), t_candEntry::sc_nNoFreq);
}

// Random costs with extreme frequencies, keys and penalties: the stored
// scores are ordered as the wide sums are, and never wrap.
TEST(t_entryLoaderScoreTest, RandomCostsKeepTheOrderOfTheirWideSums) {
  // The fixed seed gives the same 2000 samples on each run, so a failing index from SCOPED_TRACE
  // can be reproduced.
  std::mt19937 rng(26);
  t_heap heap;
  t_entryLoader loader(&heap);
  t_parameters* p = t_parameters::GetInstance();
  p->SetAppCategoryID(0);
  p->SetKeyboardType(KEYBOARD_26KEY);
  const u16 extremes16[] = {0, 1, 2047, 32767, 32768, 65534, 65535};
  const i32 extremesPen[] = {0, 1, -1, 4097, 32767, -32768, 2147483647, -2147483647 - 1};
  const u32 bits[] = {ARC_WHOLE, ARC_PREFIX_AT_END, ARC_PREFIX, ARC_SLIDE | ARC_WHOLE, ARC_SLIDE | ARC_PREFIX};
  struct t_sample {
    i64 wide;
    i16 stored;
  };
  std::vector<t_sample> samples;
  for (int i = 0; i < 2000; ++i) {
    t_pysArc arc{};
    // The low three bits of i choose between extreme and random values for frequency, key and
    // penalty, so all eight mixes come up in turn. For i = 5 the frequency and the penalty are
    // extreme and the key is random.
    const u16 freq = (i & 1) ? extremes16[rng() % 7] : static_cast<u16>(rng());
    arc.prKey = (i & 2) ? extremes16[rng() % 7] : static_cast<u16>(rng());
    arc.penalty = (i & 4) ? extremesPen[rng() % 8] : static_cast<i32>(rng());
    arc.matchType = bits[rng() % 5];
    t_candEntry e;
    e.ClearSingleInfo();
    e.m_eKeyboardType = KEYBOARD_26KEY;
    ASSERT_TRUE(loader.CalcSysEntryScore(&e, 0, freq, 0, 2, &arc));
    // The expected cost, summed in 64 bits so that it cannot wrap. Frequency 65535, key 65535 and
    // a penalty of 90 make 131160, which must be stored as 32767 and not as the low 16 bits of the
    // sum.
    i64 wide = static_cast<i64>(freq) + arc.prKey + n_candRanking::AbbreviationPenalty(arc.matchType, KEYBOARD_26KEY);
    // The arc's own penalty counts only for slide matches, and only for words that cost more than
    // 450; a slide word of frequency 1 keeps its cost whatever the penalty is.
    if ((arc.matchType & ARC_SLIDE) && freq > 450) wide += arc.penalty;
    samples.push_back({wide, e.m_sSortScore});
  }
  // Neighbouring samples are compared in both directions, so equal sums must give equal scores.
  // The comparisons allow equality because two different sums beyond the 16-bit range saturate to
  // the same value.
  for (size_t i = 1; i < samples.size(); ++i) {
    const t_sample& a = samples[i - 1];
    const t_sample& b = samples[i];
    SCOPED_TRACE(i);
    if (a.wide <= b.wide) {
      EXPECT_LE(a.stored, b.stored);
    }
    if (a.wide >= b.wide) {
      EXPECT_GE(a.stored, b.stored);
    }
    // Strictly inside the range nothing is clamped, so the stored score must be the exact sum; the
    // order alone would also hold for a scaled score.
    if (a.wide > -32768 && a.wide < 32767) {
      EXPECT_EQ(a.stored, a.wide);
    }
  }
  t_parameters::DestroyInstance();
}

// ---- System words -----------------------------------------------------------------

TEST_F(t_loaderTest, AbbreviationCostsMoreThanWholeSyllablesPerKeyboard) {
  BuildSys(c_aChars, c_aWords);
  const struct {
    const char* name;
    EKeyboardType kb;
    int extra;
  } rows[] = {{"nine-key", KEYBOARD_9KEY, 100}, {"26-key", KEYBOARD_26KEY, 90}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_parameters::GetInstance()->SetKeyboardType(r.kb);
    NewArray(8);
    // Dictionary cost 400 plus key 10 gives 410, with no penalty for whole syllables. The same
    // word as a prefix match then costs 510 on 9 keys and 500 on 26 keys. The page is renewed in
    // between, so Find can only see the second entry.
    ASSERT_TRUE(m_loader->addSysEntry(m_array.get(), 2, 0.5f, 0, &SysArc({"zhong", "hua"}, ARC_WHOLE, 10), false));
    const t_candEntry* whole = Find(u"中华");
    ASSERT_NE(whole, nullptr);
    const i16 wholeCost = whole->m_sSortScore;
    EXPECT_EQ(wholeCost, 400 + 10);
    EXPECT_EQ(whole->m_eDictType, e_dictSys);
    EXPECT_FLOAT_EQ(whole->m_fScore, 0.5f);
    EXPECT_EQ(whole->m_nUsrFreq, t_candEntry::sc_nNoFreq);
    EXPECT_EQ(whole->m_nMatchLen, 2);
    NewArray(8);
    ASSERT_TRUE(m_loader->addSysEntry(m_array.get(), 2, 0.5f, 0, &SysArc({"zhong", "hua"}, ARC_PREFIX_AT_END, 10), false));
    ASSERT_NE(Find(u"中华"), nullptr);
    EXPECT_EQ(Find(u"中华")->m_sSortScore, wholeCost + r.extra);
  }
}

TEST_F(t_loaderTest, AppCategoryScalesOneCharacterCost) {
  BuildSys(c_aChars, c_aWords);
  // The products are cut off, not rounded: 123 x 0.818 is 100.6 and gives 100. A factor applies
  // when the current category shares a bit with the word's mask, so the media row scales although
  // its mask also names maps, and the last row, with no common bit, stays at 123.
  const struct {
    const char* name;
    u32 category;
    u8 mask;
    int chars;
    i16 want;
  } rows[] = {
      {"maps, one character", e_appCatMap, e_appCatMap, 1, 76},     // 123 x 0.618
      {"maps, two characters", e_appCatMap, e_appCatMap, 2, 51},    // 123 x 0.418
      {"shops, one character", e_appCatShop, e_appCatShop, 1, 100},  // 123 x 0.818
      {"media, two characters", e_appCatMedia, e_appCatMap | e_appCatMedia, 2, 76},
      {"mask without the category", e_appCatApp, e_appCatMap, 1, 123},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_parameters::GetInstance()->SetAppCategoryID(r.category);
    m_loader->SetFirstPageUsr(0, 0);
    t_pysArc arc{};
    arc.matchType = ARC_WHOLE;
    t_candEntry e;
    e.ClearSingleInfo();
    e.m_eKeyboardType = KEYBOARD_26KEY;
    ASSERT_TRUE(m_loader->CalcSysEntryScore(&e, 0, 123, r.mask, r.chars, &arc));
    EXPECT_EQ(e.m_sSortScore, r.want);
    // The 0x200 bit records that the category changed the cost, so it must be set exactly when
    // category and mask overlap.
    EXPECT_EQ((e.m_uCaAdjust & 0x200) != 0, (r.category & r.mask) != 0);
  }
}

TEST_F(t_loaderTest, StrokeAndSingleFilters) {
  BuildSys(c_aChars, c_aWords);
  // 中 starts with stroke 2, 重 with stroke 3.
  m_loader->SetStrokeFilter(e_strokeHeng);
  // Neither reading of zhong starts with this stroke, so nothing is placed and the adder answers
  // false. With the next filter 中 passes and 重 is dropped.
  EXPECT_FALSE(m_loader->addSysEntry(m_array.get(), 1, 1.0f, 0, &SysArc({"zhong"}), false));
  EXPECT_TRUE(Words().empty());
  m_loader->SetStrokeFilter(e_strokeShu);
  EXPECT_TRUE(m_loader->addSysEntry(m_array.get(), 1, 1.0f, 0, &SysArc({"zhong"}), false));
  EXPECT_EQ(Words(), std::vector<std::u16string>{u"中"});
  m_loader->SetStrokeFilter(e_strokeNone);

  // The single filter drops words of two characters and keeps single ones.
  NewArray(8);
  m_loader->SetSingleFilter(true);
  EXPECT_FALSE(m_loader->addSysEntry(m_array.get(), 2, 1.0f, 0, &SysArc({"zhong", "hua"}), false));
  EXPECT_TRUE(m_loader->addSysEntry(m_array.get(), 1, 1.0f, 0, &SysArc({"hua"}), false));
  EXPECT_EQ(Words(), std::vector<std::u16string>{u"华"});
  // ... and so does the restrict flag of late pages.
  m_loader->SetSingleFilter(false);
  EXPECT_FALSE(m_loader->GetSingleFilter());
  // The single filter is off at this point, so the refusal can come only from the last argument.
  EXPECT_FALSE(m_loader->addSysEntry(m_array.get(), 2, 1.0f, 0, &SysArc({"hua", "ren"}), true));
}

TEST_F(t_loaderTest, TheAdjusterIsAskedWithKeyAndPenaltyAndNoneIsValid) {
  BuildSys(c_aChars, c_aWords);
  t_recordingAdjuster adj;
  {
    t_adjusterScope scope(&adj);
    m_loader->SetFirstPageUsr(0, 3);
    // The adjuster sees the key with the abbreviation penalty already added: 7 + 90 = 97 on 26
    // keys. The offset 250 arrives unchanged, and the placed count is the second value given to
    // SetFirstPageUsr.
    ASSERT_TRUE(m_loader->addSysEntry(m_array.get(), 2, 1.0f, 250, &SysArc({"hua", "ren"}, ARC_PREFIX_AT_END, 7), false));
    EXPECT_EQ(adj.sysCalls, 1);
    EXPECT_EQ(adj.lastOffset, 250);
    EXPECT_EQ(adj.lastKey, 7 + 90);
    EXPECT_EQ(adj.lastPlaced, 3);
  }
  NewArray(8);
  EXPECT_TRUE(m_loader->addSysEntry(m_array.get(), 2, 1.0f, 0, &SysArc({"hua", "ren"}), false));
}

// A page that is full ends a match at its first word that cannot enter,
// before that word takes a record or reaches the adjuster; the word's cost is
// the one it would be placed with, so a category that lowers it still lets
// it in.
TEST_F(t_loaderTest, AFullPageEndsAMatchAtItsFirstWordThatCannotEnter) {
  // Only 中 carries an app category. 天 costs 90 + 10 = 100 and fills the page; the match for zhong
  // then offers 中 at 123 and 重 at 300, in that order.
  BuildSys({{u'天', "tian", 90, 1}, {u'中', "zhong", 123, 2, 1}, {u'重', "zhong", 300, 3}}, {});
  // At 123 the word loses to 100 and the page keeps 天. With the category, 123 x 0.618 gives 76,
  // which beats 100 and pushes 天 out. Testing the unscaled dictionary cost against the full page
  // would wrongly end the match in the last two rows.
  const struct {
    const char* name;
    u32 category;
    int firstPageUsr;
    std::vector<std::u16string> want;
  } rows[] = {
      {"plain costs: 123 against 100", 0, 0, {u"天"}},
      {"the category scales 123 to 76", 1, 0, {u"中"}},
      {"the category ranks it as a user word", 1, 10, {u"中"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_parameters::GetInstance()->SetAppCategoryID(r.category);
    NewArray(2);  // one entry
    m_loader->SetFirstPageUsr(0, r.firstPageUsr);
    t_recordingAdjuster adj;
    t_adjusterScope scope(&adj);
    ASSERT_TRUE(m_loader->addSysEntry(m_array.get(), 1, 1.0f, 0, &SysArc({"tian"}, ARC_WHOLE, 10), false));
    const int seen = m_loader->GetProbableNum();
    const bool placed = m_loader->addSysEntry(m_array.get(), 1, 1.0f, 0, &SysArc({"zhong"}), false);
    EXPECT_EQ(placed, r.want[0] == u"中");
    EXPECT_EQ(Words(), r.want);
    EXPECT_EQ(m_loader->GetProbableNum(), seen + 2);  // both words of the match are counted
    // 天 accounts for one call and a placed 中 for the second. 重 at 300 never gets as far as the
    // adjuster, in any row.
    EXPECT_EQ(adj.sysCalls, placed ? 2 : 1);
    // One record is in use whatever happened: a refused word took none, and a word that was pushed
    // out has given its record back.
    EXPECT_EQ(m_array->GetPoolFree(), m_array->GetPoolCapacity() - 1);
  }
}

TEST_F(t_loaderTest, UnreadableWordsAreSkipped) {
  BuildSys(c_aChars, c_aWords);
  t_pysArc& arc = SysArc({"zhong", "hua"});
  // The word count still comes from the valid node, so the loader is told there are words but
  // cannot read them. It must place nothing and leave the pool full.
  arc.stage = 0x7FFFFFF0;  // no tree node there
  EXPECT_FALSE(m_loader->addSysEntry(m_array.get(), 2, 1.0f, 0, &arc, false));
  EXPECT_TRUE(Words().empty());
  EXPECT_EQ(m_array->GetPoolFree(), m_array->GetPoolCapacity());
}

// ---- Traditional output ---------------------------------------------------------------

TEST_F(t_loaderTest, OneCharacterWordGetsItsTraditionalAlternatives) {
  BuildSys(c_aChars, c_aWords);
  t_tridDesc desc;
  desc.chars[u'发'] = {u'發', u'髮'};
  std::vector<u8> trid, reverse;
  ASSERT_TRUE(WriteTridImage(desc, trid));
  ASSERT_TRUE(WriteTridToSimImage({{u'發', u'发'}, {u'髮', u'发'}}, reverse));
  m_provider.SetFile("trid.bin", trid);
  m_provider.SetFile("trid_to_sim.bin", reverse);
  CTraditionalConvertEngine engine;
  ASSERT_TRUE(engine.Attach(u"/sys"));
  // The loader received its sources in BuildSys, before this engine existed, so they are handed
  // over again.
  m_sources.trad = &engine;
  m_loader->SetSources(m_sources);
  t_parameters::GetInstance()->SetTradition(true);
  ASSERT_TRUE(m_loader->addSysEntry(m_array.get(), 1, 1.0f, 0, &SysArc({"fa"}), false));
  // One simplified character yields two entries, 發 and 髮. The first keeps 发 as its alternative
  // text, while 发 does not appear as a word of its own.
  EXPECT_EQ(m_loader->GetTradAltCount(), 2);
  const t_candEntry* first = Find(u"發");
  const t_candEntry* second = Find(u"髮");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first->m_pWordAlt, nullptr);
  EXPECT_EQ(first->m_pWordAlt[0], u'发');
  EXPECT_EQ(Find(u"发"), nullptr);
  engine.Detach();
}

// ---- Numbers, symbols and the version entry ---------------------------------------------

TEST_F(t_loaderTest, NumbersAndSymbolsGoOutAsTyped) {
  const struct {
    const char* name;
    u32 kind;
    u16 head;
    std::u16string chars;
    i32 penalty;
    EDictType type;
  } rows[] = {
      {"number", e_pysNumber, 128, u"2026", 0, e_dictQuantifier},
      {"symbol run", e_pysSymbol, 256, u"@#", 4097, e_dictSys},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    NewArray(8);
    // The record is a cost, the masked characters and a closing zero. It is read through
    // arc.pExtra, so it has to stay alive as long as the arc is used.
    std::vector<u16> rec = {r.head};
    for (char16_t c : r.chars) rec.push_back(PysMaskChar(c));
    rec.push_back(0);
    std::vector<u16> ids(r.chars.size(), c_nSymbolId), ends;
    for (size_t i = 0; i < r.chars.size(); ++i) ends.push_back(static_cast<u16>(i + 1));
    const std::vector<u8> idStr = Lstr(ids), endStr = Lstr(ends);
    t_pysArc arc{};
    arc.start = 0;
    arc.length = static_cast<i32>(r.chars.size());
    arc.kind = r.kind;
    arc.matchType = ARC_WHOLE;
    arc.wordCount = 1;
    arc.pExtra = rec.data();
    arc.pPyIds = idStr.data();
    arc.pPySegments = endStr.data();
    arc.penalty = r.penalty;
    ASSERT_TRUE(m_loader->addQuantifiersOrSymbolEntry(m_array.get(), arc.length, 0.7f, 250, &arc));
    ASSERT_EQ(Words().size(), 1u);
    const t_candEntry* e = m_array->GetFreqEntry(0);
    EXPECT_EQ(Text(e), r.chars);
    EXPECT_EQ(e->m_eDictType, r.type);
    // The score is the record's cost plus the arc's penalty plus the offset: 128 + 0 + 250 = 378
    // for the number and 256 + 4097 + 250 = 4603 for the symbols.
    EXPECT_EQ(e->m_sSortScore, SaturateSortScore(i64{r.head} + r.penalty + 250));
    ASSERT_NE(e->m_pLinkArc, nullptr);
    EXPECT_EQ(e->m_pLinkArc->length, arc.length);
  }
}

TEST_F(t_loaderTest, VersionEntryComesFromTheBuild) {
  // The extra unit is for the closing zero, which the returned length does not include. A buffer
  // without room for it gets 0 back, as checked below.
  u16 text[t_entryLoader::sc_nVersionUnits + 1];
  ASSERT_EQ(t_entryLoader::MakeVersionText(text, t_entryLoader::sc_nVersionUnits + 1), t_entryLoader::sc_nVersionUnits);
  const std::u16string s(reinterpret_cast<const char16_t*>(text));
  std::string want = std::string("v") + std::string(VORDAIME_VERSION_TEXT).substr(0, 3) + "_" + VORDAIME_BUILD_DATE + "_";
  char build[8];
  // The build number is padded or cut to five digits, so the text has a constant length: 42
  // becomes 00042 and 123456 becomes 23456.
  std::snprintf(build, sizeof build, "%05d", static_cast<int>(VORDAIME_BUILD_NUMBER % 100000));
  want += build;
  EXPECT_EQ(s, std::u16string(want.begin(), want.end()));
  EXPECT_EQ(t_entryLoader::MakeVersionText(text, t_entryLoader::sc_nVersionUnits), 0);

  // Here the ends count letters: zei ends at 3 and cen at 6, which is why the entry is added with
  // length 6.
  const std::vector<u8> ids = Lstr({Py("zei"), Py("cen")}), ends = Lstr({3, 6});
  t_pysArc arc{};
  arc.kind = e_pysVersion;
  arc.matchType = ARC_WHOLE;
  arc.pPyIds = ids.data();
  arc.pPySegments = ends.data();
  arc.prKey = 5;
  m_loader->SetStrokeFilter(e_strokeDian);
  // With a stroke filter set the entry is refused, so the filter has to be cleared before the real
  // attempt.
  EXPECT_FALSE(m_loader->addCheatsEntry(m_array.get(), 6, 0.2f, 0, &arc));
  m_loader->SetStrokeFilter(e_strokeNone);
  ASSERT_TRUE(m_loader->addCheatsEntry(m_array.get(), 6, 0.2f, 0, &arc));
  const t_candEntry* e = m_array->GetFreqEntry(0);
  EXPECT_EQ(Text(e), s);
  EXPECT_EQ(e->m_eDictType, e_dictSpecial);
  // The score is the key 5 plus a fixed 1024. The match score ignores the 0.2 that was passed in
  // and becomes 1.0.
  EXPECT_EQ(e->m_sSortScore, 5 + 1024);
  EXPECT_FLOAT_EQ(e->m_fScore, 1.0f);
}

// ---- Corrections -----------------------------------------------------------------------

TEST_F(t_loaderTest, CorrectionQuotasAndSlots) {
  // A correction past the margin moves up from slot 2 to slot 1, but the quota stays with its
  // kind: one for key and weak key corrections, two for nine-key ones. Three words are offered per
  // row, so the quota is exceeded in each of them.
  const struct {
    const char* name;
    u32 bits;
    int slot, quota;
  } rows[] = {
      {"key correction", ARC_KEY_CORRECT, 2, 1},
      {"weak key", ARC_WEAK_KEY, 3, 1},
      {"nine-key correction", ARC_9KEY_CORRECT, 2, 2},
      {"key correction past the margin", ARC_KEY_CORRECT | ARC_CORRECT_PAST_MARGIN, 1, 1},
      {"nine-key past the margin", ARC_9KEY_CORRECT | ARC_CORRECT_PAST_MARGIN, 1, 2},
  };
  const char16_t* words[] = {u"甲", u"乙", u"丙"};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    NewArray(8);
    int placed = 0;
    for (const char16_t* w : words) {
      t_candEntry* e = m_array->GetObject();
      ASSERT_NE(e, nullptr);
      e->ClearSingleInfo();
      e->m_uArcMatchType = r.bits | ARC_WHOLE;
      e->m_eDictType = e_dictSys;
      // The entry points straight at the string literal, which lives for the whole run; the cast
      // only meets the field's type, and nothing here writes through it.
      e->m_pWord = const_cast<u16*>(reinterpret_cast<const u16*>(w));
      e->m_nWordBytes = 2;
      e->m_fScore = 1.0f;
      e->m_sSortScore = 10;
      if (m_loader->AddCorrectWord(e, m_array.get())) {
        ++placed;
        EXPECT_EQ(e->m_nFixPos, r.slot);
        EXPECT_EQ(e->m_eFreqType, e_freqFixedPos);
      } else {
        (void)m_array->GiveBack(e);
      }
    }
    EXPECT_EQ(m_array->GetCorrectCount(r.bits & c_nArcBitsCorrected), r.quota);
    // The number of accepted calls may be higher than the quota, whereas the number of corrections
    // held on the page must equal it.
    EXPECT_GE(placed, r.quota);
  }
  // An uncorrected word takes no slot.
  t_candEntry* e = m_array->GetObject();
  e->ClearSingleInfo();
  e->m_uArcMatchType = ARC_WHOLE;
  EXPECT_FALSE(m_loader->AddCorrectWord(e, m_array.get()));
  (void)m_array->GiveBack(e);
}

TEST_F(t_loaderTest, CorrectionsKeepTheBestTwoOverTheWholeInput) {
  BuildSys(c_aChars, c_aWords);
  ASSERT_EQ(t_parameters::GetInstance()->SetInputStr(u"zhonghua"), 1);
  // A correction must end exactly here to be collected. Ending at 5 covers only zhong out of
  // zhonghua, so it is dropped, yet the answer is true: true means the match was a correction and
  // is dealt with, false that the walk should handle it.
  const int len = t_parameters::GetInstance()->GetInputLength();
  // A correction that does not cover the whole input is never shown.
  EXPECT_TRUE(m_loader->FindNBestCorrectArc(&SysArc({"zhong"}, ARC_KEY_CORRECT | ARC_WHOLE), 5, 1.0f, 0));
  EXPECT_EQ(m_loader->GetCorrectList(e_correctKey).count, 0);
  // Uncorrected matches are left to the walk.
  EXPECT_FALSE(m_loader->FindNBestCorrectArc(&SysArc({"zhong"}), len, 1.0f, 0));

  // 华人 (500), 中华 (400), 重 (123 for 中 first): best first, two kept,
  // and the same match twice is held once.
  EXPECT_TRUE(m_loader->FindNBestCorrectArc(&SysArc({"hua", "ren"}, ARC_KEY_CORRECT | ARC_WHOLE), len, 1.0f, 0));
  // The repeated match is answered with true like the first one but adds no record, so one word
  // cannot use up both places.
  EXPECT_TRUE(m_loader->FindNBestCorrectArc(&SysArc({"hua", "ren"}, ARC_KEY_CORRECT | ARC_WHOLE), len, 1.0f, 0));
  EXPECT_EQ(m_loader->GetCorrectList(e_correctKey).count, 1);
  EXPECT_TRUE(m_loader->FindNBestCorrectArc(&SysArc({"zhong", "hua"}, ARC_KEY_CORRECT | ARC_WHOLE), len, 1.0f, 0));
  EXPECT_TRUE(m_loader->FindNBestCorrectArc(&SysArc({"zhong"}, ARC_KEY_CORRECT | ARC_WHOLE), len, 1.0f, 0));
  // The matches arrived from the most to the least costly, so the list has to make room for the
  // later ones to keep the best two. No user dictionary took part, which leaves usrRank at its
  // none value while sysFreq holds a real cost.
  const t_entryLoader::t_correctList& l = m_loader->GetCorrectList(e_correctKey);
  ASSERT_EQ(l.count, 2);
  EXPECT_LE(l.rec[0].sysFreq, l.rec[1].sysFreq);
  EXPECT_EQ(l.rec[0].usrRank, t_entryLoader::sc_nCorrectNone);
  EXPECT_NE(l.rec[0].sysFreq, t_entryLoader::sc_nCorrectNone);
}

TEST_F(t_loaderTest, CorrectedWordsArePlacedAfterTheWalkAtTheirSlot) {
  BuildSys(c_aChars, c_aWords);
  ASSERT_EQ(t_parameters::GetInstance()->SetInputStr(u"huaren"), 1);
  const int len = t_parameters::GetInstance()->GetInputLength();
  t_recordingAdjuster adj;
  adj.answer = 1;
  // The scope covers the rest of the test, so changing adj.answer further down is enough to switch
  // the raise off.
  t_adjusterScope scope(&adj);
  // The trunk's first word is no exact match of another reading.
  ASSERT_TRUE(m_loader->addSysEntry(m_array.get(), len, 1.0f, 0, &SysArc({"zhong", "hua"}), false));
  ASSERT_TRUE(m_loader->FindNBestCorrectArc(&SysArc({"hua", "ren"}, ARC_KEY_CORRECT | ARC_WHOLE), len, 1.0f, 0));
  // FindNBestCorrectArc only collects; this call does the placing. It has to follow the walk,
  // because whether a correction may enter depends on the word that ended up first.
  m_loader->AddCorrectResult(e_correctKey);
  // An exact first word without another reading on top: the adjuster's
  // raise lets the correction in, at the key correction's slot.
  EXPECT_TRUE(m_loader->GetExactTop());
  EXPECT_FALSE(m_loader->GetOtherPinyinTop());
  const t_candEntry* e = Find(u"华人");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_eFreqType, e_freqFixedPos);
  EXPECT_EQ(e->m_nFixPos, 2);
  EXPECT_EQ(m_array->GetCorrectCount(ARC_KEY_CORRECT), 1);

  // Without a raise the exact first word keeps the correction out.
  NewArray(8);
  adj.answer = c_nContextNotApplied;
  // The new loader has an empty correction list, so both the walk's word and the correction are
  // offered again before the placing step.
  ASSERT_TRUE(m_loader->addSysEntry(m_array.get(), len, 1.0f, 0, &SysArc({"zhong", "hua"}), false));
  ASSERT_TRUE(m_loader->FindNBestCorrectArc(&SysArc({"hua", "ren"}, ARC_KEY_CORRECT | ARC_WHOLE), len, 1.0f, 0));
  m_loader->AddCorrectResult(e_correctKey);
  EXPECT_EQ(Find(u"华人"), nullptr);
  // Free records and entries on the page add up to the whole pool, so the refused correction did
  // not keep the record it was built in.
  EXPECT_EQ(m_array->GetPoolFree() + m_array->GetFreqEntryCount() + m_array->GetFixEntryCount(), m_array->GetPoolCapacity());
}

// ---- Rare characters and emoticons ---------------------------------------------------

TEST_F(t_loaderTest, RareCharactersRankAfterOrdinaryOnesInTheirOrder) {
  // Three records {character, stroke bits}: strokes 1, 2 and none.
  std::vector<u8> recs;
  const struct {
    char16_t ch;
    u8 stroke;
  } chars[] = {{u'丏', 1}, {u'丐', 2}, {u'丑', 0}};
  for (const auto& c : chars) {
    // The resize fills the new record with zeros, so only the character and the stroke need
    // writing. The pointer is taken afterwards, since growing the vector may move it.
    recs.resize(recs.size() + n_swSysLayout::c_nEntrySize);
    u8* r = recs.data() + recs.size() - n_swSysLayout::c_nEntrySize;
    StoreLe16(r + n_swSysLayout::c_nEntryOffChar, c.ch);
    r[n_swSysLayout::c_nEntryOffInfo] = c.stroke;
  }
  const std::vector<u8> ids = Lstr({Py("mian")}), ends = Lstr({1});
  t_pysArc arc{};
  arc.start = 0;
  arc.length = 1;
  arc.kind = e_pysSingleWord;
  arc.matchType = ARC_WHOLE;
  arc.wordCount = 3;
  arc.pExtra = recs.data();
  arc.pPyIds = ids.data();
  arc.pPySegments = ends.data();
  arc.prKey = 6;
  // Only with rare words on.
  t_parameters::GetInstance()->SetRareWord(false);
  EXPECT_FALSE(m_loader->addSysEntry(m_array.get(), 1, 1.0f, 0, &arc, false));
  t_parameters::GetInstance()->SetRareWord(true);
  ASSERT_TRUE(m_loader->addSysEntry(m_array.get(), 1, 1.0f, 0, &arc, false));
  EXPECT_EQ(Words(), (std::vector<std::u16string>{u"丏", u"丐", u"丑"}));
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // Rare characters have no frequency of their own: the score is the key 6, a base of 1400 and
    // the position in the record list, giving 1406, 1407 and 1408.
    EXPECT_EQ(Find(std::u16string(1, chars[k].ch))->m_sSortScore, 6 + 1400 + k);
  }
  // The stroke filter reads the record's stroke; a record without one passes.
  NewArray(8);
  m_loader->SetStrokeFilter(e_strokeShu);
  ASSERT_TRUE(m_loader->addSysEntry(m_array.get(), 1, 1.0f, 0, &arc, false));
  // 丏 with stroke 1 is filtered out, 丐 matches stroke 2, and 丑 passes because its record holds no
  // stroke.
  EXPECT_EQ(Words(), (std::vector<std::u16string>{u"丐", u"丑"}));
  // Corrected rare characters are not added.
  NewArray(8);
  arc.matchType |= ARC_KEY_CORRECT;
  EXPECT_FALSE(m_loader->addSysEntry(m_array.get(), 1, 1.0f, 0, &arc, false));
}

// The split-input emoticons and the walk's own emoticon kind carry their
// one emoticon in the match; the system-word adder makes it, of its kind's
// type.
TEST_F(t_loaderTest, SplitInputEmoticonsTakeTheirCostFromTheRecord) {
  // An emoticon record: n ids and a 12-bit value, the ids, the text.
  auto record = [](int value, const std::vector<u16>& ids, const std::u16string& text) {
    std::vector<u8> r(n_smileLayout::EntrySize(static_cast<int>(ids.size()), static_cast<int>(text.size())));
    // The first byte shares its bits between the id count and the top four bits of the value; the
    // second byte takes the rest. For 300, which is 0x12C, that is 1 and 0x2C.
    r[0] = static_cast<u8>((ids.size() << n_smileLayout::c_nIdCountShift) | ((value >> 8) & n_smileLayout::c_nValueHighMask));
    r[1] = static_cast<u8>(value & 0xFF);
    for (size_t i = 0; i < ids.size(); ++i) StoreLe16(r.data() + 2 + 2 * i, ids[i]);
    const size_t at = n_smileLayout::CandLengthOffset(static_cast<int>(ids.size()));
    // The text length is counted in units here, unlike the byte prefix that Lstr writes.
    StoreLe16(r.data() + at, static_cast<u32>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) StoreLe16(r.data() + at + 2 + 2 * i, text[i]);
    return r;
  };
  const std::vector<u16> py = {Py("ha"), Py("ha")};
  const std::vector<u8> ids = Lstr(py), ends = Lstr({1, 2}), none = Lstr({});
  // A value with the 2048 bit selects the second type, and the bit stays out of the cost: 2100 +
  // 20 = 2120, masked with 0x7FF, leaves 72. The last three rows must add nothing: the match needs
  // whole syllables, no correction and its own ids.
  const struct {
    const char* name;
    int value;
    u32 bits;
    const std::vector<u8>* ids;
    bool placed;
    EDictType type;
    i16 cost;
  } rows[] = {
      {"plain", 300, ARC_WHOLE, &ids, true, e_dictSysEmoticonB, 300 + 20},
      {"second kind", 2100, ARC_WHOLE, &ids, true, e_dictSysEmoticonA, (2100 + 20) & 0x7FF},
      {"no whole syllables", 300, ARC_PREFIX, &ids, false, e_dictNone, 0},
      {"key-corrected", 300, ARC_WHOLE | ARC_KEY_CORRECT, &ids, false, e_dictNone, 0},
      {"a match without ids", 300, ARC_WHOLE, &none, false, e_dictNone, 0},
  };
  const struct {
    u32 kind;
    EDictType plain;
  } kinds[] = {{e_pysSplitEmoticon, e_dictSysEmoticonB}, {c_nPysKindWalkEmoticon, e_dictSysEmoticon}};
  // A single counter walks all pairs of kind and row. With five rows, c = 7 is the second kind
  // with the third row.
  for (size_t c = 0; c < std::size(kinds) * std::size(rows); ++c) {
    const auto& k = kinds[c / std::size(rows)];
    const auto& r = rows[c % std::size(rows)];
    SCOPED_TRACE(testing::Message() << r.name << ", kind " << k.kind);
    NewArray(8);
    const std::vector<u8> rec = record(r.value, py, u"^_^");
    t_pysArc arc{};
    arc.start = 0;
    arc.length = 2;
    arc.kind = k.kind;
    arc.matchType = r.bits;
    arc.wordCount = 1;
    arc.pExtra = rec.data();
    arc.pPyIds = r.ids->data();
    arc.pPySegments = ends.data();
    arc.prKey = 20;
    EXPECT_EQ(m_loader->addSysEntry(m_array.get(), 2, 1.0f, 0, &arc, false), r.placed);
    if (!r.placed) {
      EXPECT_TRUE(Words().empty());
      continue;
    }
    const t_candEntry* e = Find(u"^_^");
    ASSERT_NE(e, nullptr);
    // Rows naming the B type mean the plain type of the kind under test, which differs between the
    // two kinds; the second type is the same for both.
    EXPECT_EQ(e->m_eDictType, r.type == e_dictSysEmoticonB ? k.plain : r.type);
    EXPECT_EQ(e->m_sSortScore, r.cost);
  }
}

TEST_F(t_loaderTest, SingleCharacterTableCodesAreCheckedAgainstTheTable) {
  t_uiImageDesc desc;
  // The table is indexed by syllable id, so it must reach past the largest id used; a further
  // syllable with a higher id needs a larger resize.
  desc.charsByPy.resize(Py("ren") + 1);
  desc.charsByPy[Py("hua")] = {u'华', u'花'};
  desc.charsByPy[Py("ren")] = {u'人'};
  std::vector<u8> bytes;
  ASSERT_TRUE(WriteUiImage(desc, bytes));
  m_provider.SetFile("lumo_ui.bin", bytes);
  t_lumo_Ui ui;
  ASSERT_TRUE(ui.Attach(u"/sys/lumo_ui.bin"));
  m_sources.ui = &ui;
  m_loader->SetSources(m_sources);
  const u16 hua = ui.GetCodeFromUnicode(u'花', Py("hua"));
  const u16 ren = ui.GetCodeFromUnicode(u'人', Py("ren"));
  const u8 head[2] = {0x13, 0x05};  // cost 256 x 3 + 5
  // A unit is 16384 plus a code of the table. The code equal to GetDataSize is the first one past
  // the end, and a unit without the 16384 is not a code at all. One bad unit refuses the whole
  // word, even when the other is good.
  const struct {
    const char* name;
    std::vector<u16> units;
    bool placed;
  } rows[] = {
      {"two codes", {static_cast<u16>(16384 + hua), static_cast<u16>(16384 + ren)}, true},
      {"a code past the table", {static_cast<u16>(16384 + hua), static_cast<u16>(16384 + ui.GetDataSize())}, false},
      {"a unit below the codes", {hua, ren}, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    NewArray(8);
    const std::vector<u8> ids = Lstr(r.units), ends = Lstr({1, 2});
    t_pysArc arc{};
    arc.start = 0;
    arc.length = 2;
    arc.kind = e_pysCellSingle;
    arc.matchType = ARC_WHOLE;
    arc.wordCount = 1;
    arc.pExtra = head;
    arc.pPyIds = ids.data();
    arc.pPySegments = ends.data();
    arc.prKey = 2;
    EXPECT_EQ(m_loader->addSysEntry(m_array.get(), 2, 1.0f, 250, &arc, false), r.placed);
    if (!r.placed) {
      EXPECT_TRUE(Words().empty());
      continue;
    }
    const t_candEntry* e = Find(u"花人");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_eDictType, e_dictCell);
    // The low four bits of the first head byte are the high part of the cost: 3 x 256 + 5 = 773.
    // With the offset 250 and the key 2 the score is 1025.
    EXPECT_EQ(e->m_sSortScore, 250 + 256 * 3 + 5 + 2);
    // The match carried table codes in place of syllable ids, so the entry's ids must have been
    // looked up from the codes.
    EXPECT_EQ(e->GetPyId(0), Py("hua"));
    EXPECT_EQ(e->GetPyId(1), Py("ren"));
  }
  ui.Detach();
}

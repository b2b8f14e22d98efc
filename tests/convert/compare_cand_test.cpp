/*
 * Checks the comparators that order candidates, where a positive answer means that the first
 * argument ranks ahead. Hand-written pairs pin down single ranking rules, and random records then
 * test what sorting relies on: swapping the arguments flips the sign, and order and equality carry
 * over from pair to pair. A last test compares CompareFreqCand with a plain step-by-step version
 * built from the three partial comparators. Name mode is a process-wide setting that the
 * comparison reads, so tests that change it hold a t_paramsScope, which puts the old value back.
 */
#include "convert/compare_cand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "cand_test_support.h"
#include "testsupport/cand_builder.h"

namespace {

using n_candTest::Sign;
using n_candTest::t_paramsScope;

// The specs take these arcs by address. At namespace scope they outlive every record built from
// them.
const t_candLinkArc c_arcPlain{2, 2, 3, 1};
// Differs from c_arcPlain only in the first value, 1 against 2, so in the row that pairs them
// nothing but the start node can decide.
const t_candLinkArc c_arcEarly{1, 2, 3, 1};
const t_candLinkArc c_arcUpTo01{0, 1, e_candQuantUpTo01, 1};
const t_candLinkArc c_arcWhole{0, 3, e_candQuantWholeInput, 1};
const t_candLinkArc c_arcNotQuant{0, 1, e_candQuantNotQuantifier, 1};

// One pair with the settings it is compared under. An expected value of 1 puts a first, -1 puts b
// first and 0 is a tie; a score of 2 against 1 gives 1.
struct t_orderRow {
  const char* name;
  t_candFields a;
  t_candFields b;
  bool nameMode;
  bool forAssoc;
  int expected;  // sign of CompareFreqCand(a, b)
};

// Both sides of a row start from these same values, so only the fields a row changes can decide
// it. Two untouched records tie.
t_candFields Base() { return t_candFields().Score(1.0f).Type(e_dictSys).Word(u"ab"); }

TEST(CompareFreqCand, TieBreakersInOrder) {
  // Must come before the first SetNameMode, because its constructor is what reads the values to
  // put back later.
  t_paramsScope scope;
  const u32 abbrev = ARC_PREFIX | ARC_PREFIX_AT_END;
  const std::vector<t_orderRow> rows = {
      {"higher score first", Base().Score(2.0f), Base(), false, false, 1},
      {"whole match before an abbreviation", Base().Match(ARC_WHOLE), Base().Match(abbrev), false, false, 1},
      {"nine-key abbreviation with the special bit ranks with whole matches",
       Base().Match(abbrev).Keyboard(c_nKeyboardNineKey).Attr(c_uAttrSysSpecial), Base().Match(ARC_WHOLE), false,
       false, 0},
      {"26-key abbreviation with the special bit ranks below whole matches",
       Base().Match(abbrev).Keyboard(1).Attr(c_uAttrSysSpecial), Base().Match(ARC_WHOLE), false, false, -1},
      {"nine-key abbreviation without the bit ranks between", Base().Match(abbrev).Keyboard(c_nKeyboardNineKey),
       Base().Match(ARC_PREFIX), false, false, 1},
      {"a context-adjusted nine-key abbreviation ranks with whole matches",
       Base().Match(abbrev).Keyboard(c_nKeyboardNineKey).CaMarks(1, 0), Base().Match(ARC_WHOLE), false, false, 0},
      {"name mode: contact before system word, both names", Base().Type(e_dictUsrContacts).Attr(c_uAttrName),
       Base().Attr(c_uAttrName), true, false, 1},
      {"name mode: contact before system word, neither a name bit", Base().Type(e_dictUsrContacts), Base(), true,
       false, 1},
      {"name mode: a name word before a plain one", Base(), Base().Attr(c_uAttrNameB), true, false, -1},
      {"outside name mode the name bit does not count", Base(), Base().Attr(c_uAttrNameB), false, false, 0},
      {"user-ranked class first", Base().FreqType(e_freqUsrRankedB), Base(), false, false, 1},
      {"class 8 last", Base().FreqType(e_freqLate), Base().FreqType(e_freqPlain), false, false, -1},
      {"class 5 before class 6", Base().FreqType(e_freqEarly), Base().FreqType(e_freqEarlier6), false, false, 1},
      {"cloud emoticon before linked syllable", Base().Type(e_dictSysCloudEmoticon),
       Base().Type(e_dictLinkedSyllable), false, false, 1},
      {"other-device word first", Base().Type(e_dictUsrOtherDevice), Base().Type(e_dictUsrMain), false, false, 1},
      {"lower user order key first", Base().FreqType(e_freqUsrOrdered).UsrFreq(5),
       Base().FreqType(e_freqUsrOrdered).UsrFreq(9), false, false, 1},
      {"a user order key before none", Base().FreqType(e_freqUsrOrdered).UsrFreq(900), Base().UsrFreq(1), false,
       false, 1},
      {"lower sort score first", Base().SortScore(3), Base().SortScore(4), false, false, 1},
      {"fuzzy after exact", Base().Match(ARC_WHOLE | ARC_FUZZY), Base().Match(ARC_WHOLE), false, false, -1},
      {"a before A", Base().Match(ARC_EN_OR_NUM).Word(u"a"), Base().Match(ARC_EN_OR_NUM).Word(u"A"), false, false,
       1},
      {"A before b", Base().Match(ARC_EN_OR_NUM).Word(u"A"), Base().Match(ARC_EN_OR_NUM).Word(u"b"), false, false,
       1},
      {"lowered after its equals", Base().Match(ARC_LONGER_WORD), Base(), false, false, -1},
      {"association rank ignored outside association", Base().AssocLevel(2), Base().AssocLevel(3).Score(2.0f),
       false, false, -1},
      {"association rank decides before the score", Base().AssocLevel(2), Base().AssocLevel(3).Score(2.0f), false,
       true, 1},
      {"a score that is not a number ranks below all", Base().Score(std::nanf("")), Base().Score(-1e30f), false,
       false, -1},
      {"quantifier before another word", Base().Type(e_dictQuantifier).LinkArc(&c_arcPlain), Base(), false, false,
       1},
      {"a number match of kind 2 is no quantifier", Base().Type(e_dictQuantifier).LinkArc(&c_arcNotQuant), Base(),
       false, false, 0},
      {"the smaller start node first", Base().Type(e_dictQuantifier).LinkArc(&c_arcEarly),
       Base().Type(e_dictQuantifier).LinkArc(&c_arcPlain), false, false, 1},
      {"one-node up-to-0-or-1 reading last", Base().Type(e_dictQuantifier).LinkArc(&c_arcUpTo01),
       Base().Type(e_dictQuantifier).LinkArc(&c_arcWhole), false, false, -1},
      {"whole input as a number after the others", Base().Type(e_dictQuantifier).LinkArc(&c_arcWhole),
       Base().Type(e_dictQuantifier).LinkArc(&c_arcPlain), false, false, -1},
  };
  t_candBuilder b;
  for (const t_orderRow& r : rows) {
    SCOPED_TRACE(r.name);
    // The mode is not an argument of CompareFreqCand, so it has to be set before the two calls
    // below, and anew for each row.
    t_parameters::GetInstance()->SetNameMode(r.nameMode);
    const t_candEntry* x = b.Make(r.a);
    const t_candEntry* y = b.Make(r.b);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(Sign(CompareFreqCand(r.forAssoc, x, y)), r.expected);
    // Every row is also checked with its arguments swapped. For ties this demands 0 both ways.
    EXPECT_EQ(Sign(CompareFreqCand(r.forAssoc, y, x)), -r.expected);
  }
}

// Each row lets an earlier key decide. In the first, slot 1 beats slot 2 although the sort scores,
// 9 against 1, point the other way.
TEST(FixPosCompare, SlotThenSortScoreThenHigherUserFrequency) {
  struct t_row {
    const char* name;
    t_candFields a, b;
    int expected;
  } rows[] = {
      {"lower slot first", Base().FixPos(1).SortScore(9), Base().FixPos(2).SortScore(1), 1},
      {"lower sort score first", Base().FixPos(2).SortScore(1), Base().FixPos(2).SortScore(2), 1},
      {"higher user frequency first", Base().FixPos(2).UsrFreq(9), Base().FixPos(2).UsrFreq(3), 1},
      {"equal", Base().FixPos(2), Base().FixPos(2), 0},
  };
  t_candBuilder b;
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Sign(FixPosCompare(b.Make(r.a), b.Make(r.b))), r.expected);
  }
}

TEST(FixWordCompare, SameWordOnlyWithSameLengthAndUnits) {
  t_candBuilder b;
  // The records come from different dictionaries, yet the answer must be 0: only the word counts.
  // For different words the sign is left open and just a non-zero answer is required.
  EXPECT_EQ(FixWordCompare(b.Make(Base().Word(u"ab")), b.Make(Base().Word(u"ab").Type(e_dictUsrMain))), 0);
  EXPECT_NE(FixWordCompare(b.Make(Base().Word(u"ab")), b.Make(Base().Word(u"abc"))), 0);
  EXPECT_NE(FixWordCompare(b.Make(Base().Word(u"ab")), b.Make(Base().Word(u"ac"))), 0);
}

// Records drawn from every value the comparators tell apart.
t_candFields RandomSpec(std::mt19937& rng, const std::vector<const t_candLinkArc*>& arcs) {
  // Draws one element with equal chance and returns it by value, so a temporary vector may be
  // passed. The vector must not be empty, or size() - 1 would wrap around. A value listed twice is
  // drawn twice as often.
  const auto pick = [&rng](auto const& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)]; };
  // The repeated 1.0f makes equal scores common, so that later ranking steps get to decide.
  // Infinity and not-a-number are there because ordinary comparisons treat them specially.
  const std::vector<float> scores = {0.5f, 1.0f, 1.0f, 2.0f, std::numeric_limits<float>::infinity(), std::nanf("")};
  const std::vector<u32> bits = {ARC_WHOLE, ARC_PREFIX, ARC_FUZZY, ARC_PREFIX_AT_END, ARC_EN_OR_NUM,
                                 ARC_ENGLISH_WORD, ARC_LONGER_WORD, ARC_RANK_AS_WHOLE};
  const std::vector<EDictType> types = {e_dictSys, e_dictUsrMain, e_dictUsrMainB, e_dictUsrContacts,
                                        e_dictUsrOtherDevice, e_dictSysCloudEmoticon, e_dictUsrCloudEmoticon,
                                        e_dictLinkedSyllable, e_dictSysEmoticonB, e_dictQuantifier};
  const std::vector<u32> freqTypes = {0, 1, 2, 5, 6, 7, 8, 10, 11};
  const std::vector<i32> usr = {t_candEntry::sc_nNoFreq, 5, 50};
  const std::vector<i16> sorts = {1, 2, t_candEntry::sc_sNoScore};
  const std::vector<std::u16string> words = {u"a", u"A", u"b", u"ab", u"1"};
  t_candFields s;
  s.Score(pick(scores)).Type(pick(types)).FreqType(pick(freqTypes)).UsrFreq(pick(usr)).SortScore(pick(sorts));
  u32 m = 0;
  // Each match bit is set by its own coin flip, so combinations that the hand-written rows do not
  // contain turn up as well.
  for (u32 bit : bits) m |= (rng() & 1) ? bit : 0;
  s.Match(m).Attr(rng() & 0xF).Keyboard(rng() & 1).CaAdjust((rng() & 1) ? c_uCaApp : 0);
  s.CaMarks(rng() % 3 == 0, rng() % 3 == 0).AssocLevel((rng() & 1) ? 2 : t_candEntry::sc_nNoFreq);
  s.FixPos(static_cast<i32>(rng() % 3)).Word(pick(words)).LinkArc(pick(arcs));
  return s;
}

// Antisymmetry and transitivity (of the order and of equality) over random
// records, in every mode: the binary inserts and the page sort need both.
TEST(CompareFreqCand, IsAStrictWeakOrderingOverRandomRecords) {
  t_paramsScope scope;
  // The fixed seed gives the same records on each run with the same standard library, so a
  // reported pair of indexes can be looked up again.
  std::mt19937 rng(20261231);
  const std::vector<const t_candLinkArc*> arcs = {nullptr,       &c_arcPlain, &c_arcEarly,
                                                  &c_arcUpTo01, &c_arcWhole, &c_arcNotQuant};
  // The only arc here whose last value is 0. It is declared before the builder and the records, so
  // it is still alive whenever they are used.
  const t_candLinkArc unflagged{3, 1, 3, 0};
  std::vector<const t_candLinkArc*> allArcs = arcs;
  allArcs.push_back(&unflagged);
  t_candBuilder b;
  std::vector<const t_candEntry*> recs;
  for (int i = 0; i < 120; ++i) recs.push_back(b.Make(RandomSpec(rng, allArcs)));
  const int n = static_cast<int>(recs.size());
  for (int mode = 0; mode < 4; ++mode) {
    // The two low bits of mode are the two switches: 0 is neither, 1 name mode, 2 association and
    // 3 both.
    const bool nameMode = mode & 1, assoc = (mode & 2) != 0;
    SCOPED_TRACE(testing::Message() << "name mode " << nameMode << ", association " << assoc);
    t_parameters::GetInstance()->SetNameMode(nameMode);
    // All 120 x 120 = 14,400 signs are worked out once per mode. The triple loop below covers
    // 1,728,000 combinations and then only has to read stored numbers.
    std::vector<std::vector<int>> c(n, std::vector<int>(n));
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) c[i][j] = Sign(CompareFreqCand(assoc, recs[i], recs[j]));
    }
    std::vector<std::vector<int>> f(n, std::vector<int>(n));
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) f[i][j] = Sign(FixPosCompare(recs[i], recs[j]));
    }
    // Stops after five faults, since one broken rule could otherwise report a huge number of
    // triples.
    int faults = 0;
    for (int i = 0; i < n && faults < 5; ++i) {
      // A record must tie with itself, even when its score is not a number.
      ASSERT_EQ(c[i][i], 0);
      for (int j = 0; j < n && faults < 5; ++j) {
        if (c[i][j] != -c[j][i] || f[i][j] != -f[j][i]) {
          ++faults;
          ADD_FAILURE() << "not antisymmetric: " << i << ", " << j;
        }
        for (int k = 0; k < n && faults < 5; ++k) {
          for (const auto* m : {&c, &f}) {
            const auto& r = *m;
            // If i is not behind j and j is not behind k, then i against k must give the larger of
            // the two signs. Signs 1 and 0 demand 1; signs 0 and 0 demand 0, which is what makes
            // equality carry over too.
            if (r[i][j] >= 0 && r[j][k] >= 0 && r[i][k] != std::max(r[i][j], r[j][k])) {
              ++faults;
              ADD_FAILURE() << "not transitive: " << i << ", " << j << ", " << k;
            }
          }
        }
      }
    }
  }
}

// The ranking step by step, as its published steps read: the shortcuts of
// CompareFreqCand must answer what this answers for every pair.
int StepByStep(bool forAssoc, const t_candEntry* a, const t_candEntry* b) {
  if (a == b) return 0;
  // Gives 1 when the first value is smaller, so the lower key ranks first. The 64-bit parameters
  // hold any u32 without loss.
  const auto lower = [](i64 x, i64 y) { return x < y ? 1 : x > y ? -1 : 0; };
  if (forAssoc) {
    // The cast turns a negative level into a very large one, for example -1 into 4294967295, so
    // such a record ranks behind all non-negative levels.
    if (int r = lower(static_cast<u32>(a->m_nAssocLevel), static_cast<u32>(b->m_nAssocLevel))) return r;
  }
  const bool na = std::isnan(a->m_fScore), nb = std::isnan(b->m_fScore);
  // Not-a-number has to be handled before the plain comparison: there it would differ from
  // everything and be greater than nothing, so both argument orders would answer -1. Two such
  // scores count as equal and fall through to the next steps.
  if (na || nb) {
    if (na != nb) return na ? -1 : 1;
  } else if (a->m_fScore != b->m_fScore) {
    return a->m_fScore > b->m_fScore ? 1 : -1;
  }
  // The order of these three calls is part of the ranking: a later one is asked only when the
  // earlier ones tie.
  if (int r = CompareCandByKind(a, b)) return r;
  if (int r = CompareCandByNameMode(a, b)) return r;
  return CompareCandByPosAndCase(a, b);
}

// Pairs of one class (only the score, the keys and the word drawn anew) and
// pairs of any two classes, in every mode.
TEST(CompareFreqCand, AnswersWhatTheStepsAnswer) {
  t_paramsScope scope;
  std::mt19937 rng(20270101);
  const std::vector<const t_candLinkArc*> arcs = {nullptr, &c_arcPlain, &c_arcEarly, &c_arcUpTo01, &c_arcWhole};
  const std::vector<float> scores = {1.0f, 1.0f, 1.0f, 2.0f, std::nanf("")};
  const std::vector<i32> usr = {t_candEntry::sc_nNoFreq, 5, 50};
  const std::vector<i16> sorts = {1, 2, t_candEntry::sc_sNoScore};
  const std::vector<std::u16string> words = {u"a", u"A", u"b", u"ab"};
  const auto pick = [&rng](auto const& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)]; };
  t_candBuilder b;
  std::vector<const t_candEntry*> recs;
  // 40 groups of 8 make 320 records, hence 102,400 ordered pairs in each mode.
  for (int i = 0; i < 40; ++i) {
    t_candFields s = RandomSpec(rng, arcs);
    // Half the groups are abbreviations, whose kind turns on the most fields.
    if (rng() & 1) s.Match(ARC_PREFIX_AT_END).Attr(0).Keyboard(c_nKeyboardNineKey).CaMarks(false, false);
    for (int k = 0; k < 8; ++k) {
      // The record is built before anything is redrawn, so the first of a group has the group's
      // own values. The spec is never reset, so changes carry on into the records after it.
      recs.push_back(b.Make(s));
      s.Score(pick(scores)).UsrFreq(pick(usr)).SortScore(pick(sorts)).Word(pick(words));
      // Now and then a record of a neighbouring class: one class field drawn anew.
      switch (rng() % 16) {
        case 0:
          s.FreqType(pick(std::vector<u32>{0, 1, 5, 7, 10, 11}));
          break;
        case 1:
          s.Type(pick(std::vector<EDictType>{e_dictSys, e_dictUsrContacts, e_dictUsrOtherDevice, e_dictQuantifier}));
          break;
        case 2:
          s.Attr(rng() & 0xF);
          break;
        case 3:
          s.Match(ARC_PREFIX_AT_END | ((rng() & 1) ? ARC_EN_OR_NUM : ARC_LONGER_WORD));
          break;
        case 4:
          s.Keyboard(rng() & 1).CaAdjust((rng() & 1) ? c_uCaApp : 0).CaMarks(rng() & 1, rng() & 1);
          break;
        case 5:
          s.Keyboard(rng() & 1);
          break;
        case 7:
          s.CaMarks(rng() & 1, rng() & 1).CaAdjust((rng() & 1) ? c_uCaApp : 0);
          break;
        case 6:
          s.LinkArc(pick(arcs));
          break;
        // Values 8 to 15 end up here, so on average half of the steps keep the class fields
        // unchanged.
        default:
          break;
      }
    }
  }
  for (int mode = 0; mode < 4; ++mode) {
    const bool nameMode = mode & 1, assoc = (mode & 2) != 0;
    SCOPED_TRACE(testing::Message() << "name mode " << nameMode << ", association " << assoc);
    t_parameters::GetInstance()->SetNameMode(nameMode);
    int faults = 0;
    for (size_t i = 0; i < recs.size() && faults < 5; ++i) {
      for (size_t j = 0; j < recs.size() && faults < 5; ++j) {
        // Only the signs are compared, because callers need the direction and the two versions may
        // answer with different magnitudes. The loops include each record against itself, which
        // the first step of StepByStep answers with 0.
        if (Sign(CompareFreqCand(assoc, recs[i], recs[j])) != Sign(StepByStep(assoc, recs[i], recs[j]))) {
          ++faults;
          ADD_FAILURE() << "records " << i << " and " << j;
        }
      }
    }
  }
}

}  // namespace

// Thousands of random offers of every kind to arrays of several sizes, with
// the array's invariants checked after each one.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "array_fixture.h"
#include "cand_test_support.h"
#include "convert/array_word.h"

namespace {

using n_candTest::t_arrayHarness;
using n_candTest::t_paramsScope;

// Marks a whole-sentence offer (m_nSubScore is not read by the array): such
// an entry stands where it was put whatever its rank.
constexpr i32 c_nPinned = 1;

void CheckInvariants(t_arrayHarness& h) {
  t_arrayWord& a = h.Array();
  const int fix = a.GetFixEntryCount(), freq = a.GetFreqEntryCount(), words = a.GetWordEntryCount();
  ASSERT_EQ(words, fix + freq);
  ASSERT_LE(fix + freq, a.GetPageSize() + 1);
  ASSERT_LE(fix, a.GetPageSize());
  ASSERT_EQ(words + a.GetPoolFree(), a.GetPoolCapacity());  // no record lost or double-freed
  std::set<const t_candEntry*> held;
  for (int i = 0; i < words; ++i) ASSERT_TRUE(held.insert(a.GetWordEntry(i)).second) << "twice in the word list";
  std::set<const t_candEntry*> listed;
  for (int i = 0; i < fix; ++i) {
    const t_candEntry* e = a.GetFixEntry(i);
    ASSERT_TRUE(held.count(e));
    ASSERT_TRUE(listed.insert(e).second);
    ASSERT_EQ(e->m_eFreqType, e_freqFixedPos);
    if (i > 0) {
      ASSERT_GE(FixPosCompare(a.GetFixEntry(i - 1), e), 0) << "fixed list out of order at " << i;
    }
  }
  const t_candEntry* prev = nullptr;
  for (int i = 0; i < freq; ++i) {
    const t_candEntry* e = a.GetFreqEntry(i);
    ASSERT_TRUE(held.count(e));
    ASSERT_TRUE(listed.insert(e).second) << "in both lists";
    if (a.IsFreqEntryPinned(i)) {
      ASSERT_EQ(e->m_nSubScore, c_nPinned);
      continue;
    }
    if (prev) {
      ASSERT_GE(a.CompareFreqCand(prev, e), 0) << "score-ordered list out of order at " << i;
    }
    prev = e;
  }
  // Every held word is found by its key: as itself, or as a later entry of
  // the same key.
  for (int i = 0; i < words; ++i) {
    const t_candEntry* x = a.GetWordEntry(i);
    if (a.KeyKindOf(x->m_eDictType) != a.GetWordKeyKind(i)) continue;  // its type changed since
    int pos = -1;
    ASSERT_TRUE(a.FindCandByWord(x->m_pWord, x->m_nWordBytes, pos, x->m_eDictType)) << "word " << i << " not found";
    ASSERT_GE(pos, i);
    const t_candEntry* y = a.GetWordEntry(pos);
    ASSERT_EQ(t_arrayWord::WordKeyCompare(x->m_pWord, x->m_nWordBytes, a.GetWordKeyKind(i), y->m_pWord,
                                          y->m_nWordBytes, a.GetWordKeyKind(pos)),
              0);
  }
}

t_candFields RandomOffer(std::mt19937& rng) {
  const auto pick = [&rng](auto const& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)]; };
  static const std::vector<std::u16string> words = {u"a",     u"b",     u"ab",  u"ba",   u"abc", u"ab(x)",
                                                    u"ab(y)", u"a\"b",  u"c",   u"cd",   u"dc",  u"x(1)y",
                                                    u"x",     u"xy",    u"yy",  u"zz",   u"zzz", u"q"};
  static const std::vector<EDictType> types = {e_dictSys,        e_dictSys,         e_dictUsrMain,
                                               e_dictUsrMainB,   e_dictUsrTraditional, e_dictUsrContacts,
                                               e_dictUsrName,    e_dictSysEmoticonA, e_dictSysEmoticonB,
                                               e_dictAsTyped,    e_dictCell,        e_dictSysCloudEmoticon};
  static const std::vector<u32> bits = {ARC_WHOLE,     ARC_PREFIX,   ARC_KEY_CORRECT,    ARC_FUZZY,
                                        ARC_PREFIX_AT_END, ARC_EN_OR_NUM, ARC_WEAK_KEY, ARC_9KEY_CORRECT};
  static const std::vector<u32> freqTypes = {0, 0, 1, 5, 7, 8, 10};
  static const std::vector<float> scores = {0.25f, 0.5f, 1.0f, 1.0f, 2.0f};
  u32 m = 0;
  for (u32 bit : bits) m |= (rng() % 3 == 0) ? bit : 0;
  t_candFields s;
  s.Score(pick(scores)).Type(pick(types)).Match(m).Word(pick(words)).FreqType(pick(freqTypes));
  s.UsrFreq((rng() & 1) ? static_cast<i32>(rng() % 1000) : t_candEntry::sc_nNoFreq);
  s.SortScore(static_cast<i16>(rng() % 4)).Attr(rng() % 5 == 0 ? u32{c_uAttrName} : 0u).Keyboard(rng() & 1);
  s.CaAdjust(rng() % 4 == 0 ? c_uCaAppCategory : 0).MatchLen(static_cast<i32>(rng() % 4));
  s.FixPos(static_cast<i32>(1 + rng() % 4)).InputFreq(static_cast<i32>(rng() % 4));
  return s;
}

TEST(ArrayWordRandom, InvariantsHoldAfterEveryOffer) {
  t_paramsScope params;
  std::mt19937 rng(4120);
  for (int n : {2, 10, 33}) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(testing::Message() << "n " << n << ", round " << round);
      t_parameters::GetInstance()->SetNameMode(round == 3);
      t_arrayHarness h(n);
      h.Array().SetArrayWordIsForAssoc(round == 2);
      for (int i = 0; i < 1500; ++i) {
        t_candFields s = RandomOffer(rng);
        const unsigned kind = rng() % 16;
        SCOPED_TRACE(testing::Message() << "offer " << i << " of kind " << kind);
        if (kind < 11) {
          s.FreqType(s.freqType == e_freqFixedPos ? 0 : s.freqType);
          // A score the full list turns away on its own is turned away
          // whatever the other fields say.
          if (h.Array().ScoreBelowFullList(s.score)) {
            // Null only when the pool's spare record stands in the list.
            if (t_candEntry* probe = h.Take(s)) {
              EXPECT_TRUE(h.Array().CheckNeedNotAdd(probe));
              ASSERT_TRUE(h.Array().GiveBack(probe));
            }
          }
          (void)h.Freq(s);
        } else if (kind < 14) {
          (void)h.Fix(s.FreqType(e_freqFixedPos));
        } else if (kind == 14) {
          t_candEntry* e = h.Take(s);
          ASSERT_NE(e, nullptr);
          e->m_nSubScore = c_nPinned;
          if (!h.Array().AddFixPosFreqWord(static_cast<int>(rng() % 2), e)) {
            ASSERT_TRUE(h.Array().GiveBack(e));
          }
        } else {
          t_candEntry* e = h.Take(s.FreqType(e_freqFixedPos));
          ASSERT_NE(e, nullptr);
          t_candEntry* r = h.Array().UpdateFixPosWord(e, e_freqFixedPos);
          if (!r) r = e;
          if (r != e || h.Array().FindFixEntry(e) < 0) {
            ASSERT_TRUE(h.Array().GiveBack(r));
          }
        }
        CheckInvariants(h);
        if (testing::Test::HasFatalFailure()) return;
      }
      bool exact = false;
      const int written = h.Array().FillCand(exact, false);
      EXPECT_LE(written, h.Array().GetPageSize());
      CheckInvariants(h);
    }
  }
}

}  // namespace

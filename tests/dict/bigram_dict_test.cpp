/*
 * Checks the reader of the bigram image on small images built in memory, and also the writer and
 * the step that turns pair counts into scores. One description of five left words yields the image
 * that most tests attach through the fixture, and their expected numbers follow from it. Lookups
 * are also held against each other: one through a follower list must answer like the direct one,
 * and lowest scores and follower bits must agree with both. The image's layout is checked when it
 * is attached, a word's own lists only when they are read.
 */
#include "dict/bigram_dict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "runtime/byte_writer.h"
#include "runtime/str16.h"
#include "sys_dict_fixture.h"
#include "testsupport/bigram_writer.h"
#include "testsupport/sys_dict_writer.h"

namespace {

using namespace n_bigramLayout;
using namespace n_sysDictTest;

// Scores by index: index 0 the highest, the last the lowest.
const std::vector<i16> c_aScores = {40, 0, -100, -101, -250};
// Names for positions in c_aScores. A pair stores the position and not the score, so both lists
// must change together.
enum { c_i40, c_i0, c_iMinus100, c_iMinus101, c_iMinus250 };
// Higher than each score in the table, so an absent pair cannot be mistaken for a stored one.
constexpr i16 c_nDefault = 120;
constexpr u32 c_nLeftCount = 5;

// Word 1 is followed by 2, 3 and 5; word 2 by 1 in its first list and by 4
// in its second; word 3 by nothing; word 4 by 5 with a score index past the
// table; word 5 by 1 and 4.
t_bigramImageDesc Desc() {
  t_bigramImageDesc d;
  d.leftCount = c_nLeftCount;
  d.scores = c_aScores;
  d.defaultScore = c_nDefault;
  // Words 1 and 5 list their followers out of order here. The lookups and the record ranges below
  // expect them stored by right word: 2, 3, 5 and 1, 4.
  d.pairs = {{1, 3, c_iMinus101}, {1, 2, c_i40},   {1, 5, c_iMinus100}, {2, 1, c_i0},
             {2, 4 | c_nSecondListBit, c_iMinus250}, {4, 5, 7}, {5, 4, c_iMinus250}, {5, 1, c_i0}};
  return d;
}

// A failed write is reported with the writer's message but does not stop the caller, which then
// gets whatever b holds.
std::vector<u8> Image(const t_bigramImageDesc& d = Desc()) {
  std::vector<u8> b;
  std::string error;
  EXPECT_TRUE(WriteBigramImage(d, b, &error)) << error;
  return b;
}

// The destructor body unloads the image while the base fixture, with the provider the image came
// from, still exists.
class t_bigramTest : public t_sysDictFixture {
 protected:
  ~t_bigramTest() override { m_bigram.UnloadBigram(); }
  // Drops the image of the last call before its file is replaced, so one test can go through many
  // images.
  bool AttachBigram(const std::vector<u8>& bytes) {
    m_bigram.UnloadBigram();
    m_provider.SetFile("lumo_bigram.bin", bytes);
    return m_bigram.Attach(u"/sys/lumo_bigram.bin", u"mem_gram_dic");
  }
  t_Bigram m_bigram;
};

TEST_F(t_bigramTest, PairLookups) {
  ASSERT_TRUE(AttachBigram(Image()));
  EXPECT_EQ(m_bigram.GetLeftCount(), c_nLeftCount);
  EXPECT_EQ(m_bigram.GetScoreCount(), c_aScores.size());
  // Where found is false, score is the default of 120 that FindBigram falls back to. The last row
  // asks word 5 for 4 | 0x20000: cut to 16 bits that would be 4, a stored follower with -250.
  // c_nSecondListBit in the right uuid selects the second list.
  struct t_row {
    const char* name;
    u32 left, right;
    bool found;
    i16 score;
  } rows[] = {
      {"first of a list", 1, 2, true, 40},
      {"middle of a list", 1, 3, true, -101},
      {"last of a list", 1, 5, true, -100},
      {"absent from the list", 1, 4, false, c_nDefault},
      {"right uuid 0", 1, 0, false, c_nDefault},
      {"left uuid 0", 0, 2, false, c_nDefault},
      {"left past L", c_nLeftCount + 1, 2, false, c_nDefault},
      {"huge left", 0xFFFFFFFF, 2, false, c_nDefault},
      {"word with both lists, first", 2, 1, true, 0},
      {"second-list word asked in the first list", 2, 4, false, c_nDefault},
      {"second list", 2, 4 | c_nSecondListBit, true, -250},
      {"empty lists", 3, 1, false, c_nDefault},
      {"empty second list", 1, 2 | c_nSecondListBit, false, c_nDefault},
      {"score index past the table", 4, 5, false, c_nDefault},
      {"right above 16 bits is not a low-bit alias", 5, 4 | 0x20000, false, c_nDefault},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    // The value is compared only for pairs that are found; what a miss leaves in it is not
    // checked.
    i16 score = 12345;
    EXPECT_EQ(m_bigram.FindBigramWithScore(r.left, r.right, score), r.found);
    if (r.found) {
      EXPECT_EQ(score, r.score);
    }
    EXPECT_EQ(m_bigram.FindBigram(r.left, r.right), r.score);
    EXPECT_EQ(m_bigram.FindFollowerBigram(m_bigram.Followers(r.left), r.right), r.score);
    // A stored pair's right word has its follower bit; the lowest score of
    // the table bounds every lookup.
    u64 bits[2];
    EXPECT_EQ(m_bigram.FollowerBits(m_bigram.Followers(r.left), bits, 2),
              m_bigram.LowestFollowerScore(m_bigram.Followers(r.left)));
    // Two words offer 128 bits that followers may share, so the check goes one way: a stored pair
    // has its bit set, but a set bit does not prove a pair.
    const u32 bit = t_Bigram::FollowerBit(r.right, 2);
    if (r.found) {
      EXPECT_TRUE((bits[bit / 64] >> (bit % 64)) & 1);
    }
    EXPECT_LE(m_bigram.LowestScore(), r.score);
  }
  // The lowest score a left word's lookups can answer bounds the sentence's
  // pair scores: its pairs' scores inside the table, and the default.
  const struct {
    // For word 1 the smallest of 120, 40, -101 and -100 is -101. Word 2 gets its -250 from the
    // second list. Word 4's only pair has a score index outside the table, so just the default is
    // left.
    u32 left;
    i16 lowest;
  } lows[] = {{1, -101}, {2, -250}, {3, c_nDefault}, {4, c_nDefault}, {5, -250}, {0, c_nDefault}};
  for (const auto& l : lows) {
    SCOPED_TRACE(l.left);
    EXPECT_EQ(m_bigram.LowestFollowerScore(m_bigram.Followers(l.left)), l.lowest);
  }
  // Unloaded, the lists are empty and every pair has the unloaded default;
  // a cache of lookups sees another image.
  const u32 serial = m_bigram.GetImageSerial();
  // Taken while the image is loaded and used after it is gone. It led to 40 for word 2 before; now
  // it must give the same answer as a direct lookup without an image.
  const t_Bigram::t_followers kept = m_bigram.Followers(1);
  (void)m_bigram.UnloadBigram();
  EXPECT_NE(m_bigram.GetImageSerial(), serial);
  EXPECT_EQ(m_bigram.Followers(1).m_nFirstCount, 0u);
  EXPECT_EQ(m_bigram.FindFollowerBigram(kept, 2), m_bigram.FindBigram(1, 2));
}

TEST_F(t_bigramTest, StrongPairsAndRange) {
  ASSERT_TRUE(AttachBigram(Image()));
  const i16 last = c_aScores.back();
  // A pair is strong when its score is below -100, so the first two rows stand on either side of
  // the limit.
  struct t_row {
    const char* name;
    u32 left, right;
    bool strong;
  } rows[] = {
      {"score -100 is not strong", 1, 5, false},
      {"score -101 is strong", 1, 3, true},
      {"score -250 is strong", 5, 4, true},
      {"score 40", 1, 2, false},
      {"absent", 1, 4, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    i16 range = 0, score = 777;
    EXPECT_EQ(m_bigram.DecideBigramWithScoreAndRange(r.left, r.right, range, score), r.strong);
    // 40 - (-250) = 290, which is set for weak and absent pairs as well.
    EXPECT_EQ(range, c_aScores.front() - last);
    if (r.strong) {
      // The score is counted up from the lowest one in the table: -101 becomes 149 and -250
      // becomes 0.
      EXPECT_EQ(score, m_bigram.FindBigram(r.left, r.right) - last);
    }
  }
  // A range beyond 16 bits saturates instead of wrapping.
  t_bigramImageDesc wide = Desc();
  // Pair (1, 3) has score index 3, which now means -200. The span of 60000 exceeds 32767, while
  // the pair's own distance from the lowest score, 29800, still fits.
  wide.scores = {30000, 0, -101, -200, -30000};
  ASSERT_TRUE(AttachBigram(Image(wide)));
  i16 range = 0, score = 0;
  EXPECT_TRUE(m_bigram.DecideBigramWithScoreAndRange(1, 3, range, score));
  EXPECT_EQ(range, 32767);
  EXPECT_EQ(score, -200 + 30000);
}

TEST_F(t_bigramTest, RightRecordRanges) {
  ASSERT_TRUE(AttachBigram(Image()));
  // Stored order: word 1's 2, 3, 5; word 2's 1 then 4; word 4's 5; word 5's 1, 4.
  u8 index = 0;
  EXPECT_TRUE(m_bigram.FindRightId(3, 0, 2, index));
  // The answer is the score index stored with the record, 3, and not the score -101.
  EXPECT_EQ(index, c_iMinus101);
  EXPECT_FALSE(m_bigram.FindRightId(4, 0, 2, index));
  EXPECT_FALSE(m_bigram.FindRightId(3, 2, 1, index));   // first above last
  EXPECT_FALSE(m_bigram.FindRightId(3, 0, 8, index));   // last not below R = 8
  EXPECT_FALSE(m_bigram.FindRightId(3, 8, 8, index));
  u32 uuids[8];
  u8 indexes[8];
  // Both bounds are included: records 3 and 4 are word 2's followers 1 and 4. The last argument
  // puts the second-list bit on both, although 1 is in the first list, so it is the caller who has
  // to know which list the range covers.
  ASSERT_EQ(m_bigram.FindRightUuidAndScore(3, 4, uuids, indexes, 8, true), 2);
  EXPECT_EQ(uuids[0], 1u | c_nSecondListBit);
  EXPECT_EQ(uuids[1], 4u | c_nSecondListBit);
  EXPECT_EQ(indexes[1], c_iMinus250);
  EXPECT_EQ(m_bigram.FindRightUuidAndScore(0, 7, uuids, indexes, 3, false), 3);  // max bounds the copy
  EXPECT_EQ(uuids[2], 5u);
  // Position 8 is one past the eight records. The range is refused as a whole and not cut to fit,
  // so the count is 0 and not 8.
  EXPECT_EQ(m_bigram.FindRightUuidAndScore(0, 8, uuids, indexes, 8, false), 0);
  EXPECT_EQ(m_bigram.FindRightUuidAndScore(0, 1, uuids, indexes, 0, false), 0);
}

TEST_F(t_bigramTest, FollowersBecomeSystemWordIds) {
  // Five characters with uuids 1 to 5; uuid 5's character is not in the uuid array of 4.
  t_sysDictImageDesc sys;
  sys.uuidWidth = 8;
  const char* py[] = {"wo", "men", "de", "ni", "hao"};
  // Uuids start at 1 and charIds at 0, so the word with uuid 2 is charIds[1].
  for (u32 i = 0; i < 5; ++i) {
    t_sysDictWriterChar c;
    c.code = static_cast<u16>(0x4E00 + i);
    c.pyId = Py(py[i]);
    c.freq = 10 * i;
    c.uuid = i + 1;
    sys.chars.push_back(c);
  }
  t_sysDictImage img;
  ASSERT_TRUE(WriteSysDictImage(sys, img));
  ASSERT_TRUE(AttachSys(img.bytes));
  ASSERT_TRUE(t_sysDict::Instance()->MakeUuidToOffset(4));
  ASSERT_TRUE(AttachBigram(Image()));
  t_heap heap;
  u32* ids = nullptr;
  i16* scores = nullptr;
  ASSERT_EQ(m_bigram.FindAllRightGram(1, ids, scores, heap), 2);  // 5 has no word
  EXPECT_EQ(ids[0], img.charIds[1]);
  EXPECT_EQ(scores[0], 40);
  EXPECT_EQ(ids[1], img.charIds[2]);
  EXPECT_EQ(scores[1], -101);
  // A second list no longer hides the first list's followers.
  ASSERT_EQ(m_bigram.FindAllRightGram(2, ids, scores, heap), 1);
  // Follower 4 is in word 2's second list and does not appear in the result.
  EXPECT_EQ(ids[0], img.charIds[0]);
  EXPECT_EQ(scores[0], 0);
  EXPECT_EQ(m_bigram.FindAllRightGram(3, ids, scores, heap), 0);
  EXPECT_EQ(m_bigram.FindAllRightGram(4, ids, scores, heap), 0);  // its one score index is past the table
  EXPECT_EQ(m_bigram.FindAllRightGram(0, ids, scores, heap), 0);
  EXPECT_EQ(m_bigram.FindAllRightGram(c_nLeftCount + 1, ids, scores, heap), 0);
  // The call for word 2 had set ids, so the calls that found nothing must have reset it.
  EXPECT_EQ(ids, nullptr);
  m_bigram.UnloadBigram();
  EXPECT_EQ(m_bigram.FindAllRightGram(1, ids, scores, heap), 0);
}

TEST_F(t_bigramTest, LoadsFromTheSystemFolder) {
  u16 saved[t_DictFolderPath::c_nCapacity];
  // The folder path is process-wide, so it is kept here and put back at the end. The checks
  // between are EXPECTs, so a failed one does not skip the restoring.
  s_strcpy16(saved, t_DictFolderPath::ms_szSysDictFolderPath);
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  m_provider.SetFile("lumo_bigram.bin", Image());
  EXPECT_TRUE(m_bigram.LoadBigram());
  EXPECT_TRUE(m_bigram.LoadBigram());  // once loaded it stays
  EXPECT_EQ(m_bigram.FindBigram(1, 2), 40);
  EXPECT_EQ(m_bigram.UnloadBigram(), 1);
  EXPECT_FALSE(m_bigram.IsLoaded());
  // The default of 120 belongs to the image; without one a lookup answers 0.
  EXPECT_EQ(m_bigram.FindBigram(1, 2), 0);
  m_provider.SetFile("lumo_bigram.bin", {});
  EXPECT_FALSE(m_bigram.LoadBigram());
  EXPECT_EQ(m_bigram.GetRefusal(), t_Bigram::e_refusedNoBlock);
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, saved);
}

TEST_F(t_bigramTest, DamagedImagesAreRefused) {
  const std::vector<u8> good = Image();
  const size_t leftAt = LeftRecordsOffset(static_cast<u32>(c_aScores.size()));
  // The damage functions are lambdas without captures, which convert to plain function pointers.
  // Each spoils one thing in an otherwise good image, so the refusal points to a single check. The
  // right count of 9 is one more than the records stored, and cutting at ScoreOffset(2) + 1 ends
  // the image inside the third score.
  struct t_row {
    const char* name;
    void (*damage)(std::vector<u8>&, size_t leftAt);
    t_Bigram::e_refusal refusal;
  } rows[] = {
      {"header size", [](std::vector<u8>& b, size_t) { StoreLe16(&b[c_nOffHeaderSize], 40); },
       t_Bigram::e_refusedHeaderSize},
      {"format", [](std::vector<u8>& b, size_t) { StoreLe16(&b[c_nOffFormat], 2); }, t_Bigram::e_refusedFormat},
      {"no scores", [](std::vector<u8>& b, size_t) { StoreLe16(&b[c_nOffScoreCount], 0); },
       t_Bigram::e_refusedNoScores},
      {"27 scores", [](std::vector<u8>& b, size_t) { StoreLe16(&b[c_nOffScoreCount], c_nMaxScores + 1); },
       t_Bigram::e_refusedScoreCount},
      {"left record of 6 bytes", [](std::vector<u8>& b, size_t) { b[c_nOffLeftRecordSize] = 6; },
       t_Bigram::e_refusedLeftRecordSize},
      {"right record of 2 bytes", [](std::vector<u8>& b, size_t) { b[c_nOffRightRecordSize] = 2; },
       t_Bigram::e_refusedRightRecordSize},
      {"score table past the end", [](std::vector<u8>& b, size_t) { b.resize(ScoreOffset(2) + 1); },
       t_Bigram::e_refusedScoresPastEnd},
      {"left count past the end", [](std::vector<u8>& b, size_t) { StoreLe32(&b[c_nOffLeftCount], 0x10000000); },
       t_Bigram::e_refusedLeftPastEnd},
      {"right count past the end", [](std::vector<u8>& b, size_t) { StoreLe32(&b[c_nOffRightCount], 9); },
       t_Bigram::e_refusedRightPastEnd},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> b = good;
    r.damage(b, leftAt);
    EXPECT_FALSE(AttachBigram(b));
    EXPECT_EQ(m_bigram.GetRefusal(), r.refusal);
    EXPECT_FALSE(m_bigram.IsLoaded());
    EXPECT_EQ(m_bigram.FindBigram(1, 2), 0);
    // range starts at 5 so that the 0 expected below proves the call wrote it.
    i16 range = 5, score = 0;
    EXPECT_FALSE(m_bigram.DecideBigramWithScoreAndRange(1, 3, range, score));
    EXPECT_EQ(range, 0);
  }
  // After nine refusals the same object still accepts a good image, and the old refusal is
  // cleared.
  EXPECT_TRUE(AttachBigram(good));
  EXPECT_EQ(m_bigram.GetRefusal(), t_Bigram::e_accepted);
  EXPECT_STREQ(t_Bigram::RefusalText(t_Bigram::e_refusedScoreCount), "more than 26 scores");
}

// A left word's lists are checked when a lookup reads them: a word whose
// lists run past the right records has no pairs, and the others keep theirs.
TEST_F(t_bigramTest, AWordWhoseListsRunPastTheRightRecordsHasNone) {
  const std::vector<u8> good = Image();
  const size_t leftAt = LeftRecordsOffset(static_cast<u32>(c_aScores.size()));
  // Left records follow one another by uuid from leftAt, so word 5 is four record sizes in and
  // word 3 two. Word 5's list starts at right record 6; with a length of 3 it would end at 9, past
  // the eight that are stored.
  const struct {
    const char* name;
    u32 left;
    void (*damage)(std::vector<u8>&, size_t leftAt);
  } rows[] = {
      {"first list past the right records", 5,
       [](std::vector<u8>& b, size_t at) { StoreLe16(&b[at + 4 * c_nMinLeftRecordSize + c_nLeftFirstLength], 3); }},
      {"second list past the right records", 3,
       [](std::vector<u8>& b, size_t at) { StoreLe16(&b[at + 2 * c_nMinLeftRecordSize + c_nLeftSecondLength], 6); }},
      {"start past the right records", 3,
       [](std::vector<u8>& b, size_t at) { b[at + c_nMinLeftRecordSize * 2 + c_nLeftStart + 2] = 1; }},
  };
  t_heap heap;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> b = good;
    r.damage(b, leftAt);
    ASSERT_TRUE(AttachBigram(b));
    // Left uuid 0 has no pairs, so this is the image's default and the answer wanted for an absent
    // pair.
    const i16 none = m_bigram.FindBigram(0, 2);
    // In the first row the records for word 5's followers 1 and 4 are still intact, yet the bad
    // length must hide both: the list is dropped whole and not shortened.
    for (u32 right = 1; right <= 4; ++right) {
      EXPECT_EQ(m_bigram.FindBigram(r.left, right), none);
      EXPECT_EQ(m_bigram.FindBigram(r.left, right | c_nSecondListBit), none);
    }
    const t_Bigram::t_followers f = m_bigram.Followers(r.left);
    EXPECT_EQ(f.m_nFirstCount + f.m_nSecondCount, 0u);
    u32* ids = nullptr;
    i16* scores = nullptr;
    EXPECT_EQ(m_bigram.FindAllRightGram(r.left, ids, scores, heap), 0);
    EXPECT_EQ(m_bigram.FindBigram(1, 2), 40);
  }
}

TEST_F(t_bigramTest, EveryProperPrefixIsRefused) {
  const std::vector<u8> good = Image();
  // Runs from an empty file to one that lacks just its last byte.
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(AttachBigram(std::vector<u8>(good.begin(), good.begin() + n)));
    EXPECT_NE(m_bigram.GetRefusal(), t_Bigram::e_accepted);
  }
}

TEST_F(t_bigramTest, EveryFlippedByteIsRefusedOrReadSafely) {
  const std::vector<u8> good = Image();
  t_heap heap;
  for (size_t n = 0; n < good.size(); ++n) {
    // Flipping all bits, the lowest or the highest makes both small and large changes to counts,
    // positions and scores.
    for (u8 mask : {u8{0xFF}, u8{0x01}, u8{0x80}}) {
      std::vector<u8> b = good;
      b[n] ^= mask;
      // A flip may also leave an acceptable image with other values. The numbers of the shared
      // description then no longer apply, so the checks below compare the lookups with each other.
      if (!AttachBigram(b)) {
        EXPECT_NE(m_bigram.GetRefusal(), t_Bigram::e_accepted);
        continue;
      }
      // Goes from 0, which has no pairs, to 6, one past the left count the image was written with.
      for (u32 l = 0; l <= c_nLeftCount + 1; ++l) {
        for (u32 r = 0; r <= 6; ++r) {
          i16 s, range;
          const t_Bigram::t_followers f = m_bigram.Followers(l);
          EXPECT_EQ(m_bigram.FindFollowerBigram(f, r), m_bigram.FindBigram(l, r));
          EXPECT_LE(m_bigram.LowestFollowerScore(f), m_bigram.FindBigram(l, r));
          EXPECT_LE(m_bigram.LowestFollowerScore(f), m_bigram.FindBigram(l, r | c_nSecondListBit));
          EXPECT_EQ(m_bigram.FindFollowerBigram(f, r | c_nSecondListBit), m_bigram.FindBigram(l, r | c_nSecondListBit));
          // A flipped score can break the falling order of the table, and the bound has to hold
          // even then.
          EXPECT_LE(m_bigram.LowestScore(), m_bigram.FindBigram(l, r));
          u64 bits[1];
          EXPECT_EQ(m_bigram.FollowerBits(f, bits, 1), m_bigram.LowestFollowerScore(f));
          for (u32 right : {r, r | c_nSecondListBit}) {
            const u32 bit = t_Bigram::FollowerBit(right, 1);
            // This is what lets a caller skip a lookup: a clear bit means the pair has no score of
            // its own. The default is read from the image, since the flip may have changed it.
            if (!((bits[0] >> bit) & 1)) {
              EXPECT_EQ(m_bigram.FindFollowerBigram(f, right), m_bigram.GetDefaultScore());
            }
          }
          (void)m_bigram.DecideBigramWithScoreAndRange(l, r, range, s);
        }
        // The results are not compared; the call is made so that the damaged lists are walked on
        // this path too.
        u32* ids;
        i16* scores;
        (void)m_bigram.FindAllRightGram(l, ids, scores, heap);
      }
    }
  }
}

TEST(t_bigramWriterTest, RefusesWhatTheLayoutCannotHold) {
  struct t_row {
    const char* name;
    t_bigramWriterPair pair;
    u32 leftCount;
  } rows[] = {
      {"left 0", {0, 1, 0}, 3},
      {"left past the count", {4, 1, 0}, 3},
      {"right 0", {1, 0, 0}, 3},
      {"right above 16 bits", {1, 0x20000, 0}, 3},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_bigramImageDesc d;
    // A single score and score index 0 in each row keep that side valid, so the refusal is due to
    // the pair. 0x20000 needs 18 bits.
    d.scores = {0};
    d.leftCount = r.leftCount;
    d.pairs = {r.pair};
    std::vector<u8> out;
    EXPECT_FALSE(WriteBigramImage(d, out));
  }
  t_bigramImageDesc twice;
  twice.scores = {0};
  twice.pairs = {{1, 2, 0}, {1, 2, 0}};
  std::vector<u8> out;
  EXPECT_FALSE(WriteBigramImage(twice, out));
}

TEST(t_bigramScoresTest, CountsBecomeQuantisedScores) {
  // Word 1 is followed by 2 ninety times, by 3 once and ends a run nine
  // times; 4 follows 2 once.
  std::vector<double> unigram = {0, 0.1, 0.2, 0.05, 0.01};
  // Each entry is left word, right word and count, and a right word of 0 marks the end of a run.
  // Word 1's total is 90 + 1 + 9 = 100.
  const std::vector<t_pairCount> counts = {{1, 2, 90}, {1, 3, 1}, {1, 0, 9}, {2, 4, 1}, {3, 1, 5}};
  t_bigramImageDesc d;
  t_bigramScoreStats stats;
  std::string error;
  ASSERT_TRUE(BigramDescFromCounts(counts, unigram, d, &stats, &error)) << error;
  ASSERT_EQ(d.scores.size(), c_nMaxScores);
  for (size_t i = 1; i < d.scores.size(); ++i) EXPECT_GE(d.scores[i - 1], d.scores[i]);
  EXPECT_EQ(stats.pairs, 4u);  // pairs seen once are kept, the run's end is not stored
  // Reads d by reference, so after the later call that refills d it searches the new pairs. A
  // missing pair fails the test and yields 0.
  auto scoreOf = [&](u32 l, u32 r) {
    for (const t_bigramWriterPair& p : d.pairs)
      if (p.left == l && p.right == r) return static_cast<int>(d.scores[p.scoreIndex]);
    ADD_FAILURE() << l << " " << r;
    return 0;
  };
  // The pair (1, 2): 0.75 off its count, the mass taken (0.75 x 3 of 100)
  // spread by the unigram; the run's end counts in word 1's total.
  const double expect12 = (std::log(0.2) - std::log(89.25 / 100 + 0.0225 * 0.2)) / c_dWordCostUnit;
  // The probability is 0.8925 + 0.0045 = 0.897, well above the unigram's 0.2, so the score is
  // negative and the pair saves cost. Stored scores are limited to 26 levels, hence a tolerance of
  // one step, a 25th of their range.
  EXPECT_NEAR(scoreOf(1, 2), expect12, (d.scores.front() - d.scores.back()) / 25.0);
  EXPECT_LT(scoreOf(2, 4), scoreOf(1, 2));  // a certain follower of a rare word saves most
  // For 3 after 1 the same formula gives 0.25 / 100 + 0.0225 * 0.05 = 0.003625, less than the
  // unigram's 0.05, so this score is positive.
  EXPECT_GT(scoreOf(1, 3), scoreOf(1, 2));
  // An absent pair: the back-off cost of each left word, weighted by the mass
  // it backs off with (2.25, 0.75 and 0.75).
  const double backOff = (2.25 * -std::log(0.0225) + 0.75 * -std::log(0.75) + 0.75 * -std::log(0.15)) / 3.75;
  // The masses are 2.25 / 100, 0.75 / 1 and 0.75 / 5, and their weighted mean cost is about 2.71
  // before it is divided by the unit.
  EXPECT_EQ(d.defaultScore, std::lround(backOff / c_dWordCostUnit));
  // An offset moves every score and the default alike.
  t_bigramScoreModel shifted;
  shifted.offset = -100;
  t_bigramImageDesc o;
  // The two null arguments also show that the statistics and the error text are optional.
  ASSERT_TRUE(BigramDescFromCounts(counts, unigram, o, nullptr, nullptr, shifted));
  EXPECT_EQ(o.defaultScore, d.defaultScore - 100);
  ASSERT_EQ(o.scores.size(), d.scores.size());
  // Scores are whole numbers, so rounding may move a shifted one by 1.
  for (size_t i = 0; i < d.scores.size(); ++i) EXPECT_NEAR(o.scores[i], d.scores[i] - 100, 1) << i;
  std::vector<u8> image;
  EXPECT_TRUE(WriteBigramImage(d, image));

  // A score beyond the 0.1 percentile saturates to the lowest level.
  unigram.assign(2001, 1e-3);
  // Only word 2000 is this rare. Its pair is one of 2000, or 0.05 percent, so it falls below the
  // 0.1 percentile.
  unigram[2000] = 1e-200;
  std::vector<t_pairCount> many;
  for (u32 r = 1; r < 2000; ++r) many.push_back({1, r, 1 + r % 7});
  many.push_back({2, 2000, 1});
  ASSERT_TRUE(BigramDescFromCounts(many, unigram, d, &stats));
  EXPECT_EQ(stats.saturatedLow, 1u);
  EXPECT_EQ(d.pairs.size(), many.size());
  EXPECT_EQ(scoreOf(2, 2000), d.scores.back());
  // The pair's unlimited score lies far below the lowest level. The margin of 1000 shows that this
  // one outlier did not stretch the whole scale down to itself.
  EXPECT_GT(d.scores.back(), (std::log(1e-200) - std::log(0.5)) / c_dWordCostUnit + 1000);

  // Back to five entries, so right word 9 below has no unigram. The other refused inputs are an
  // empty list and a pair with count 0.
  unigram = {0, 0.1, 0.2, 0.05, 0.01};
  EXPECT_FALSE(BigramDescFromCounts({}, unigram, d));
  EXPECT_FALSE(BigramDescFromCounts({{1, 2, 0}}, unigram, d));
  EXPECT_FALSE(BigramDescFromCounts({{1, 9, 1}}, unigram, d));
  EXPECT_FALSE(BigramDescFromCounts({{2, 0, 1}}, unigram, d));  // a run's end alone stores nothing
}

}  // namespace

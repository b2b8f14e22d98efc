/*
 * Builds small cagram images in memory, attaches them to a t_cagram and checks which lookups match
 * and which images are turned away. Desc holds the logical content, Image turns it into bytes, and
 * AttachCagram puts those bytes behind the provider before attaching them. The expected results
 * depend on the exact values in Desc, so a change there has to be carried into the lookup rows and
 * the damage rows. The damage tests spoil the same image and then check both the refusal and that
 * lookups no longer answer.
 */
#include "dict/cagram_dict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "runtime/byte_writer.h"
#include "runtime/str16.h"
#include "sys_dict_fixture.h"
#include "testsupport/cagram_writer.h"

namespace {

using namespace n_cagramLayout;

// Valid context ids run from 1 to 6, so 0 and 7 are the nearest ids outside the range.
constexpr u32 c_nContexts = 6;
constexpr u32 c_9 = KEYBOARD_9KEY;
constexpr u32 c_26 = KEYBOARD_26KEY;

// Classes and strong sets chosen so each answer rule has its row.
t_cagramImageDesc Desc() {
  t_cagramImageDesc d;
  d.contextCount = c_nContexts;
  // A row holds the first, second and third id and then the value; pairs leave the third id at 0.
  // One u16 has separate fields for the two keyboards, which is why two MakeValue results can be
  // ORed. Pair (1, 2) therefore matches level mask 1 on 9 keys through class 1, and level mask 4
  // on 26 keys through class 4.
  d.pairs = {
      {1, 2, 0, static_cast<u16>(MakeValue(c_9, 1, 1) | MakeValue(c_26, 4, 0))},  // class 1 -> {0}; 4 -> {0, 2}
      {1, 5, 0, static_cast<u16>(MakeValue(c_9, 7, 2))},                           // class 7 -> {0, 1, 2}, strong {1}
      {1, 6, 0, static_cast<u16>(MakeValue(c_9, 0, 7))},                           // class 0 matches nothing
      {3, 1, 0, static_cast<u16>(MakeValue(c_26, 2, 4))},
  };
  // The first two triples differ only in the third id and give different results, 2 and 1, for the
  // same levels, so a lookup that ignored the third id would be caught. Triple (2, 6, 6) uses the
  // highest valid id.
  d.triples = {{1, 2, 3, static_cast<u16>(MakeValue(c_9, 3, 1))}, {1, 2, 4, static_cast<u16>(MakeValue(c_9, 1, 0))},
               {2, 6, 6, static_cast<u16>(MakeValue(c_26, 5, 4))}};
  // Context 4 has distance pairs but no plain pairs, and context 1 the reverse, so a lookup that
  // reads the wrong list shows up as a false hit.
  d.distances = {{4, 1, 0, static_cast<u16>(MakeValue(c_9, 1, 1))}, {4, 3, 0, static_cast<u16>(MakeValue(c_9, 2, 2))}};
  return d;
}

std::vector<u8> Image(const t_cagramImageDesc& d = Desc()) {
  std::vector<u8> b;
  std::string error;
  // ASSERT_TRUE needs a function returning void, so a failed write is recorded here and the caller
  // still gets whatever bytes there are.
  EXPECT_TRUE(WriteCagramImage(d, b, &error)) << error;
  return b;
}

class t_cagramTest : public n_sysDictTest::t_sysDictFixture {
 protected:
  bool AttachCagram(const std::vector<u8>& bytes) {
    // Unloading first keeps an earlier image from answering lookups when the new one is refused.
    // The provider is keyed by the bare file name, while Attach takes the full path.
    m_table.UnLoadCagram();
    m_provider.SetFile("lumo_cagram.bin", bytes);
    return m_table.Attach(u"/sys/lumo_cagram.bin", u"mem_cagram_dic");
  }
  t_cagram m_table;
};

enum e_kind { e_pair, e_triple, e_distance };

TEST_F(t_cagramTest, Lookups) {
  ASSERT_TRUE(AttachCagram(Image()));
  struct t_row {
    const char* name;
    e_kind kind;
    u32 a, b, c;
    // A bit mask: 1, 2 and 4 stand for levels 0, 1 and 2, and 0x0A for levels 1 and 3.
    char levels;
    u32 keyboard;
    bool found;
    // 2 when the levels share a bit with the strong set, 1 when only the class accepts them. Pair
    // (1, 5) has class 7 and strong set 2, so levels 4 give 1 while levels 2 give 2.
    char result;
  } rows[] = {
      {"class 1 with level 1, strong set 1", e_pair, 1, 2, 0, 1, c_9, true, 2},
      {"class 1 with levels 1 and 2, strong set 1", e_pair, 1, 2, 0, 3, c_9, true, 2},
      {"class 1 with level 2", e_pair, 1, 2, 0, 2, c_9, false, 0},
      {"26 keys: class 4 with level 4, strong set empty", e_pair, 1, 2, 0, 4, c_26, true, 1},
      {"26 keys: class 4 with level 2", e_pair, 1, 2, 0, 2, c_26, false, 0},
      {"class 7, strong 2, level 2", e_pair, 1, 5, 0, 2, c_9, true, 2},
      {"class 7, strong 2, level 4", e_pair, 1, 5, 0, 4, c_9, true, 1},
      {"strong set only counts levels 0-2", e_pair, 1, 5, 0, static_cast<char>(0x0A), c_9, true, 2},
      {"class 0 matches nothing", e_pair, 1, 6, 0, 7, c_9, false, 0},
      {"other keyboard's field", e_pair, 3, 1, 0, 7, c_9, false, 0},
      {"26 keys, class 2 with level 2, strong 4", e_pair, 3, 1, 0, 2, c_26, true, 1},
      {"keyboard 2", e_pair, 1, 2, 0, 1, KEYBOARD_HALF_QWERTY, false, 0},
      {"keyboard 4", e_pair, 1, 2, 0, 1, KEYBOARD_9KEY_SP, false, 0},
      {"absent key", e_pair, 1, 3, 0, 7, c_9, false, 0},
      {"first id 0", e_pair, 0, 2, 0, 7, c_9, false, 0},
      {"first id past C", e_pair, c_nContexts + 1, 2, 0, 7, c_9, false, 0},
      {"second id past C", e_pair, 1, c_nContexts + 1, 0, 7, c_9, false, 0},
      {"second id 0x10002 does not alias 2", e_pair, 1, 0x10002, 0, 7, c_9, false, 0},
      {"triple", e_triple, 1, 2, 3, 1, c_9, true, 2},
      {"triple, other third", e_triple, 1, 2, 4, 1, c_9, true, 1},
      {"triple, absent third", e_triple, 1, 2, 5, 1, c_9, false, 0},
      {"triple of the last ids", e_triple, 2, 6, 6, 4, c_26, true, 2},
      {"triple, third past C", e_triple, 1, 2, c_nContexts + 1, 1, c_9, false, 0},
      {"triple, pair's ids", e_triple, 1, 2, 0, 1, c_9, false, 0},
      {"distance pair", e_distance, 4, 1, 0, 1, c_9, true, 2},
      {"distance pair, class 2", e_distance, 4, 3, 0, 2, c_9, true, 2},
      {"distance list is not the pair list", e_distance, 1, 2, 0, 1, c_9, false, 0},
      {"pair list is not the distance list", e_pair, 4, 1, 0, 1, c_9, false, 0},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    char result = 0;
    const EKeyboardType kb = static_cast<EKeyboardType>(r.keyboard);
    bool found = false;
    switch (r.kind) {
      case e_pair: found = m_table.FindBigram(r.a, r.b, r.levels, result, kb); break;
      case e_triple: found = m_table.FindTrigram(r.a, r.b, r.c, r.levels, result, kb); break;
      case e_distance: found = m_table.FindDisgram(r.a, r.b, r.levels, result, kb); break;
    }
    EXPECT_EQ(found, r.found);
    // The result is compared only on a hit; what a miss leaves in it is not part of the check.
    if (found) {
      EXPECT_EQ(result, r.result);
    }
  }
  EXPECT_TRUE(m_table.ValidCAID(c_nContexts));
  EXPECT_FALSE(m_table.ValidCAID(0));
  EXPECT_FALSE(m_table.ValidCAID(c_nContexts + 1));
}

TEST_F(t_cagramTest, LoadsFromTheSystemFolderAndUnloads) {
  // The folder path is a static buffer shared with other tests, so it is saved here and put back
  // on the last line. The checks between are EXPECTs for that reason: a failed ASSERT would return
  // early and leave "/sys" in place.
  u16 saved[t_DictFolderPath::c_nCapacity];
  s_strcpy16(saved, t_DictFolderPath::ms_szSysDictFolderPath);
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  m_provider.SetFile("lumo_cagram.bin", Image());
  EXPECT_TRUE(m_table.LoadCagram());
  char result = 0;
  EXPECT_TRUE(m_table.FindBigram(1, 2, 1, result, KEYBOARD_9KEY));
  EXPECT_EQ(m_table.UnLoadCagram(), 1);
  EXPECT_FALSE(m_table.FindBigram(1, 2, 1, result, KEYBOARD_9KEY));
  EXPECT_FALSE(m_table.ValidCAID(1));
  // An empty file is reported as having no block, which is a different refusal from a header that
  // is present but short.
  m_provider.SetFile("lumo_cagram.bin", {});
  EXPECT_FALSE(m_table.LoadCagram());
  EXPECT_EQ(m_table.GetRefusal(), t_cagram::e_refusedNoBlock);
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, saved);
}

TEST_F(t_cagramTest, DamagedImagesAreRefused) {
  const std::vector<u8> good = Image();
  // Context 1's pair list is the first pair list; its triple list holds 2.
  struct t_row {
    const char* name;
    // Lambdas without captures convert to this function pointer, so a row can work only on the
    // image it is handed.
    void (*damage)(std::vector<u8>&);
    t_cagram::e_refusal refusal;
  } rows[] = {
      {"shorter than the length table", [](std::vector<u8>& b) { b.resize(c_nOffIndex - 1); },
       t_cagram::e_refusedShortHeader},
      {"index past the end", [](std::vector<u8>& b) { StoreLe32(&b[c_nOffContextCount], 0x01000000); },
       t_cagram::e_refusedIndexPastEnd},
      {"pairs past the end", [](std::vector<u8>& b) { StoreLe32(&b[c_nOffPairCount], 0x01000000); },
       t_cagram::e_refusedPairsPastEnd},
      {"triples past the end", [](std::vector<u8>& b) { StoreLe32(&b[c_nOffTripleCount], 0x01000000); },
       t_cagram::e_refusedTriplesPastEnd},
      {"distance pairs end inside an entry", [](std::vector<u8>& b) { b.push_back(0); },
       t_cagram::e_refusedDistanceTail},
      {"length index 512", [](std::vector<u8>& b) { StoreLe32(&b[IndexRefOffset(1, e_listPair)], MakeRef(512, 0)); },
       t_cagram::e_refusedLengthIndex},
      {"length index 4095",
       [](std::vector<u8>& b) { StoreLe32(&b[IndexRefOffset(2, e_listTriple)], MakeRef(4095, 0)); },
       t_cagram::e_refusedLengthIndex},
      {"pair list past the pairs",
       [](std::vector<u8>& b) {
         // Context 3 owns a single pair, the last of the four, so moving its start up by one while
         // keeping its length index puts the end past the pairs.
         const u32 ref = ReadLe32(&b[IndexRefOffset(3, e_listPair)]);
         StoreLe32(&b[IndexRefOffset(3, e_listPair)], MakeRef(RefLengthIndex(ref), RefStart(ref) + 1));
       },
       t_cagram::e_refusedListPastEnd},
      {"distance list longer than the distances",
       [](std::vector<u8>& b) { StoreLe16(&b[c_nOffLengthTable + 2 * (c_nLengthCount - 1)], 3);
                                StoreLe32(&b[IndexRefOffset(4, e_listDistance)], MakeRef(c_nLengthCount - 1, 0)); },
       t_cagram::e_refusedListPastEnd},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> b = good;
    r.damage(b);
    EXPECT_FALSE(AttachCagram(b));
    EXPECT_EQ(m_table.GetRefusal(), r.refusal);
    char result = 0;
    EXPECT_FALSE(m_table.FindBigram(1, 2, 1, result, KEYBOARD_9KEY));
    EXPECT_FALSE(m_table.ValidCAID(1));
  }
  // The undamaged image must still attach after all those refusals, and the refusal code must go
  // back to e_accepted.
  EXPECT_TRUE(AttachCagram(good));
  EXPECT_EQ(m_table.GetRefusal(), t_cagram::e_accepted);
}

TEST_F(t_cagramTest, EveryProperPrefixIsRefused) {
  const std::vector<u8> good = Image();
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(AttachCagram(std::vector<u8>(good.begin(), good.begin() + n)));
    // Only the fact of a refusal is checked, because the reason changes with the place of the cut.
    // A cut between the two distance pairs leaves a whole entry, yet context 4's list still asks
    // for two.
    EXPECT_NE(m_table.GetRefusal(), t_cagram::e_accepted);
  }
}

TEST_F(t_cagramTest, EveryFlippedByteIsRefusedOrReadSafely) {
  const std::vector<u8> good = Image();
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<u8> b = good;
    b[n] ^= 0xFF;
    if (!AttachCagram(b)) {
      EXPECT_NE(m_table.GetRefusal(), t_cagram::e_accepted);
      continue;
    }
    // The answers are ignored, since a flipped value byte can rightly change them; the test is
    // that the calls return. Ids 0 to 7 take in both ends of the range, and levels 7 ask for all
    // three levels.
    char result;
    for (u32 a = 0; a <= c_nContexts + 1; ++a)
      for (u32 x = 0; x <= c_nContexts + 1; ++x)
        for (u32 kb = 0; kb < 2; ++kb) {
          (void)m_table.FindBigram(a, x, 7, result, static_cast<EKeyboardType>(kb));
          (void)m_table.FindDisgram(a, x, 7, result, static_cast<EKeyboardType>(kb));
          (void)m_table.FindTrigram(a, x, 6, 7, result, static_cast<EKeyboardType>(kb));
        }
  }
}

TEST(t_cagramWriterTest, RefusesWhatTheLayoutCannotHold) {
  std::vector<u8> out;
  t_cagramImageDesc d;
  d.contextCount = 3;
  // The second id, 4, is above the context count of 3.
  d.pairs = {{1, 4, 0, 1}};
  EXPECT_FALSE(WriteCagramImage(d, out));
  // The same key twice is refused even though the values differ.
  d.pairs = {{1, 2, 0, 1}, {1, 2, 0, 2}};
  EXPECT_FALSE(WriteCagramImage(d, out));
  // The pairs are cleared so that the triple's third id of 0 is the only thing left to refuse.
  d.pairs = {};
  d.triples = {{1, 2, 0, 1}};
  EXPECT_FALSE(WriteCagramImage(d, out));
}

}  // namespace

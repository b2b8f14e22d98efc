/*
 * Typed inputs are parsed into a network, correction arcs are added to it, and the result is read
 * back from the nodes. The cache tests call the correction builder directly on a parsed network,
 * with a model image whose cache holds one proposal for the input. The last test instead lends the
 * correction passes to the network, so that a parse runs them itself using touch coordinates.
 * Model singletons are destroyed and reloaded whenever a test changes the images.
 */
#include "decode/correct_py_network_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/input_adjuster.h"
#include "decode/network_correction.h"
#include "decode/position_correct.h"
#include "decode/usr_correct.h"
#include "testsupport/input_adjuster_writer.h"
#include "testsupport/position_correct_writer.h"
#include "testsupport/temp_dir.h"
#include "tests/decode/py_network_fixture.h"

namespace {

using namespace n_pyNetworkTest;
using namespace n_corLayout;

// The correction position counts from the start of the input, as does the syllable start, so it is
// inside when it lies in [pos, pos + len). A deletion may also sit at the very end, because its
// extra typed unit extends the syllable: 3 letters become 4. A transposition needs its second
// letter inside too, so position 2 of 3 fails. The adjusted length must be 1 to 7, and 60 + 5
// passes the limit of 64 positions.
TEST(ReplaceCorrectMatchLength, AdjustsToTheTypedUnits) {
  struct Row {
    const char* name;
    e_adjustType type;
    int at;   // the correction's position
    int pos;  // the syllable's start
    short len;
    bool ok;
    short want;
  } rows[] = {
      {"substitution inside", ADJUST_SUB, 2, 0, 3, true, 3},
      {"correction before the syllable", ADJUST_SUB, 1, 2, 3, false, 3},
      {"correction past the syllable", ADJUST_SUB, 5, 0, 3, false, 3},
      {"insertion shortens", ADJUST_INS, 1, 0, 2, true, 1},
      {"insertion of the only letter", ADJUST_INS, 0, 0, 1, false, 0},
      {"deletion lengthens", ADJUST_DEL, 2, 2, 3, true, 4},
      {"deletion just past the syllable is inside", ADJUST_DEL, 3, 0, 3, true, 4},
      {"transposition at the last letter", ADJUST_TRA, 2, 0, 3, false, 3},
      {"transposition inside", ADJUST_TRA, 1, 0, 3, true, 3},
      {"seven letters", ADJUST_DEL, 0, 0, 6, true, 7},
      {"eight letters", ADJUST_DEL, 0, 0, 7, false, 8},
      {"past 64 positions", ADJUST_SUB, 63, 60, 5, false, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    short len = r.len;
    const t_KeyCorrectInfo info = t_KeyCorrectInfo::Make('x', r.type, static_cast<unsigned>(r.at), 0, false);
    EXPECT_EQ(t_CorrectPyNetworkAPI::ReplaceCorrectMatchLength(info, r.pos, len), r.ok);
    // The length is changed in place, even by some refused calls: the only letter's insertion
    // leaves 0 and the eight-letter row leaves 8. A caller must not go on using it after false.
    EXPECT_EQ(len, r.want);
  }
}

class CorrectBuilders : public t_pyNetworkFixture {
 protected:
  CorrectBuilders() {
    const std::u16string usr = m_usr.Path16("");
    (void)s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, usr.c_str());
  }
  // The singletons outlive a test unless destroyed, and a model loaded here would otherwise serve
  // the next one. They go first, while the user folder path is still set.
  ~CorrectBuilders() override {
    t_InputAdjuster::DestroyInstance();
    t_PositionCorrect::DestroyInstance();
    t_UsrCorrect::DestroyInstance();
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
  }
  // The old instance is dropped first so that GetInstance reads the new image. A failed ASSERT
  // returns from this helper alone; the calling test carries on.
  void LoadModel(const std::vector<t_corCacheEntry>& cache) {
    t_corImageDesc d;
    d.blocks[COR_BLOCK_TRIGRAM] = TrigramBitmap({"nihaonihao"});
    d.blocks[COR_BLOCK_IDS] = TripleTable(30);
    d.blocks[COR_BLOCK_X] = TripleTable(30);
    d.blocks[COR_BLOCK_CACHE26] = Cache26(cache);
    t_InputAdjuster::DestroyInstance();
    ASSERT_TRUE(m_provider.SetFile("lumo_cor.bin", WriteCorImage(d)));
    ASSERT_NE(t_InputAdjuster::GetInstance(), nullptr);
  }
  // The correction arcs out of the network, "start-end:text/letters".
  std::vector<std::string> CorrectArcs(u32 bits) const {
    std::vector<std::string> r;
    const t_node* nodes = m_net.GetNodes();
    for (int i = 0; nodes && i <= m_net.GetNodeCount(); ++i) {
      for (auto pos = nodes[i].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
        // Arcs with ids above the pinyin range are left out of the listing.
        if (!a->Has(bits) || a->pyIdFirst > static_cast<i16>(c_nMaxPinyinId)) continue;
        r.push_back(std::to_string(a->start) + "-" + std::to_string(a->end) + ":" + Narrow(a->text) + "/" +
                    std::to_string(a->letterCount));
      }
    }
    // Sorted, so comparisons don't depend on the order in which arcs were linked to their nodes.
    std::sort(r.begin(), r.end());
    return r;
  }
  bool Has(const std::vector<std::string>& v, const std::string& s) const {
    return std::find(v.begin(), v.end(), s) != v.end();
  }

  t_tempDir m_usr{"vd_correct_builders"};
};


// Cache proposals are deterministic: each row's typed input has one.
TEST_F(CorrectBuilders, CorrectionsBecomeArcsOverTheTypedUnits) {
  struct Row {
    const char* name;
    t_corCacheEntry cache;
    std::string arc;  // start-end:text/letters
    int arcPos;
  } rows[] = {
      {"substitution", {"nihap", ADJUST_SUB, 4, 'o'}, "2-5:hap/3", 2},
      {"insertion shortens the letter count", {"nhao", ADJUST_INS, 1, 'i'}, "0-1:n/1", 1},
      {"deletion lengthens it", {"niihao", ADJUST_DEL, 2, 0}, "0-3:nii/3", 2},
      {"transposition", {"nihoa", ADJUST_TRA, 3, 0}, "2-5:hoa/3", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    LoadModel({r.cache});
    t_parameters::GetInstance()->Set26KeyCorrect(true);
    const std::u16string input(r.cache.input.begin(), r.cache.input.end());
    SetInput(input);
    ASSERT_EQ(Parse(), 1);
    // The parse by itself adds no correction arcs, so what is found below comes from
    // CreatePyNetwork.
    EXPECT_TRUE(CorrectArcs(ARC_KEY_CORRECT).empty());
    t_CorrectPyNetworkAPI api(&m_net.GetHeap(), m_net.GetNodes(), m_net.GetNodeCount());
    api.SetKeyMap(&m_keys);
    EXPECT_EQ(api.CreatePyNetwork(0, static_cast<int>(input.size()), 0, true), 1);
    const std::vector<std::string> arcs = CorrectArcs(ARC_KEY_CORRECT);
    // The arc spans and shows what was typed, not the corrected spelling: "nhao" with 'i' inserted
    // at 1 gives "ni" as an arc over the single unit "n", and "niihao" without its third letter
    // gives "ni" over "nii".
    EXPECT_TRUE(Has(arcs, r.arc)) << ::testing::PrintToString(arcs);
    // The cache is the source of all corrections here, so the two listings must be identical.
    EXPECT_EQ(arcs, CorrectArcs(ARC_CORRECT_CACHED));
    // The arc position of the correction inside the syllable.
    const int start = std::stoi(r.arc);
    const t_node* nodes = m_net.GetNodes();
    bool found = false;
    for (auto pos = nodes[start].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
      if (!a->Has(ARC_KEY_CORRECT) || std::to_string(a->start) + "-" + std::to_string(a->end) + ":" + Narrow(a->text) +
                                              "/" + std::to_string(a->letterCount) != r.arc)
        continue;
      found = true;
      EXPECT_EQ(a->keyCorrect.Type(), r.cache.type);
      EXPECT_EQ(a->keyCorrect.Pos(), r.cache.pos);
      // ArcPos is relative to the arc's start, Pos to the input: in "nihap" the correction at 4
      // lies in the arc starting at 2, which gives 4 - 2 = 2.
      EXPECT_EQ(a->keyCorrect.ArcPos(), r.arcPos);
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(CorrectBuilders, NothingWithoutTheModelOrOutsideTheNetwork) {
  t_parameters::GetInstance()->Set26KeyCorrect(true);
  SetInput(u"nihap");
  ASSERT_EQ(Parse(), 1);
  t_InputAdjuster::DestroyInstance();
  (void)m_provider.SetFile("lumo_cor.bin", {});
  t_CorrectPyNetworkAPI api(&m_net.GetHeap(), m_net.GetNodes(), m_net.GetNodeCount());
  api.SetKeyMap(&m_keys);
  EXPECT_EQ(api.CreatePyNetwork(0, 5, 0, true), 0);
  // This is the proposal that yields an arc in the substitution row above, so the zeros that
  // follow come from the arguments and not from a lack of corrections.
  LoadModel({{"nihap", ADJUST_SUB, 4, 'o'}});
  EXPECT_EQ(api.CreatePyNetwork(0, 5, 1, true), 0);  // past the last node
  EXPECT_EQ(api.CreatePyNetwork(3, 3, 0, true), 0);
  EXPECT_EQ(api.CreatePyNetwork(-1, 5, 0, true), 0);
  EXPECT_TRUE(CorrectArcs(ARC_KEY_CORRECT).empty());
}

// Through the network with the passes lent: a touch on the left edge of 'd'
// that meant 's' reads "shi" where the typed letters read nothing whole.
TEST_F(CorrectBuilders, ANeighbouringKeyReadsTheSyllable) {
  LoadModel({});
  t_posImageDesc d;
  // A single cell, for 'd' touched left of its centre, offers 's'. The other two letters have no
  // alternative, and with an empty cache no cached proposal can produce the arc.
  d.blocks[n_posLayout::POS_BLOCK_CELLS] = PosCellBlock({{'d', -4, 0, 's', 400}});
  ASSERT_TRUE(m_provider.SetFile("lumo_pos.bin", WritePosImage(d)));
  t_networkCorrectionPasses passes(&m_keys);
  m_net.SetCorrection(&passes);
  t_parameters& p = *t_parameters::GetInstance();
  p.Set26KeyCorrect(true);
  p.Set26PosionCorrect(true);
  SetInput(u"dhi");
  const i16 xs[3] = {-45, 0, 0}, ys[3] = {0, 0, 0};
  ASSERT_EQ(p.GetCompInfoNonConst().SetCoordinate(0, 3, xs, ys), 1);
  ASSERT_EQ(Parse(), 1);
  EXPECT_TRUE(passes.IsPosCorrectThisParse());
  const t_arcPy* a = FindArc(0, 3, Py("shi"));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->Has(ARC_WEAK_KEY));
  EXPECT_EQ(a->kept, 1);
  // The id is that of "shi", but text and key keep the typed 'd', as for any position arc the
  // search has kept.
  EXPECT_EQ(Narrow(a->text), "dhi");
  EXPECT_EQ(a->keyCorrect.Key(), 'd');
  EXPECT_EQ(a->keyCorrect.Pos(), 0);
  EXPECT_TRUE(p.Is26PosionCorrect());
  // Touched at the centre the key has no alternative: no such arc.
  const i16 centre[3] = {0, 0, 0};
  // Same input with the touch moved to the centre: the pass does not run and the arc of the
  // previous parse is gone, which ties the correction to the coordinates.
  ASSERT_EQ(p.GetCompInfoNonConst().SetCoordinate(0, 3, centre, ys), 1);
  ASSERT_EQ(Parse(), 1);
  EXPECT_FALSE(passes.IsPosCorrectThisParse());
  EXPECT_EQ(FindArc(0, 3, Py("shi")), nullptr);
  // The passes object is local to the test while m_net belongs to the fixture and lives longer, so
  // the network has to give up the pointer first.
  m_net.SetCorrection(nullptr);
}

}  // namespace

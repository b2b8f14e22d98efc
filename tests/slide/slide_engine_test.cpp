// The slide engine facade: switching on, the segment flow, filters, and a
// whole gesture end to end with a fixture language model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/mono_clock.h"
#include "slide/slide_cached_result.h"
#include "slide/slide_path.h"
#include "slide_fixture.h"
#include "testsupport/slide_stages.h"
#include "testsupport/temp_dir.h"

using namespace n_slideFixture;

namespace {

class SlideEngine : public t_slideTest {
 protected:
  void SetUp() override {
    t_slideTest::SetUp();
    QwertyCentres(m_centres);
    m_pEngine = t_slideEngine::Instance();
    ASSERT_NE(m_pEngine, nullptr);
    ASSERT_EQ(m_pEngine->Init(e_slideKey26, m_centres), 1);
    // Likely syllables of the gestures below.
    model.unigrams = {{Syl("ni"), 20}, {Syl("hao"), 30}, {Syl("ma"), 25}};
    model.bigrams = {{{Syl("ni"), Syl("hao")}, 5}};
  }
  // One whole gesture through the letters' centres; the clock moves 8 ms a point.
  void Slide(const char* letters, bool lift = true) {
    const std::vector<t_hostPoint> points = GestureThrough(letters, m_centres, 8.0f);
    for (size_t i = 0; i < points.size(); ++i) {
      e_SlideAddPointState s = i == 0 ? e_slidePointFirst : e_slidePointMove;
      if (lift && i + 1 == points.size()) s = e_slidePointLast;
      m_pEngine->AddPointWithState(points[i].x, points[i].y, s);
      m_clock.Advance(8000);
    }
    m_nLastPoints = static_cast<u32>(points.size());
  }
  static std::string Ids(const t_slideResPath& p) {
    std::string s;
    for (int i = 0; i < p.syllableCount; ++i) s += std::string(i ? " " : "") + g_szPinyinSyllable[p.pyIds[i]];
    return s;
  }
  static t_SlideFilterSyllableInfo Filter(u32 seg, short id, u32 points) {
    t_SlideFilterSyllableInfo f;
    f.segment = seg;
    f.pyId = static_cast<u16>(id);
    f.kind = SLIDE_FILTER_CHOSEN;
    f.pointCount = points;
    return f;
  }

  t_fakeMonoClock m_clock{i64{1} << 33};
  t_monoClockScope m_clockScope{m_clock};
  int m_centres[26][2] = {};
  t_slideEngine* m_pEngine = nullptr;
  u32 m_nLastPoints = 0;
};

TEST_F(SlideEngine, NihaoEndToEndWithFilterAndASecondSegment) {
  Slide("nihao");
  ASSERT_EQ(m_pEngine->GetSegmentNum(), 1);
  int count = 0;
  const t_slideResPath* paths = m_pEngine->GetPathsWithFilter(0, count, 0, nullptr);
  ASSERT_NE(paths, nullptr);
  ASSERT_GT(count, 0);
  EXPECT_EQ(Ids(paths[0]), "ni hao");
  EXPECT_EQ(paths[0].letterCount, 5);
  EXPECT_EQ(paths[0].score, 0);  // the best path is not punished
  for (int i = 1; i < count; ++i) EXPECT_GE(paths[i].score, 0) << i;
  // Letter points are slide point numbers of the segment, counted from 1,
  // in order, the last one at most the segment's point count.
  for (int i = 0; i < paths[0].letterCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(paths[0].letterPoints[i], 1u);
    EXPECT_LE(paths[0].letterPoints[i], m_nLastPoints);
    if (i) {
      EXPECT_GE(paths[0].letterPoints[i], paths[0].letterPoints[i - 1]);
    }
  }

  // The user fixes ni: the paths that begin with it are left, without it.
  const t_SlideFilterSyllableInfo ni = Filter(0, Syl("ni"), m_nLastPoints);
  paths = m_pEngine->GetPathsWithFilter(0, count, 1, &ni);
  ASSERT_GT(count, 0);
  EXPECT_EQ(Ids(paths[0]), "hao");
  EXPECT_EQ(paths[0].letterCount, 5);  // letters still count from the segment's first
  for (int i = 0; i < count; ++i) EXPECT_NE(Ids(paths[i]), "") << i;
  // A filter no path fits leaves none.
  const t_SlideFilterSyllableInfo ma = Filter(0, Syl("ma"), m_nLastPoints);
  EXPECT_NE(m_pEngine->GetPathsWithFilter(0, count, 1, &ma), nullptr);
  EXPECT_EQ(count, 0);

  // A second gesture opens segment 1; segment 0 keeps its paths.
  Slide("ma");
  EXPECT_EQ(m_pEngine->GetSegmentNum(), 2);
  paths = m_pEngine->GetPathsWithFilter(1, count, 0, nullptr);
  ASSERT_GT(count, 0);
  EXPECT_EQ(Ids(paths[0]), "ma");
  paths = m_pEngine->GetPathsWithFilter(0, count, 0, nullptr);
  ASSERT_GT(count, 0);
  EXPECT_EQ(Ids(paths[0]), "ni hao");
}

TEST_F(SlideEngine, SegmentsOutOfRangeAndDeletion) {
  int count = -1;
  for (int seg : {-1, 8, 100}) {
    SCOPED_TRACE(seg);
    EXPECT_EQ(m_pEngine->GetPathsWithFilter(seg, count, 0, nullptr), nullptr);
    EXPECT_EQ(count, 0);
  }
  m_pEngine->DeleteLastSlideSegment();  // no segment: nothing happens
  EXPECT_EQ(m_pEngine->GetSegmentNum(), 0);
  // Only a first point opens a segment.
  m_pEngine->AddPointWithState(100, 100, e_slidePointMove);
  EXPECT_EQ(m_pEngine->GetSegmentNum(), 0);
  Slide("ni");
  Slide("hao", false);  // the finger is still down on the second
  EXPECT_EQ(m_pEngine->GetSegmentNum(), 2);
  // An older segment is never recalculated.
  int calcs0 = m_pEngine->CalculationCount();
  EXPECT_NE(m_pEngine->GetPathsWithFilter(0, count, 0, nullptr), nullptr);
  EXPECT_EQ(m_pEngine->CalculationCount(), calcs0);
  m_pEngine->DeleteLastSlideSegment();
  EXPECT_EQ(m_pEngine->GetSegmentNum(), 1);
  // Interrupted: the newest segment is not recalculated, its paths stay.
  const int calcs = m_pEngine->CalculationCount();
  EXPECT_NE(m_pEngine->GetPathsWithFilter(0, count, 0, nullptr), nullptr);
  EXPECT_GT(count, 0);
  EXPECT_EQ(m_pEngine->CalculationCount(), calcs);
  m_pEngine->Reset();
  EXPECT_EQ(m_pEngine->GetSegmentNum(), 0);
  EXPECT_EQ(m_pEngine->GetENWordCount(0), 0);
  EXPECT_EQ(m_pEngine->GetENWordOffset(8, 0), 0xFFFFFFFFu);
  EXPECT_EQ(m_pEngine->GetENWordPunish(9, 0), 0);
}

TEST_F(SlideEngine, TrialResultsWhileTheFingerMovesLeaveTheGestureAsItWas) {
  const std::vector<t_hostPoint> points = GestureThrough("nihao", m_centres, 8.0f);
  std::vector<std::string> withTrial, without;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < points.size(); ++i) {
      const e_SlideAddPointState s =
          i == 0 ? e_slidePointFirst : i + 1 == points.size() ? e_slidePointLast : e_slidePointMove;
      m_pEngine->AddPointWithState(points[i].x, points[i].y, s);
      m_clock.Advance(8000);
      if (pass == 0 && i == points.size() / 2) {
        int count = 0;
        // The first request of a segment always calculates.
        const int before = m_pEngine->CalculationCount();
        EXPECT_NE(m_pEngine->GetPathsWithFilter(0, count, 0, nullptr), nullptr);
        EXPECT_EQ(m_pEngine->CalculationCount(), before + 1);
      }
    }
    int count = 0;
    const int seg = m_pEngine->GetSegmentNum() - 1;
    const t_slideResPath* paths = m_pEngine->GetPathsWithFilter(seg, count, 0, nullptr);
    std::vector<std::string>& out = pass == 0 ? withTrial : without;
    for (int i = 0; i < count; ++i) out.push_back(Ids(paths[i]) + "/" + std::to_string(paths[i].score));
  }
  EXPECT_FALSE(without.empty());
  EXPECT_EQ(withTrial, without);
}

TEST_F(SlideEngine, CentresOutsideTheStandardRangeAreRefused) {
  const i32 gate = t_slideConst::Instance()->m_nKeyGate;
  const i32 dis = t_slideConst::Instance()->m_aKeyDis[0][1];
  // Keys squeezed so that one converted x lands beyond 4096.
  int bad[26][2];
  std::memcpy(bad, m_centres, sizeof bad);
  bad[0][0] = 1000000;
  EXPECT_FALSE(m_pEngine->InstallKeyCenter(e_slideKey26, bad));
  EXPECT_EQ(t_slideConst::Instance()->m_nKeyGate, gate);
  EXPECT_EQ(t_slideConst::Instance()->m_aKeyDis[0][1], dis);
  EXPECT_EQ(t_slideConst::Instance()->m_nKeyboardKind, e_slideKey26);
  // Nine keys: only the first nine slots are read; the rest may hold -1.
  int nine[26][2];
  for (int i = 0; i < 26; ++i) nine[i][0] = nine[i][1] = -1;
  for (int k = 0; k < 9; ++k) {
    nine[k][0] = 100 + 200 * (k % 3);
    nine[k][1] = 100 + 150 * (k / 3);
  }
  EXPECT_TRUE(m_pEngine->InstallKeyCenter(e_slideKey9, nine));
  EXPECT_EQ(t_slideConst::Instance()->m_nKeyGate, t_slideConst::sc_nKeyGate9);
  // Letters of one key are 0 apart; a and d are one key (200 host units) apart.
  EXPECT_EQ(t_slideConst::Instance()->m_aKeyDis[0][2], 0);
  EXPECT_GT(t_slideConst::Instance()->m_aKeyDis[0][3], 0);
  EXPECT_EQ(t_slideConst::Instance()->m_aKeyDis[0][3], t_slideConst::Instance()->m_aKeyDis[3][0]);
  // a sits on key '2' (slot 1) and g on key '4' (slot 3), as the key nodes name them.
  t_coordTransfer transfer;
  ASSERT_TRUE(transfer.Init(e_slideKey9, nine));
  int conv[26][2];
  transfer.TransferKeyCenter2Stardard(nine, conv);
  const t_screenCoord two = {conv[1][0], conv[1][1]}, four = {conv[3][0], conv[3][1]};
  EXPECT_EQ(t_slideConst::Instance()->m_aKeyDis[0]['g' - 'a'], t_slideConst::CalDistance(&two, &four));
}

TEST_F(SlideEngine, KeyDistanceMatrixIsInKeyDistanceUnits) {
  const t_slideConst* c = t_slideConst::Instance();
  // Converted QWERTY centres: neighbours of a row are one key apart, and the
  // matrix holds that in key-distance units (1024 coordinate units each).
  const i32 qw = c->m_aKeyDis['q' - 'a']['w' - 'a'];
  const i32 qe = c->m_aKeyDis['q' - 'a']['e' - 'a'];
  EXPECT_GT(qw, 0);
  EXPECT_LT(qw, 4096);
  EXPECT_NEAR(qe, 2 * qw, 1);
  EXPECT_EQ(c->m_aKeyDis['a' - 'a']['a' - 'a'], 0);
  for (int i = 0; i < 26; ++i)
    for (int j = 0; j < 26; ++j) EXPECT_EQ(c->m_aKeyDis[i][j], c->m_aKeyDis[j][i]);
}

TEST_F(SlideEngine, StopFlagDropsTheRestOfTheGesture) {
  const std::vector<t_hostPoint> points = GestureThrough("nihao", m_centres, 8.0f);
  m_pEngine->AddPointWithState(points[0].x, points[0].y, e_slidePointFirst);
  t_slideConst::Instance()->m_bStop = 1;
  const int calcs = m_pEngine->CalculationCount();
  for (size_t i = 1; i < points.size(); ++i)
    m_pEngine->AddPointWithState(points[i].x, points[i].y, i + 1 == points.size() ? e_slidePointLast : e_slidePointMove);
  EXPECT_EQ(m_pEngine->CalculationCount(), calcs);
  // The next first point clears it.
  Slide("ni");
  EXPECT_EQ(t_slideConst::Instance()->m_bStop, 0);
  EXPECT_GT(m_pEngine->CalculationCount(), 0);
}

TEST_F(SlideEngine, ReleaseBuildWritesNoTrace) {
  t_tempDir dir("slide_trace");
  ASSERT_TRUE(dir.IsValid());
  ASSERT_TRUE(t_slideEngine::SetTraceFolder(dir.Folder().c_str()));
  ASSERT_EQ(m_pEngine->Init(e_slideKey26, m_centres), 1);
  Slide("nihao");
  m_pEngine->RecordSlideTrace();
#ifdef VORDAIME_SLIDE_TRACE
  EXPECT_TRUE(dir.Exists("trackRecord.txt"));
#else
  EXPECT_FALSE(dir.Exists("trackRecord.txt"));
  EXPECT_EQ(m_pEngine->Trace().Count(), 0);
#endif
  EXPECT_TRUE(t_slideEngine::SetTraceFolder(nullptr));
  // A folder whose trace path does not fit 100 bytes is refused.
  EXPECT_FALSE(t_slideEngine::SetTraceFolder(std::string(90, 'd').c_str()));
  EXPECT_TRUE(t_slideEngine::SetTraceFolder(nullptr));
}

TEST_F(SlideEngine, RegistersWithTheNetworksSeam) {
  RegisterSlideEngine();
  SetSlideEngineFactory(nullptr, nullptr);
  SUCCEED();
}

}  // namespace

/*
 * Runs touch points through the smoother, the detector and the processor, and makes the key
 * centres and gestures to feed them. A run needs a successful Install, then Begin, AddPoint for
 * each point and Finish. Smoothed points go to the detector, whose results TakeResults hands to
 * the processor for key nodes. The stages are built on one shared t_slideConst, which also
 * receives the keyboard kind, the key gate and the last point.
 */
#include "testsupport/slide_stages.h"

#include <cmath>

#include "slide/slide_path.h"

// Rows are in keyboard order but out is indexed by letter: s is the second key of the middle row,
// so out[18] becomes 200, 225.
void QwertyCentres(int (&out)[26][2]) {
  static const char* const c_rows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const int c_rowStart[3] = {50, 100, 200};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; c_rows[r][i]; ++i) {
      const int letter = c_rows[r][i] - 'a';
      out[letter][0] = c_rowStart[r] + 100 * i;
      out[letter][1] = 75 + 150 * r;
    }
  }
}

std::vector<t_hostPoint> GestureThrough(const char* letters, const int (&centres)[26][2], float step) {
  // Integer differences and a division before every addition: nothing here
  // can be fused into a multiply-add, so the points are the same on every target.
  std::vector<t_hostPoint> points;
  int px = 0, py = 0;
  for (int i = 0; letters[i]; ++i) {
    const int k = letters[i] - 'a';
    const int nx = centres[k][0], ny = centres[k][1];
    if (i > 0) {
      const int dx = nx - px, dy = ny - py;
      // n is the whole number of steps in the line, and the loop adds only the inner points. From
      // q (50, 75) to e (250, 75) with step 50, n is 4: x runs 100, 150, 200, and the centre 250
      // is added below. A repeated letter gives n = 0 and just its centre again. step must be
      // above zero.
      const int n = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) / step);
      for (int j = 1; j < n; ++j) {
        points.push_back({static_cast<float>(px) + static_cast<float>(dx * j) / static_cast<float>(n),
                          static_cast<float>(py) + static_cast<float>(dy * j) / static_cast<float>(n)});
      }
    }
    points.push_back({static_cast<float>(nx), static_cast<float>(ny)});
    px = nx;
    py = ny;
  }
  return points;
}

// The pointer stays in owner and is used by later calls, so the object behind it must outlive the
// run.
t_slideStageRun::t_slideStageRun(t_slideConst* c)
    : owner(c),
      smoother(c),
      detector(c),
      processor(c),
      m_smoBuf(sc_nSmoothRoom),
      m_resBuf(sc_nResultRoom),
      m_nodeBuf(sc_nNodeRoom) {
  detector.init();
}

bool t_slideStageRun::Install(e_SlideInputType kind, const int (&hostCentres)[26][2]) {
  owner->m_nKeyboardKind = kind;
  t_slidePath::FillKeyDisTables();
  if (!smoother.Init(kind, hostCentres)) return false;
  int converted[26][2];
  smoother.TransferKeyCenter2Stardard(hostCentres, converted);
  // All centres are checked before any is stored, so a refusal leaves standardCentres and the
  // processor's centres as they were.
  for (const auto& c : converted) {
    if (c[0] < 0 || c[0] > 4096 || c[1] < 0 || c[1] > 4096) return false;
  }
  for (int i = 0; i < 26; ++i) {
    standardCentres[i][0] = converted[i][0];
    standardCentres[i][1] = converted[i][1];
  }
  (void)processor.SetKeyCenter(converted);
  owner->m_nKeyGate = kind == e_slideKey9 ? t_slideConst::sc_nKeyGate9 : t_slideConst::sc_nKeyGate26;
  return true;
}

// Clears what the last gesture left, but not the installed centres or the key gate, so one Install
// serves many gestures.
void t_slideStageRun::Begin() {
  smoother.reset();
  detector.reset();
  processor.reset();
  smoothed.clear();
  results.clear();
  nodes.clear();
  effectCount = 0;
}

void t_slideStageRun::TakeResults() {
  int count = 0;
  if (!detector.GetStoredRes(m_resBuf.data(), sc_nResultRoom, count)) return;
  for (int i = 0; i < count; ++i) {
    if (record) results.push_back(m_resBuf[static_cast<size_t>(i)]);
    // Nodes are fetched after every single result because m_nodeBuf is overwritten each time. The
    // processor is fed even when record is off; only the copies are skipped.
    processor.AddCoord(m_resBuf[static_cast<size_t>(i)]);
    int n = 0;
    processor.GetKeyNodes(m_nodeBuf.data(), sc_nNodeRoom, n);
    if (record) nodes.insert(nodes.end(), m_nodeBuf.begin(), m_nodeBuf.begin() + n);
  }
}

// One host point may give no smoothed point or several, and each passes through the later stages
// before the next one.
void t_slideStageRun::AddPoint(float x, float y) {
  if (!smoother.AddPoint(x, y)) return;
  int count = 0;
  smoother.GetSmoCoords(m_smoBuf.data(), sc_nSmoothRoom, count);
  for (int i = 0; i < count; ++i) {
    const t_screenCoord& p = m_smoBuf[static_cast<size_t>(i)];
    if (record) smoothed.push_back(p);
    owner->m_lastPoint = p;
    processor.SetEffectKeys(p, effectKeys, 26, effectCount);
    (void)detector.AddPoint(&p);
    TakeResults();
  }
}

void t_slideStageRun::Finish() {
  // The order matters: the detector's remaining results must reach the processor before it is
  // asked for its last nodes.
  detector.ProposeLeft();
  TakeResults();
  int n = 0;
  processor.GetLastKeyNotes(m_nodeBuf.data(), sc_nNodeRoom, n);
  if (record) nodes.insert(nodes.end(), m_nodeBuf.begin(), m_nodeBuf.begin() + n);
}

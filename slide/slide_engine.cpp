/*
 * Turns finger points into scored syllable paths. A host point passes the smoother, the smoothed
 * points pass the detector, and the detector's results become key nodes that are offered to the
 * path processor. A calculation flushes what the pipeline still holds and stores the results;
 * while the finger is moving, the state it changed is then put back. The stages share the layout,
 * the last point, the stop flag and the first-key flags through the slide constants. Init has to
 * switch the engine on before centres, points or path requests have any effect.
 */
#include "slide/slide_engine.h"

#include <cstring>
#include <new>

#include "runtime/core_log.h"
#include "runtime/mono_clock.h"
#include "slide/py_tree_in_hash_map.h"
#include "slide/qp_status_transfer_table.h"
#include "slide/slide_cached_result.h"
#include "slide/slide_language_model.h"
#include "slide/slide_path.h"

t_slideEngine* t_slideEngine::ms_pInstance = nullptr;

namespace {
// Lives outside the engine, so a folder named before the engine exists is still there when Init
// passes it on.
char g_szTraceFolder[t_slideTrace::sc_nMaxPath] = {};
bool g_bTraceFolderFits = true;
}  // namespace

t_slideEngine::t_slideEngine(t_slideConst* c)
    : m_pConst(c),
      m_coords(c),
      m_paths(c),
      m_smoother(c),
      m_detector(c),
      m_backupDetector(c),
      m_backupCoords(c) {
  for (t_gdDetectRes& r : m_aResults) r = {-1, -1, 0, c_fSlideNoAngle, c_fSlideNoAngle};
  for (t_coordProcessRes& n : m_aNodes) {
    std::memset(&n, 0, sizeof n);
    // Zero would name a turn at (0, 0), which lies inside the accepted coordinate range of 0 to
    // 4096; -1 does not.
    n.m_nTurnX = n.m_nTurnY = -1;
  }
}

// A failed attempt leaves ms_pInstance null, so the next call tries again. A new engine stays
// disabled until Init succeeds.
t_slideEngine* t_slideEngine::Instance() {
  if (!ms_pInstance) {
    t_slideConst* c = t_slideConst::Instance();
    if (!c) return nullptr;
    ms_pInstance = new (std::nothrow) t_slideEngine(c);
  }
  return ms_pInstance;
}

// The engine goes first because it and its members were built on a plain pointer to the constants.
// Pointers obtained from Instance dangle afterwards.
void t_slideEngine::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
  t_slideConst::DestroyInstance();
  t_pyTreeInHashMap::DestroyIns();
}

// A folder the probe refuses, or a null one, leaves the stored name empty, and a living engine
// then receives that empty name too.
bool t_slideEngine::SetTraceFolder(const char* folder) {
  g_szTraceFolder[0] = 0;
  t_slideTrace probe;
  g_bTraceFolderFits = probe.SetFolder(folder);
  if (g_bTraceFolderFits && folder) {
    // The last byte of the buffer is not written anywhere, so its static zero ends even the
    // longest name.
    std::strncpy(g_szTraceFolder, folder, sizeof g_szTraceFolder - 1);
  }
  if (ms_pInstance) (void)ms_pInstance->m_trace.SetFolder(g_szTraceFolder);
  return g_bTraceFolderFits;
}

// The answer tells whether the tables and the pipeline stages are ready, not whether the centres
// were accepted.
int t_slideEngine::Init(e_SlideInputType kind, const int (&centres)[26][2]) {
  // Nothing holds the trace file open between writes, so there is none to close.
  m_detector.init();
  // The path processor is initialised just once and keeps its readiness over later Init calls,
  // while the detector is initialised each time.
  if (!m_paths.IsReady()) (void)m_paths.init();
  const t_qpStatusTransferTable* table = t_qpStatusTransferTable::Instance();
  const t_pyTreeInHashMap* hash = t_pyTreeInHashMap::Instance();
  if (!table || !table->IsInited() || !hash || !m_pConst->IsReady() || !m_paths.IsReady() || !m_coords.IsValid() ||
      !m_smoother.IsValid() || !m_detector.IsValid()) {
    t_newLog::RecordLog(LOG_ERROR, 6, __FILE__, __func__, __LINE__,
                        "t_qpStatusTransferTable init failed. maybe \"prefix_table.bin\" do not exist.");
    m_bEnabled = 0;
    return 0;
  }
  // Has to be set before the next two calls, since InstallKeyCenter and Reset both return at once
  // while the engine is off.
  m_bEnabled = 1;
  (void)InstallKeyCenter(kind, centres);
  Reset();
  (void)m_trace.SetFolder(g_szTraceFolder);
  return 1;
}

// The cast reads 26 rows on either layout, so a nine-key caller must supply a full table too.
void t_slideEngine::SetKeyCenter(e_SlideInputType kind, int (*centres)[2]) {
  if (!centres) return;
  (void)InstallKeyCenter(kind, *reinterpret_cast<const int(*)[26][2]>(centres));
}

bool t_slideEngine::InstallKeyCenter(e_SlideInputType kind, const int (&centres)[26][2]) {
  if (!m_bEnabled) return false;
  t_slidePath::FillKeyDisTables();
  std::memcpy(m_aRawCentres, centres, sizeof m_aRawCentres);
  // Converted with a transfer of its own first, so that refused centres
  // leave the kind, the transfer, the centres, the gate and the matrix alone.
  t_coordTransfer transfer;
  if (!transfer.Init(kind, centres)) return false;
  int converted[26][2];
  transfer.TransferKeyCenter2Stardard(centres, converted);
  // The nine-key layout has 9 keys: slots 9 to 25 are not read.
  const int keys = kind == e_slideKey9 ? 9 : 26;
  // Both ends are inclusive: a converted 4096 is accepted, 4097 or -1 refuses the whole set.
  for (int i = 0; i < keys; ++i)
    if (converted[i][0] < 0 || converted[i][0] > 4096 || converted[i][1] < 0 || converted[i][1] > 4096) return false;
  m_pConst->m_nKeyboardKind = kind;
  if (!m_smoother.Init(kind, centres)) return false;
  m_paths.SetKeyCenter(converted);
  (void)m_coords.SetKeyCenter(converted);
  // On the nine-key layout a letter sits on the key that carries it: key
  // '2' (centre 1) for a, b, c, as the key nodes and the first-point
  // distances count them, not on centre 0 (key '1', which holds no letter).
  for (int i = 0; i < 26; ++i) {
    for (int j = 0; j < 26; ++j) {
      // On the nine-key layout 'a' (i = 0) and 'b' (i = 1) both map to index 1, so their entry
      // compares one centre with itself.
      const int ki = kind == e_slideKey9 ? m_pConst->m_aNineKeyIndex[i] : i;
      const int kj = kind == e_slideKey9 ? m_pConst->m_aNineKeyIndex[j] : j;
      const t_screenCoord a = {converted[ki][0], converted[ki][1]};
      const t_screenCoord b = {converted[kj][0], converted[kj][1]};
      // Writing both halves at once keeps the matrix symmetric, whichever order the two letters
      // are looked up in.
      m_pConst->m_aKeyDis[i][j] = m_pConst->m_aKeyDis[j][i] = t_slideConst::CalDistance(&a, &b);
    }
  }
  m_pConst->m_nKeyGate = kind == e_slideKey9 ? t_slideConst::sc_nKeyGate9 : t_slideConst::sc_nKeyGate26;
  return true;
}

// With lastIsFinal and a count of 3, nodes 0 and 1 go in as ordinary ones and node 2 as final. A
// count of 0 offers nothing.
void t_slideEngine::PassNodes(int count, bool lastIsFinal) {
  for (int i = 0; i < count && i < sc_nNodeRoom; ++i) {
    m_aNodes[i].m_nPointNumber = m_nPointCount;
    m_paths.addKeyInfoEntrance(&m_aNodes[i], lastIsFinal && i == count - 1);
  }
}

// The nodes of one result are passed on before the next result is added, because m_aNodes is
// refilled on each round.
void t_slideEngine::TakeDetectorResults() {
  int count = 0;
  if (!m_detector.GetStoredRes(m_aResults, sc_nResultRoom, count)) return;
  m_nResultCount = count;
  for (int i = 0; i < count && i < sc_nResultRoom; ++i) {
    m_coords.AddCoord(m_aResults[i]);
    int n = 0;
    m_coords.GetKeyNodes(m_aNodes, sc_nNodeRoom, n);
    m_nNodeCount = n;
    PassNodes(n, false);
  }
}

// One host point can yield no smoothed point or several. The effect keys left behind are those of
// the latest smoothed point, and CalculateResNow hands them to the path processor.
void t_slideEngine::AddPoint(float x, float y) {
  if (!m_smoother.AddPoint(x, y)) return;
  int count = 0;
  m_smoother.GetSmoCoords(m_aSmoothed, sc_nSmoothRoom, count);
  for (int i = 0; i < count && i < sc_nSmoothRoom; ++i) {
    const t_screenCoord& p = m_aSmoothed[i];
    m_pConst->m_lastPoint = p;
    m_coords.SetEffectKeys(p, m_aEffectKeys, sc_nEffectRoom, m_nEffectCount);
    (void)m_detector.AddPoint(&p);
    TakeDetectorResults();
  }
}

void t_slideEngine::AddPointWithState(float x, float y, e_SlideAddPointState state) {
  if (!m_bEnabled) return;
  if (state == e_slidePointFirst) {
    m_pConst->m_nLastState = e_slidePointFirst;
    m_nPointCount = 1;
#ifdef VORDAIME_SLIDE_TRACE
    m_trace.Record(state, x, y);
#endif
    // A first point asks the cache for a further segment, where Reset resets the cache as a whole.
    if (m_pConst->m_pCachedResult) (void)m_pConst->m_pCachedResult->EnterNewSlideSegment();
    m_pConst->Heap(t_slideConst::e_arenaSegment).Reset();
    m_smoother.reset();
    m_detector.reset();
    m_coords.reset();
    m_paths.reset();
    m_nCalcCount = 0;
    m_nCalcStart = m_nCalcEnd = 0;
    m_bCalcEnded = false;
    m_fTraceLenAtCalc = 0.0f;
    m_pConst->m_bStop = 0;
    m_bInterrupted = 0;
    // Comes after the resets, so the first point is the first thing the emptied stages see.
    AddPoint(x, y);
    m_bSegmentFinished = 0;
    return;
  }
  // Stops at the maximum instead of wrapping to 0, which would let points back in under the limit.
  if (m_nPointCount < UINT32_MAX) ++m_nPointCount;
  // A stopped gesture ignores even its last point; the next first point or a Reset clears the
  // flag.
  if (m_pConst->m_bStop) return;
  // Point 1024 is still taken. Point 1025 is dropped, and if it is the last one it skips the
  // pipeline but still triggers the calculation.
  const bool taken = m_nPointCount <= sc_nMaxGesturePoints;
  if (!taken && state != e_slidePointLast) return;
  // CalculateResNow reads this state to tell a trial from the closing run, so it must be stored
  // before the call below.
  m_pConst->m_nLastState = state;
#ifdef VORDAIME_SLIDE_TRACE
  if (taken) m_trace.Record(state, x, y);
#endif
  if (taken) AddPoint(x, y);
  if (state == e_slidePointLast) {
    m_bSegmentFinished = 1;
    CalculateResNow();
  } else {
    m_bSegmentFinished = 0;
  }
}

// The detector is flushed first, so its remaining results reach the paths ahead of the closing key
// nodes, the last of which is marked final.
void t_slideEngine::ProposeLastStuff() {
  m_detector.ProposeLeft();
  TakeDetectorResults();
  int n = 0;
  m_coords.GetLastKeyNotes(m_aNodes, sc_nNodeRoom, n);
  m_nNodeCount = n;
  PassNodes(n, true);
}

// Any state other than the last point makes this a trial: the gesture is finished as if the finger
// had lifted, the results are stored, and the pipeline is then rewound so later points continue
// from where they were.
void t_slideEngine::CalculateResNow() {
  if (!m_bEnabled) return;
  m_nCalcStart = MonoNowMicros();
  if (m_nCalcCount < INT32_MAX) ++m_nCalcCount;
  const bool trial = m_pConst->m_nLastState != e_slidePointLast;
  u8 flags[c_nSlideMaxKeys];
  if (trial) {
    // The flush and the final proposal work on the live objects, so whatever they can change has
    // to be saved before ProposeLastStuff.
    m_backupDetector.CopyFromOther(m_detector);
    m_backupCoords.CopyFromOther(m_coords);
    m_paths.backup();
    std::memcpy(flags, m_pConst->m_aFirstKeyFlags, sizeof flags);
  }
  ProposeLastStuff();
  m_paths.proposeUlitimate(m_aEffectKeys, m_nEffectCount);
  // Must precede recover, which takes the paths back to their state before the trial.
  m_paths.storeRes();
  m_bInterrupted = 0;
  if (trial) {
    std::memcpy(m_pConst->m_aFirstKeyFlags, flags, sizeof flags);
    m_paths.recover();
    m_coords.CopyFromOther(m_backupCoords);
    m_detector.CopyFromOther(m_backupDetector);
  }
  // Taken after the restore, so the duration that spaces later trials includes the cost of
  // copying.
  m_nCalcEnd = MonoNowMicros();
  m_bCalcEnded = true;
  m_fTraceLenAtCalc = m_pConst->m_fTraceLen;
}

// After a calculation that took 4000 microseconds, the next one waits until more than 12000 have
// passed and the trace has grown by more than 30000. A slow finger, or a segment not yet
// calculated, skips both conditions.
bool t_slideEngine::ShouldCalculateNow() const {
  if (m_detector.GetLatestTrivalLen() < sc_fSlowTrace) return true;
  if (!m_bCalcEnded) return true;
  const i64 since = MonoNowMicros() - m_nCalcEnd;
  const i64 took = m_nCalcEnd - m_nCalcStart;
  return m_pConst->m_fTraceLen - m_fTraceLenAtCalc > sc_fTraceSinceCalc &&
         static_cast<double>(since) > sc_dCalcSpacing * static_cast<double>(took);
}

const t_slideResPath* t_slideEngine::GetPathsWithFilter(int saved, int& pathCount, int filterCount,
                                                        const t_SlideFilterSyllableInfo* filters) {
  pathCount = 0;
  t_slideCachedResult* cache = m_pConst->m_pCachedResult;
  if (!m_bEnabled || !cache || saved < 0 || saved >= c_nSlideMaxSavedSegments) return nullptr;
  // A count without an array is treated as no filter, so the array is not read.
  if (filterCount > 0 && !filters) filterCount = 0;
  // Just the newest segment still has live pipeline state. After a deletion that state belongs to
  // the removed segment, so the segment now last is served from the cache.
  if (saved == cache->GetSegmentNum() - 1 && !m_bInterrupted) {
    (void)t_slidePathProcesser::SetFilter(filters, filterCount);
    m_paths.UpdateSortPool();
    // A finished segment was already calculated by its last point.
    if (ShouldCalculateNow() && !m_bSegmentFinished) CalculateResNow();
  }
  (void)cache->AddFilterAndCacheResult(saved, filters, filterCount);
  return cache->GetPaths(saved, pathCount);
}

int t_slideEngine::GetSegmentNum() {
  return m_bEnabled && m_pConst->m_pCachedResult ? m_pConst->m_pCachedResult->GetSegmentNum() : 0;
}

void t_slideEngine::DeleteLastSlideSegment() {
  if (!m_bEnabled) return;
  if (m_pConst->m_pCachedResult) m_pConst->m_pCachedResult->DeleteLastSlideSegment();
  m_bInterrupted = 1;
}

// Clears more than a first point does: the turn totals, the previous syllable, the recorded trace
// and the cached segments go as well.
void t_slideEngine::Reset() {
  if (!m_bEnabled) return;
  m_pConst->m_bStop = 0;
  m_pConst->Heap(t_slideConst::e_arenaSegment).Reset();
  m_pConst->m_nGdCount = m_pConst->m_nGd30Count = m_pConst->m_nGd45Count = m_pConst->m_nGdTotalScore = 0;
  if (m_pConst->m_pCachedResult) m_pConst->m_pCachedResult->Reset();
  m_smoother.reset();
  m_detector.reset();
  m_coords.reset();
  m_paths.reset();
  m_trace.Drop();
  m_pConst->m_nPrevSyllableId = -1;
  m_fTraceLenAtCalc = 0.0f;
  m_nCalcStart = m_nCalcEnd = 0;
  m_bCalcEnded = false;
  m_bInterrupted = 0;
  m_nPointCount = 0;
}

// Does nothing in builds without VORDAIME_SLIDE_TRACE. The duration is handed over in
// milliseconds, so 4500 microseconds become 4.5.
void t_slideEngine::RecordSlideTrace() {
#ifdef VORDAIME_SLIDE_TRACE
  if (!m_bEnabled) return;
  (void)m_trace.Write(m_pConst->m_nKeyboardKind, m_aRawCentres, m_nCalcCount,
                      static_cast<double>(m_nCalcEnd - m_nCalcStart) / 1000.0);
#endif
}

int t_slideEngine::GetENWordCount(unsigned saved) {
  const t_slideCachedResult* c = m_pConst->m_pCachedResult;
  return c ? c->GetENWordCount(saved) : 0;
}

// Without a cache the answer is the explicit no-offset marker, not the 0 that the count and the
// punish value use.
u32 t_slideEngine::GetENWordOffset(unsigned saved, unsigned i) {
  const t_slideCachedResult* c = m_pConst->m_pCachedResult;
  return c ? c->GetENWordOffset(saved, i) : t_slideCachedResult::sc_nNoEnOffset;
}

i32 t_slideEngine::GetENWordPunish(unsigned saved, unsigned i) {
  const t_slideCachedResult* c = m_pConst->m_pCachedResult;
  return c ? c->GetENWordPunish(saved, i) : 0;
}

namespace {

// A failed Init tears down the singleton and the constants again, so a later attempt starts
// afresh.
t_slideUserInterface* CreateSlideEngine(e_SlideInputType kind, int (*centres)[2]) {
  if (!centres) return nullptr;
  t_slideEngine* e = t_slideEngine::Instance();
  if (!e) return nullptr;
  if (!e->Init(kind, *reinterpret_cast<const int(*)[26][2]>(centres))) {
    t_slideEngine::DestroyInstance();
    return nullptr;
  }
  return e;
}

void DestroySlideEngine(t_slideUserInterface*) { t_slideEngine::DestroyInstance(); }

}  // namespace

void RegisterSlideEngine() {
  // The engine scores its cuts with the key correction model unless a caller
  // (a test, say) put another in place.
  if (!GetSlideLanguageModel()) SetSlideLanguageModel(&KeyCorrectionLanguageModel());
  SetSlideEngineFactory(&CreateSlideEngine, &DestroySlideEngine);
}

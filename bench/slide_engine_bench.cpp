// Gestures of 100 and 400 points over QWERTY keys through the whole slide
// engine. Reports, from timing every call (which adds two clock reads to
// each), the median and 99th percentile of AddPointWithState and of
// CalculateResNow, the trial calculation the engine runs while the finger
// moves; the benchmark's own time is that of a whole gesture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "dict/dict_folder_path.h"
#include "runtime/mono_clock.h"
#include "runtime/str16.h"
#include "slide/qp_status_transfer_table.h"
#include "slide/slide_engine.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/slide_stages.h"
#include "testsupport/slide_tables.h"

namespace {

std::vector<t_hostPoint> Gesture(const int (&centres)[26][2], size_t points) {
  // Longer words give longer gestures; the step sets the point count.
  std::vector<t_hostPoint> p = GestureThrough("nihaoshijiezhongguorenmin", centres, 4.0f);
  p.resize(std::min(p.size(), points));
  return p;
}

double Percentile(std::vector<double>& v, int pct) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * static_cast<size_t>(pct) / 100)];
}

void BM_SlideEngineGesture(benchmark::State& state) {
  t_memoryDictProvider provider;
  t_dictBaseProviderScope providerScope(&provider);
  (void)provider.SetFile("lumo_prefix_table.bin", BuildPrefixTableImage());
  (void)CombinePath(t_DictFolderPath::ms_szSysDictFolderPath, t_DictFolderPath::c_nCapacity, u"", u"/sys");
  int centres[26][2];
  QwertyCentres(centres);
  t_slideEngine* e = t_slideEngine::Instance();
  if (!e || !e->Init(e_slideKey26, centres)) {
    state.SkipWithError("slide engine could not be switched on");
    t_slideEngine::DestroyInstance();
    return;
  }
  const std::vector<t_hostPoint> points = Gesture(centres, static_cast<size_t>(state.range(0)));
  t_fakeMonoClock clock(0);
  t_monoClockScope clockScope(clock);
  std::vector<double> perPoint, perCalc;
  perPoint.reserve(points.size() * 64);
  for (auto _ : state) {
    for (size_t i = 0; i < points.size(); ++i) {
      const e_SlideAddPointState s =
          i == 0 ? e_slidePointFirst : i + 1 == points.size() ? e_slidePointLast : e_slidePointMove;
      auto t0 = std::chrono::steady_clock::now();
      e->AddPointWithState(points[i].x, points[i].y, s);
      auto t1 = std::chrono::steady_clock::now();
      if (perPoint.size() < perPoint.capacity()) perPoint.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      clock.Advance(8000);
      if (i % 25 == 24 && i + 1 < points.size()) {
        t0 = std::chrono::steady_clock::now();
        e->CalculateResNow();
        t1 = std::chrono::steady_clock::now();
        perCalc.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      }
    }
    e->Reset();
  }
  state.counters["point_median_us"] = Percentile(perPoint, 50);
  state.counters["point_p99_us"] = Percentile(perPoint, 99);
  state.counters["calc_median_us"] = Percentile(perCalc, 50);
  state.counters["calc_p99_us"] = Percentile(perCalc, 99);
  state.counters["points"] = static_cast<double>(points.size());
  t_slideEngine::DestroyInstance();
  t_qpStatusTransferTable::DestroyInstance();
}
BENCHMARK(BM_SlideEngineGesture)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

// A 300-point gesture over QWERTY keys through the slide engine's geometric
// stages (smoother, turning-point detector, key-node processor), as the
// engine runs them for every touch point. Reports the time per point: the
// mean from the benchmark itself, the median and 99th percentile from
// timing every point (which adds the cost of two clock reads to each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "runtime/mono_clock.h"
#include "testsupport/slide_stages.h"

namespace {

constexpr size_t c_nPoints = 300;

std::vector<t_hostPoint> Gesture(const int (&centres)[26][2]) {
  std::vector<t_hostPoint> points = GestureThrough("nihaoshijie", centres, 8.0f);
  points.resize(std::min(points.size(), c_nPoints));
  return points;
}

void RunGesture(benchmark::State& state, t_slideConst* c) {
  t_slideStageRun run(c);
  int centres[26][2];
  QwertyCentres(centres);
  if (!c || !run.IsValid() || !run.Install(e_slideKey26, centres)) {
    state.SkipWithError("slide stages could not be set up");
    return;
  }
  run.record = false;
  const std::vector<t_hostPoint> points = Gesture(centres);
  t_fakeMonoClock clock(0);
  t_monoClockScope scope(clock);

  // The newest samples of each point, kept in a fixed reservoir.
  std::vector<double> samples(c_nPoints * 2000);
  size_t next = 0, taken = 0;
  for (auto _ : state) {
    run.Begin();
    for (const t_hostPoint& p : points) {
      const auto t0 = std::chrono::steady_clock::now();
      run.AddPoint(p.x, p.y);
      const auto t1 = std::chrono::steady_clock::now();
      samples[next] = std::chrono::duration<double, std::nano>(t1 - t0).count();
      next = (next + 1) % samples.size();
      ++taken;
      clock.Advance(8000);
    }
    run.Finish();
  }
  samples.resize(std::min(taken, samples.size()));
  if (!samples.empty()) {
    std::sort(samples.begin(), samples.end());
    state.counters["median_ns"] = samples[samples.size() / 2];
    state.counters["p99_ns"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  }
  state.counters["points"] = static_cast<double>(points.size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}

void BM_SlideGesturePerPoint(benchmark::State& state) {
  // The stages' rings live in the constants' arena: they go first.
  RunGesture(state, t_slideConst::Instance());
  t_slideConst::DestroyInstance();
}
BENCHMARK(BM_SlideGesturePerPoint)->Unit(benchmark::kMicrosecond);

}  // namespace

// One slide gesture of 256 to 16,384 points (16,384 points are 64 KiB of
// coordinates) through the input session over the sample data, as the
// natives hand it over: slide input switched on with the key centres of a
// 26-key board, every point given with AddSlideInputPoint, the last one
// ending the gesture and converting it. The counters give the time of the
// whole gesture in milliseconds and per point in microseconds, and the
// points the slide engine took (the rest of a longer gesture is passed over).
// The data come from build/data when it holds the sample files
// (tools/make_sample_data), else they are built in memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/served_sample.h"
#include "engine/vorda_input_shell_impl.h"
#include "slide/slide_engine.h"

namespace {

struct t_sample : t_servedSample {
  VordaInputShellImpl* shell = nullptr;
  bool ok = false;
  t_sample() : t_servedSample("vd_slide_bench") {
    if (!Serve()) return;
    const std::u16string user = usr.Path16("");
    shell = new VordaInputShellImpl(reinterpret_cast<const u16*>(c_szBenchSysFolder),
                                    reinterpret_cast<const u16*>(user.c_str()));
    ok = shell->SetInputType(INPUT_PINYIN) == 0 && shell->SetKeyboardType(KEYBOARD_26KEY) == 0;
    // Key centres of a board 1000 by 600: three rows of letters.
    int centres[26][2] = {};
    const char* rows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    for (int r = 0; r < 3; ++r) {
      for (int i = 0; rows[r][i]; ++i) {
        centres[rows[r][i] - 'a'][0] = 50 + 100 * i + 50 * r;
        centres[rows[r][i] - 'a'][1] = 100 + 200 * r;
      }
    }
    shell->SetSlideInput(true, centres);
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

// The finger wanders on the key s, a step of a few units a point (a fixed
// walk), so that the gesture never reaches the most keys a path may spell
// (which stops the engine taking points) however many points it has: the
// case where the points, not the keys, make the work.
void Gesture(VordaInputShellImpl& shell, int points) {
  u32 seed = 12345;  // a fixed walk: every run the same gesture
  int x = 150, y = 300;
  for (int i = 0; i < points; ++i) {
    seed = seed * 1103515245u + 12345u;
    x += static_cast<int>((seed >> 16) % 9) - 4 + (i % 400 < 200 ? 1 : -1);
    y += static_cast<int>((seed >> 8) % 7) - 3;
    x = x < 140 ? 140 : x > 170 ? 170 : x;
    y = y < 290 ? 290 : y > 310 ? 310 : y;
    const bool last = i + 1 == points;
    (void)shell.AddSlideInputPoint('s', static_cast<i16>(x), static_cast<i16>(y), i == 0, last, last);
  }
}

void BM_SlideGesture(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data, or pinyin input did not activate");
    return;
  }
  VordaInputShellImpl& shell = *Sample().shell;
  const int points = static_cast<int>(state.range(0));
  double ms = 0;
  int gestures = 0;
  for (auto _ : state) {
    shell.Reset();
    const auto t0 = std::chrono::steady_clock::now();
    Gesture(shell, points);
    const auto t1 = std::chrono::steady_clock::now();
    ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
    ++gestures;
  }
  state.counters["gesture_ms"] = ms / gestures;
  state.counters["us_per_point"] = 1000.0 * ms / gestures / points;
  const int cap = static_cast<int>(t_slideEngine::sc_nMaxGesturePoints);
  state.counters["points_taken"] = points < cap ? points : cap;
}
BENCHMARK(BM_SlideGesture)->RangeMultiplier(4)->Range(256, 16384)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

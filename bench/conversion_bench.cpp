// Typing over the sample data through the input session the natives drive,
// as a keyboard does: each key is one Compose, which converts the input so
// far and renders its first page (every fifth key is followed by a
// backspace and the same key again), and after each key the next page is
// turned to. The counters give the median and 99th percentile of one key
// (conversion and page) and of one page alone (the next page gathered), in
// microseconds, and the resident memory after the run: of the whole
// process, of the session alone (what opening and typing added to the
// process as it was before the open: its libraries and the benchmark's own
// pages are left out) and the peak, and the general heap in use that opening
// and typing added (the engine's arenas, copies of small images and caches;
// the rest of the session's figure is pages of the data files read). A second benchmark opens the session as
// the natives do (the pinyin board and the word pairs switched on, the
// cached indexes of the folder read) and gives the median and 99th
// percentile of one open in milliseconds, no other session open meanwhile,
// beside the process's first open (the later ones find the images the
// engine keeps between sessions already verified).
// The data come from build/data when it holds the sample files
// (tools/make_sample_data), else they are built in memory. The typed lines
// are the first 1,500 held-out lines of the corpus counts when
// build/corpus/counts/heldout.tsv is there (scripts/fetch_corpus.py), else a
// few lines of the sample text. Run it from the source folder, pinned to one
// CPU (taskset -c 2 build/release/bench/conversion_bench) for steady figures.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include "bench/served_sample.h"
#include "testsupport/small_data_session.h"

namespace {

double ResidentMiB();
double HeapMiB();

// A session opened over the served folder as a host opens it; null when a
// setting was refused.
std::unique_ptr<t_viewedSession> OpenSession(const t_servedSample& served) {
  std::unique_ptr<t_viewedSession> shell = NewServedSession(served.usr.Path16(""));
  const t_pinyinSwitch started = SwitchToPinyin26(*shell);
  // The word pairs, as a host switches them on.
  if (started.inputType != 0 || started.keyboardType != 0 ||
      shell->SetParameter(VordaInputShellImpl::e_settingBigram, 1) != 1)
    return nullptr;
  (void)shell->SetParameter(VordaInputShellImpl::e_settingPageSize, 10);
  return shell;
}

struct t_sample {
  // Resident memory before anything of the session was made.
  double baseMiB = ResidentMiB();
  // The heap in use once the data are served, before the open.
  double baseHeapMiB = 0;
  t_servedSample served{"vd_conversion_bench"};
  std::unique_ptr<t_viewedSession> shell;
  // The process's first open, which maps and verifies every image.
  double firstOpenMs = 0;
  bool ok = false;
  t_sample() {
    if (!served.Serve()) return;
    baseHeapMiB = HeapMiB();
    const auto t0 = std::chrono::steady_clock::now();
    shell = OpenSession(served);
    firstOpenMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ok = shell != nullptr;
  }
};

t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

// Lines of the sample text, typed without separators, when the corpus is
// not fetched.
const char* const c_aLines[] = {
    "womenyiqiqukankan",
    "ruguonixiangyaogenggaiwendangdegeshi",
    "qingxianxuanzhongxuyaoxiugaidewenben",
    "zhongguorenmin",
    "nihaoshijie",
};
constexpr size_t c_nHeldOutLines = 1500;

// The letters of the held-out lines (the field before the tab), else the
// sample lines above.
const std::vector<std::string>& TypedLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    std::ifstream in("build/corpus/counts/heldout.tsv");
    std::string line;
    while (out.size() < c_nHeldOutLines && std::getline(in, line)) {
      const std::string letters = line.substr(0, line.find('\t'));
      if (!letters.empty() && std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        out.push_back(letters);
    }
    if (out.empty()) out.assign(std::begin(c_aLines), std::end(c_aLines));
    return out;
  }();
  return lines;
}

double ResidentMiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%lu %lu", &pages, &resident);
  std::fclose(f);
  return n == 2 ? static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0) : 0;
}

// The general heap in use: small blocks and blocks mapped on their own.
double HeapMiB() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The highest resident memory of the process so far (VmHWM).
double PeakResidentMiB() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  unsigned long kib = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmHWM: %lu kB", &kib) == 1) break;
  }
  std::fclose(f);
  return static_cast<double>(kib) / 1024.0;
}

template <class F>
double Micros(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

void BM_TypeLettersOnePagePerKey(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  t_viewedSession& shell = *Sample().shell;
  std::vector<double> keys, pages;
  size_t candidates = 0;
  for (auto _ : state) {
    for (const std::string& line : TypedLines()) {
      shell.Reset();
      for (size_t n = 1; n <= line.size(); ++n) {
        const u32 key = static_cast<u8>(line[n - 1]);
        keys.push_back(Micros([&] { benchmark::DoNotOptimize(shell.Compose(key, key, 0u)); }));
        candidates += shell.CandidateCount();
        if (n % 5 == 0) {
          keys.push_back(Micros([&] { benchmark::DoNotOptimize(shell.Compose(VordaInputShellImpl::e_keyBackspace, 0u, 0u)); }));
          keys.push_back(Micros([&] { benchmark::DoNotOptimize(shell.Compose(key, key, 0u)); }));
        }
        pages.push_back(Micros([&] { benchmark::DoNotOptimize(shell.PageDown()); }));
      }
    }
  }
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["key_median_us"] = Percentile(keys, 0.5);
  state.counters["key_p99_us"] = Percentile(keys, 0.99);
  state.counters["page_median_us"] = Percentile(pages, 0.5);
  state.counters["page_p99_us"] = Percentile(pages, 0.99);
  const double resident = ResidentMiB();
  state.counters["resident_MiB"] = resident;
  state.counters["session_resident_MiB"] = resident - Sample().baseMiB;
  state.counters["peak_resident_MiB"] = PeakResidentMiB();
  state.counters["session_heap_MiB"] = HeapMiB() - Sample().baseHeapMiB;
  benchmark::DoNotOptimize(candidates);
}
BENCHMARK(BM_TypeLettersOnePagePerKey)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenSession(benchmark::State& state) {
  if (!Sample().ok) {
    state.SkipWithError("no sample data");
    return;
  }
  // The typing session is closed first: a second session would find the
  // shared images already mapped.
  Sample().shell.reset();
  std::vector<double> opens;
  bool ok = true;
  for (auto _ : state) {
    std::unique_ptr<t_viewedSession> shell;
    opens.push_back(Micros([&] { shell = OpenSession(Sample().served); }) / 1000.0);
    ok = ok && shell != nullptr;
  }
  if (!ok) state.SkipWithError("a setting was refused");
  state.counters["first_open_ms"] = Sample().firstOpenMs;
  state.counters["open_median_ms"] = Percentile(opens, 0.5);
  state.counters["open_p99_ms"] = Percentile(opens, 0.99);
  Sample().shell = OpenSession(Sample().served);
}
BENCHMARK(BM_OpenSession)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

// What the context adjuster's and the single-character typists' benchmarks
// share: the input session the natives drive, opened over the sample data
// (from build/data when it holds the sample files, else built in memory)
// with its user files in a temporary folder, the word pairs and the context
// re-scoring switched on as a host switches them, and a page of 32; words
// learnt by committing them through it, and one input typed key by key with
// each key timed; and the benchmark both programs run, the same typing with
// the context re-scoring on and then off, which separates what the
// re-scoring costs. It includes bench/alloc_counter.h, so a program includes
// this header from one file only.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/served_sample.h"
#include "testsupport/small_data_session.h"

constexpr int c_nLearningPage = 32;

// What typing one input key by key showed.
struct t_typedFigures {
  // Microseconds of each key (its conversion and first page).
  std::vector<double> keys;
  // Candidates on the pages the keys showed, and allocations the keys made.
  long candidates = 0;
  long allocs = 0;
  // Candidates the context re-scored on the page after each input's last key.
  long flagged = 0;
  double MeanKey() const {
    double sum = 0;
    for (double k : keys) sum += k;
    return keys.empty() ? 0 : sum / static_cast<double>(keys.size());
  }
  double PerKey(long n) const { return keys.empty() ? 0 : static_cast<double>(n) / static_cast<double>(keys.size()); }
};

// A word committed from the page of its input.
struct t_commit {
  const char16_t* input;
  const char16_t* word;
};
// One input typed after its context words committed, in order.
struct t_contextRound {
  std::vector<t_commit> context;
  const char16_t* typed;
};

struct t_learningSession {
  t_servedSample served;
  std::unique_ptr<t_viewedSession> shell;

  explicit t_learningSession(const char* userPrefix) : served(userPrefix) {}

  // false when the data or a setting was refused.
  bool Open() {
    if (!served.Serve()) return false;
    shell = NewServedSession(served.usr.Path16(""));
    const t_pinyinSwitch started = SwitchToPinyin26(*shell);
    return started.inputType == 0 && started.keyboardType == 0 &&
           shell->SetParameter(VordaInputShellImpl::e_settingBigram, 1) == 1 &&
           shell->SetParameter(VordaInputShellImpl::e_settingContextAdjust, 1) == 0 &&
           shell->SetParameter(VordaInputShellImpl::e_settingPageSize, c_nLearningPage) == 0;
  }
  // Types input and commits word from its page, as a user chooses it;
  // false when the page does not offer it.
  bool CommitWord(const std::u16string& input, const std::u16string& word) {
    (void)shell->Type(input);
    const int at = shell->Rank(word);
    if (at < 0) {
      shell->Reset();
      return false;
    }
    (void)shell->Commit(static_cast<u32>(at), 0, VordaInputShellImpl::e_commitCandidate);
    return shell->Composing() == word;
  }
  // Types input key by key from an empty composition, then clears it.
  void TypeTimed(const std::u16string& input, t_typedFigures& out) {
    shell->Reset();
    for (char16_t c : input) {
      const u32 key = c;
      const long before = n_allocCounter::Count();
      const auto t0 = std::chrono::steady_clock::now();
      (void)shell->Compose(key, key, 0u);
      out.keys.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      out.allocs += n_allocCounter::Count() - before;
      out.candidates += shell->CandidateCount();
    }
    for (int i = 0; i < shell->CandidateCount(); ++i) out.flagged += shell->IsContextAwareAdjustCandidate(i) != 0;
    shell->Reset();
  }

  // Arg 1: each round's context words committed and its input typed with the
  // context re-scoring on (as a host switches it), the figures kept in on;
  // arg 0: the same with it switched off, reporting beside its own figures
  // what the re-scoring added per key and per candidate of the page, when
  // the run with it on came first. The loader re-scores every entry it
  // gathers, more than a page holds, but the session shows only the page.
  void Bench(benchmark::State& state, const std::vector<t_contextRound>& rounds, t_typedFigures& on) {
    const bool rescoring = state.range(0) != 0;
    (void)shell->SetParameter(VordaInputShellImpl::e_settingContextAdjust, rescoring ? 1 : 0);
    t_typedFigures f;
    bool committed = true;
    for (auto _ : state) {
      for (const t_contextRound& r : rounds) {
        state.PauseTiming();
        for (const t_commit& c : r.context) committed = CommitWord(c.input, c.word) && committed;
        state.ResumeTiming();
        TypeTimed(r.typed, f);
      }
    }
    if (!committed) state.SkipWithError("a context word was not on its page");
    state.SetItemsProcessed(f.candidates);
    state.counters["key_median_us"] = Percentile(f.keys, 0.5);
    state.counters["key_mean_us"] = f.MeanKey();
    state.counters["candidates/key"] = f.PerKey(f.candidates);
    state.counters["allocs/key"] = f.PerKey(f.allocs);
    const double inputs = static_cast<double>(state.iterations()) * static_cast<double>(rounds.size());
    state.counters["rescored/input"] = inputs > 0 ? static_cast<double>(f.flagged) / inputs : 0;
    if (rescoring) {
      on = f;
    } else if (!on.keys.empty()) {
      const double us = on.MeanKey() - f.MeanKey();
      state.counters["rescore_us/key"] = us;
      state.counters["rescore_ns/candidate"] = on.candidates ? 1000.0 * us / on.PerKey(on.candidates) : 0;
      state.counters["rescore_allocs/key"] = on.PerKey(on.allocs) - f.PerKey(f.allocs);
    }
  }
};

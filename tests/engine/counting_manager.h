// An input manager for the core engine's and the session's tests: it counts
// what the engine asks of it, and answers from a canned list of candidates
// paged as the conversion pages them. Its conversion takes a reader hold on
// every shared dictionary that is free, as the syllable-list filler does, and
// gives them back when the engine asks.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/input_manager.h"
#include "runtime/cand_entry.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"

class t_countingManager : public CInputManager {
 public:
  t_countingManager() : CInputManager(t_noObjects{}) {
    for (int i = 0; i < kMaxCands; ++i) m_aCands[i].m_sSortScore = static_cast<i16>(i);
  }

  bool InitPyInput() override {
    ++initPy;
    if (!pyReady) {
      // Slow enough that two unguarded activations would both load.
      std::this_thread::sleep_for(std::chrono::milliseconds(loadMillis));
      ++pyLoads;
      pyReady = pyLoadWorks;
    }
    return pyReady;
  }
  bool InitEnInput() override {
    ++initEn;
    if (!enReady) {
      ++enLoads;
      enReady = true;
    }
    return enReady;
  }
  bool InitBhInput() override {
    ++initBh;
    if (!bhReady) {
      ++bhLoads;
      bhReady = true;
    }
    return bhReady;
  }
  bool EnableInput(InputType type) override {
    enabled.push_back(type);
    return enableAnswer;
  }
  void ReleasePyInput() override { ++releasePy, pyReady = false, Log("release pinyin"); }
  void ReleaseEnInput() override { ++releaseEn, enReady = false, Log("release English"); }
  void ReleaseBhInput() override { ++releaseBh, bhReady = false, Log("release stroke"); }
  void InitKeyboardType() override { ++keyboardInits; }
  bool SetIsHandWr(bool on) override { return handWriting = on, true; }
  bool GetIsHandWr() override { return handWriting; }
  bool SetQuantifiers(bool on) override { return quantifiers = on, true; }

  // The conversion reads every shared dictionary that is free, as the
  // syllable-list filler does: a reader hold on each.
  bool Convert() override {
    ++converts;
    TakeReader(t_NoWaitingSimpleLock::ms_CmRWLock, m_cm);
    TakeReader(t_NoWaitingSimpleLock::ms_ExRWLock, m_ex);
    TakeReader(t_NoWaitingSimpleLock::ms_ExtRWLock, m_ext);
    return convertWorks;
  }
  void ReleaseConversionHolds() override {
    ++holdReleases;
    (void)m_cm.Release();
    (void)m_ex.Release();
    (void)m_ext.Release();
  }
  int GetResult(t_candEntry** page) override {
    ++results;
    t_parameters& p = *t_parameters::GetInstance();
    const int start = static_cast<int>(p.GetPageStart());
    const int size = static_cast<int>(p.GetPageSize());
    int n = 0;
    for (int i = start; i < cands && n < size; ++i) page[n++] = &m_aCands[i];
    // As the loader: a full page may be followed by another one.
    p.SetHaveNextPage(n == size);
    return n;
  }
  int GetCalcularResult(t_candEntry** page) override {
    ++calcs;
    for (int i = 0; i < sc_nCalcTexts; ++i) page[i] = &m_aCands[i];
    return sc_nCalcTexts;
  }
  int GetEnMatchCount(u16* counts, int n) override {
    for (int i = 0; i < n; ++i) counts[i] = 7;
    return n;
  }
  bool SetStrokeFilter(int stroke) override { return strokeFilters.push_back(stroke), true; }
  bool SetSingleFilter(bool on) override { return singleFilters.push_back(on), true; }
  int GetPyArray(t_SyllableFilterInfo*) override { return ++bars, barCount; }
  int GetDigitalArray(t_SyllableFilterInfo*, const u16*) override { return ++bars, barCount; }
  u32 GetDictVersionAndData() override { return dictVersion; }
  int SelectSpScheme(ESpType scheme) override { return schemes.push_back(scheme), 1; }
  bool SetTraditional(bool on) override { return traditional.push_back(on), true; }
  int SetCaPrecedeText(unsigned, u16*, u16*, int, bool, bool) override { return ++contextClears, 1; }
  void ClearAboveContextOfCloud() override {}

  static constexpr int kMaxCands = 64;
  // Where the releases are written in order, besides their counts.
  std::vector<std::string>* log = nullptr;
  int keyboardInits = 0;
  bool handWriting = false;
  int loadMillis = 0;
  bool pyLoadWorks = true;
  bool enableAnswer = true;
  bool convertWorks = true;
  bool pyReady = false, enReady = false, bhReady = false;
  int initPy = 0, initEn = 0, initBh = 0;
  int pyLoads = 0, enLoads = 0, bhLoads = 0;
  int releasePy = 0, releaseEn = 0, releaseBh = 0;
  bool quantifiers = false;
  int converts = 0, results = 0, calcs = 0, holdReleases = 0, bars = 0, barCount = 0, contextClears = 0;
  int cands = 20;
  u32 dictVersion = 0;
  std::vector<InputType> enabled;
  std::vector<int> strokeFilters;
  std::vector<bool> singleFilters;
  std::vector<ESpType> schemes;
  std::vector<bool> traditional;

 private:
  void Log(const char* what) {
    if (log) log->push_back(what);
  }
  static void TakeReader(t_NoWaitingSimpleLock& lock, t_NoWaitingSimpleLock::t_hold& hold) {
    if (!hold.IsHeld()) hold = lock.TryTake(t_NoWaitingSimpleLock::e_modeReader);
  }
  t_candEntry m_aCands[kMaxCands];
  t_NoWaitingSimpleLock::t_hold m_cm, m_ex, m_ext;
};


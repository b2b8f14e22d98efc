// The association tactic in the form the pinyin conversion interface owns
// it: the engine makes one per interface and hands it over
// (t_pyCtInterface::SetLegendTactic) before the dictionaries are loaded.
#pragma once

#include <memory>

#include "adapt/legend_tactic.h"
#include "convert/legend_tactic_seam.h"

class t_legendTacticLink final : public i_legendTactic {
 public:
  int LoadUsrLegendDict(t_pyDictInterface* facade) override { return m_tactic.LoadUsrLegendDict(facade); }
  int SaveLegendDict() override { return m_tactic.SaveLegendDict(); }
  int ClearLegendUsrDict() override { return m_tactic.ClearLegendUsrDict(); }
  int UpdateLegendTouchFreq(const u16* pinyin, const u16* word) override {
    return m_tactic.UpdateLegendTouchFreq(pinyin, word);
  }
  int StoreLegendResult(t_candEntry** cands, int n) override { return m_tactic.StoreLegendResult(cands, n); }
  int IsHitLastLegend(const u16* pinyin, const u16* word) override { return m_tactic.IsHitLastLegend(pinyin, word); }
  void InitWordNumAndAssocNum(u32 words, u32 assoc) override { m_tactic.InitWordNumAndAssocNum(words, assoc); }
  void UpdateWordNumAndAssocNum(u32 words, u32 assoc) override { m_tactic.UpdateWordNumAndAssocNum(words, assoc); }

  t_LegendTactic& Tactic() { return m_tactic; }

 private:
  t_LegendTactic m_tactic;
};

// A new tactic for one interface; null when memory is short.
std::unique_ptr<i_legendTactic> MakeLegendTactic();

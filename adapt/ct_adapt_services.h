// The adaptation services the conversion interface reaches through its seam
// (convert/ct_adapt_seam.h), over this layer's objects: the cloud request
// builder and the association tactic (owned, one per conversion interface),
// and the process-wide context adjuster, trigger words and single-character
// model (read through their singletons at each call, so that one created or
// deleted later is seen). The owner of the conversion interface makes one
// and registers Services() on it.
#pragma once

#include "adapt/cloud_input.h"
#include "adapt/legend_tactic.h"
#include "adapt/usr_dict_adapt_services.h"
#include "convert/ct_adapt_seam.h"

class t_ctAdaptServicesImpl final : public i_cloudRequestBuilder,
                                    public i_ctContextAdjuster,
                                    public i_assocTactic,
                                    public i_triggerWords,
                                    public i_singleWordModel {
 public:
  // The context adjuster lives as long as the conversion interface these
  // services serve: made here, deleted (with the single-character model
  // that reads it) when they go. The user dictionaries' adaptation services
  // are registered for the same time.
  t_ctAdaptServicesImpl();
  ~t_ctAdaptServicesImpl() override;
  t_ctAdaptServicesImpl(const t_ctAdaptServicesImpl&) = delete;
  t_ctAdaptServicesImpl& operator=(const t_ctAdaptServicesImpl&) = delete;

  t_ctAdaptServices Services();
  t_CloudInput& CloudInput() { return m_cloud; }
  t_LegendTactic& Tactic() { return m_tactic; }

  // i_cloudRequestBuilder
  u32 CalcSerializedLength() override;
  int SerializeTo(u8* buffer, int capacity, bool contextOnly) override;
  bool MarkInformationOnly(u8* buffer, int capacity) override;
  int SetAppEnv(const u16* name, int units) override;
  int SetAboveContextOfCloud(const u8* ids, const u16* word, int units) override;
  int SetHalfChosenContextOfCloud(const u8* ids, const u16* word, int units) override;
  int ClearAboveContextOfCloud() override;

  // i_ctContextAdjuster
  void PrepareForInput(t_pyDictInterface* dict, int inputLen, int inputLenWithoutSeparators) override;
  int LearnPrecedeText(unsigned kind, const u16* ids, const u16* text, const u16* simple, int mode, bool pick,
                       bool flag) override;
  int EnvChange() override;
  void SetLastSentenceSegment(const u16* text, const u16* ids, u32 wordId) override;
  bool SetContextAware(bool on) override;
  bool LoadUsrBigramDict(u32& assocCount, u32& pairCount) override;
  bool ReloadUsrBigramDict() override;
  bool SaveUsrBigramDict() override;
  t_saveReport::e_saveResult GetUsrBigramSaveResult() const override;
  bool ClearUsrBigramDict() override;
  bool RestoreUsrBigramDict() override;
  void ResetLeftBigramAfterRestore() override;
  void GetPreContext(u16* ids, u16* text) override;
  int GetPreThreeContext(u16 (*ids)[64], u16 (*texts)[64], int* wordIds) override;
  i32 CalculateID(const u16* ids, const u16* word) override;
  bool LegendWordWithUsrgram(const u16* ids, const u16* word, t_usrBigramInfo& out, t_heap* heap) override;
  bool GetTimeAvgMaxFreq(u32& time, int& avg, int& max) override;

  // i_assocTactic
  int LoadUsrLegendDict(t_pyDictInterface* facade) override { return m_tactic.LoadUsrLegendDict(facade); }
  int SaveLegendDict() override { return m_tactic.SaveLegendDict(); }
  t_saveReport::e_saveResult GetLegendSaveResult() const override { return m_tactic.GetLegendSaveResult(); }
  int ClearLegendUsrDict() override { return m_tactic.ClearLegendUsrDict(); }
  int IsHitLastLegend(const u16* ids, const u16* word) override { return m_tactic.IsHitLastLegend(ids, word); }
  void UpdateWordNumAndAssocNum(u32 words, u32 assoc) override { m_tactic.UpdateWordNumAndAssocNum(words, assoc); }
  void InitWordNumAndAssocNum(u32 words, u32 assoc) override { m_tactic.InitWordNumAndAssocNum(words, assoc); }
  int UpdateLegendTouchFreq(const u16* ids, const u16* word) override {
    return m_tactic.UpdateLegendTouchFreq(ids, word);
  }
  int StoreLegendResult(t_candEntry** cands, int n) override { return m_tactic.StoreLegendResult(cands, n); }

  // i_triggerWords
  int GetTriggerAssoWords(t_ctTriggerWord* out, int max) override;

  // i_singleWordModel
  int UpDateSingleWordInfo(const u8* ids, const u16* word) override;

 private:
  void FeedRecentWords();
  t_CloudInput m_cloud;
  t_LegendTactic m_tactic;
  // What the user dictionaries feed to this layer, registered while these
  // services live (unless another owner registered its own first).
  t_usrDictAdaptServicesImpl m_usrDictAdapt;
};

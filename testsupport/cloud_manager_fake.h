// An input manager for the core engine's cloud members: it holds a request
// the test writes (as the conversion interface's request buffer would), parses
// result records with the conversion's own t_cloudResult and records what
// the engine handed down, so that tests and the fuzz target see the bounds
// the engine passes. Nothing else of the manager is made.
#pragma once

#include <string>
#include <vector>

#include "adapt/cloud_input_layout.h"
#include "convert/cloud_result.h"
#include "engine/core_engine.h"
#include "engine/input_manager.h"
#include "runtime/types.h"

class t_cloudManagerFake : public CInputManager {
 public:
  t_cloudManagerFake() : CInputManager(t_noObjects{}) {}

  // The request buffer: the bytes given, zeros after them (at most the
  // buffer's size are kept).
  void SetRequest(const std::vector<u8>& bytes);
  const u8* GetCloudParam() override { return m_aRequest; }
  int ParseCloudResult(u8* records, int length, t_candEntry** out, int count) override;
  bool SetAppEnv(const u16* appName) override;
  void SetAboveContextOfCloud(const u8* ids, const u16* word, int n) override;
  void SetHalfChosenContextOfCloud(const u8* ids, const u16* word, int n) override;

  const t_cloudResult& Records() const { return m_records; }
  int m_nParseCalls = 0;
  int m_nLastLength = -1;
  int m_nLastCount = 0;
  std::u16string m_appName;
  int m_nAppEnvCalls = 0;
  const u8* m_pContextIds = nullptr;
  const u16* m_pContextWord = nullptr;
  int m_nContextUnits = 0;
  bool m_bContextAbove = false;

 private:
  u8 m_aRequest[n_cloudRequestLayout::c_nRequestBufferBytes] = {};
  t_cloudResult m_records;
};

// A core engine whose first activation makes a t_cloudManagerFake.
class t_cloudEngineFake : public CVordaCoreEngine {
 public:
  t_cloudEngineFake(const u16* systemFolder, const u16* userFolder) : CVordaCoreEngine(systemFolder, userFolder) {}
  t_cloudManagerFake* Fake() const { return m_pFake; }

 protected:
  CInputManager* NewInputManager() override;

 private:
  t_cloudManagerFake* m_pFake = nullptr;
};

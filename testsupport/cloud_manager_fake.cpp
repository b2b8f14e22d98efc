/*
 * Stands in for the engine's input manager, keeping call counts and the arguments received for a
 * test to inspect.
 */
#include "testsupport/cloud_manager_fake.h"

#include <algorithm>
#include <cstring>
#include <new>

void t_cloudManagerFake::SetRequest(const std::vector<u8>& bytes) {
  // Clearing first keeps a longer earlier request from showing behind a shorter one.
  std::memset(m_aRequest, 0, sizeof m_aRequest);
  if (!bytes.empty()) std::memcpy(m_aRequest, bytes.data(), std::min(bytes.size(), sizeof m_aRequest));
}

int t_cloudManagerFake::ParseCloudResult(u8* records, int length, t_candEntry** out, int count) {
  ++m_nParseCalls;
  m_nLastLength = length;
  m_nLastCount = count;
  return m_records.ParseCloudResult(records, length, out, count);
}

bool t_cloudManagerFake::SetAppEnv(const u16* appName) {
  ++m_nAppEnvCalls;
  m_appName.clear();
  // A null name is counted as a call, leaves the stored name empty and returns false.
  for (const u16* p = appName; p && *p; ++p) m_appName.push_back(static_cast<char16_t>(*p));
  return appName != nullptr;
}

void t_cloudManagerFake::SetAboveContextOfCloud(const u8* ids, const u16* word, int n) {
  // Only the pointers are kept, so they are valid no longer than the caller's buffers.
  m_pContextIds = ids;
  m_pContextWord = word;
  m_nContextUnits = n;
  m_bContextAbove = true;
}

void t_cloudManagerFake::SetHalfChosenContextOfCloud(const u8* ids, const u16* word, int n) {
  m_pContextIds = ids;
  m_pContextWord = word;
  m_nContextUnits = n;
  m_bContextAbove = false;
}

CInputManager* t_cloudEngineFake::NewInputManager() {
  // The pointer is null if allocation fails, and Fake() then returns null too.
  m_pFake = new (std::nothrow) t_cloudManagerFake();
  return m_pFake;
}

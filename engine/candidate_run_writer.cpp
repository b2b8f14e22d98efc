#include "engine/candidate_run_writer.h"

#include "runtime/str16.h"

bool t_candidateRunWriter::Add(const u16* text, u32 n) {
  if (!text || n == 0 || n > kMaxRecordUnits) return false;
  if (n + 1 > m_nRoom - m_nLength) return false;
  u16* out = m_pRun + m_nLength;
  out[0] = static_cast<u16>(n);
  for (u32 i = 0; i < n; ++i) out[1 + i] = text[i];
  m_nLength += n + 1;
  ++m_nRecords;
  return true;
}

bool t_candidateRunWriter::Add(const u16* text) {
  if (!text) return false;
  // One unit past the longest record tells a too-long text from a fitting one.
  return Add(text, static_cast<u32>(s_strnlen16(text, kMaxRecordUnits + 1)));
}

bool t_candidateRunWriter::LeavesOut(const u16* text) {
  if (!text) return true;
  return LeavesOut(static_cast<u32>(s_strnlen16(text, kMaxRecordUnits + 1)));
}

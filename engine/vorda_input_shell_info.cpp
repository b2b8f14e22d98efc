// The session's information queries, its cloud and cell-dictionary entry
// points. Indexes, kinds and capacities come from the host: each is checked
// before anything is read, and an output is measured whole before the first
// unit is written (engine/shell_output_layout.h), so that one that does not
// fit is refused rather than cut.
#include <cstring>

#include "engine/cell_dict_header.h"
#include "engine/result_page.h"
#include "engine/shell_output_layout.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/byte_cursor.h"

namespace L = n_shellOutputLayout;

// ---- Cloud ----

int VordaInputShellImpl::GetCloudParameter(u8* out, int capacity) {
  // Room is kept for the 0 byte after the request.
  if (!out || capacity < static_cast<int>(L::c_nParamOffLength + 2 + L::c_nParamTerminatorBytes)) return -1;
  int r = GetCloudParam(reinterpret_cast<char*>(out), capacity - static_cast<int>(L::c_nParamTerminatorBytes));
  if (r == -1) return -1;
  if (r == 0) {
    // A request without a length: an empty request of that many bytes.
    if (L::ParamBytes(L::c_nParamEmptyLength) > static_cast<size_t>(capacity)) return -1;
    std::memset(out, 0, L::c_nParamEmptyLength);
    r = -L::c_nParamEmptyLength;
  }
  const int n = r < 0 ? -r : r;
  if (L::ParamBytes(static_cast<size_t>(n)) > static_cast<size_t>(capacity)) return -1;
  out[L::c_nParamOffLength] = static_cast<u8>(n & 0xFF);
  out[L::c_nParamOffLength + 1] = static_cast<u8>((n >> 8) & 0xFF);
  out[n] = 0;
  return r > 0 ? 0 : -1;
}

int VordaInputShellImpl::WriteCloudCandidates(u16* out, int capacity) {
  const int count = m_cloudResult.Count();
  if (count <= 0) return -1;
  size_t words = 0;
  for (int i = 0; i < count; ++i) {
    const CVordaCoreResultElement* e = m_cloudResult.Element(i);
    if (!e) return -1;
    words += static_cast<size_t>(e->WordLength());
  }
  if (capacity < 0 || L::PredictUnits(static_cast<size_t>(count), words) > static_cast<size_t>(capacity)) return -1;
  out[L::c_nPredictOffCount] = static_cast<u16>(count);
  size_t at = L::c_nPredictOffFlags + static_cast<size_t>(count);
  for (int i = 0; i < count; ++i) {
    const CVordaCoreResultElement* e = m_cloudResult.Element(i);
    out[L::c_nPredictOffFlags + static_cast<size_t>(i)] = e->IsCloudCorrect() ? 1 : 0;
    const size_t n = static_cast<size_t>(e->WordLength());
    if (n) std::memcpy(out + at, e->Word(), n * sizeof(u16));
    at += n;
    out[at++] = 0;
  }
  return 0;
}

int VordaInputShellImpl::CloudPredict(const u8* reply, int length, u16* out, int capacity) {
  if (!out || !reply) return -1;
  // The reply is only read below.
  if (!ParseCloudResult(const_cast<u8*>(reply), length, m_cloudResult)) return -1;
  return WriteCloudCandidates(out, capacity);
}

int VordaInputShellImpl::GetCloudCacheResult(const u8* key, int length, u16* out, int capacity) {
  unsigned int held = 0;
  const unsigned char* reply = CVordaCoreEngine::GetCloudCacheResult(reinterpret_cast<const char*>(key), length, held);
  if (!reply || held == 0) return -1;
  return CloudPredict(reply, static_cast<int>(held), out, capacity);
}

int VordaInputShellImpl::GetCloudQuillfenInfo(int index, u16* out, int capacity) {
  if (!out || index < 0 || index >= m_cloudResult.Count()) return -1;
  const CVordaCoreResultElement* e = m_cloudResult.Element(index);
  const t_candEntry* entry = e ? e->CandEntry() : nullptr;
  const u32 mask = entry ? entry->GetEnvInfoMaskOfCloud() : 0;
  // The stored length is the reply's i16: its size is the absolute value,
  // never more than the record holds.
  size_t bytes = 0;
  const u8* buffer = entry ? entry->GetEnvInfoBufferOfCloud() : nullptr;
  if (buffer) {
    i16 stored = 0;
    if (t_byteCursor(buffer, t_candEntry::sc_nCloudEnvBytes).I16At(0, stored)) {
      const int size = stored < 0 ? -static_cast<int>(stored) : stored;
      bytes = static_cast<size_t>(size) > L::c_nEnvMaxBytes ? L::c_nEnvMaxBytes : static_cast<size_t>(size);
    }
  }
  const size_t units = L::EnvUnits(bytes);
  if (capacity < 0 || units > static_cast<size_t>(capacity)) return -1;
  out[L::c_nEnvOffMaskLow] = static_cast<u16>(mask & 0xFFFF);
  out[L::c_nEnvOffMaskHigh] = static_cast<u16>(mask >> 16);
  u16* body = out + L::c_nEnvOffBuffer;
  if (bytes == 0) {
    body[0] = L::c_nEnvNoBuffer;
    body[1] = 0;
    return 0;
  }
  // Byte for byte, as the service sent them; the odd last byte is padded.
  const size_t copied = L::c_nEnvLengthBytes + bytes;
  const size_t bodyUnits = (copied + 1) / 2;
  body[bodyUnits - 1] = 0;
  std::memcpy(body, buffer, copied);
  u8 length[L::c_nEnvLengthBytes] = {static_cast<u8>(bytes & 0xFF), static_cast<u8>(bytes >> 8)};
  std::memcpy(body, length, sizeof length);
  body[bodyUnits] = 0;
  return 0;
}

// ---- Cell dictionaries ----

int VordaInputShellImpl::GetCellDictInfo(const u16* path, u16* out, int capacity) {
  if (!out || capacity < static_cast<int>(L::c_nCellInfoFailUnits)) return -1;
  s_cellDictHeader header;
  if (!path || !CellDictInfo(path, header)) {
    out[0] = 0;
    return -1;
  }
  const u16* texts[L::c_nCellInfoTexts] = {header.m_szName, header.m_szCategory, header.m_szDescription,
                                           header.m_szExamples};
  const size_t rooms[L::c_nCellInfoTexts] = {sizeof header.m_szName / 2, sizeof header.m_szCategory / 2,
                                             sizeof header.m_szDescription / 2, sizeof header.m_szExamples / 2};
  size_t lengths[L::c_nCellInfoTexts];
  size_t total = 0;
  for (int i = 0; i < L::c_nCellInfoTexts; ++i) {
    size_t n = 0;
    while (n + 1 < rooms[i] && texts[i][n] != 0) ++n;
    lengths[i] = n;
    total += 1 + n;
  }
  if (total > static_cast<size_t>(capacity)) {
    out[0] = 0;
    return -1;
  }
  size_t at = 0;
  for (int i = 0; i < L::c_nCellInfoTexts; ++i) {
    out[at++] = static_cast<u16>(lengths[i]);
    if (lengths[i]) std::memcpy(out + at, texts[i], lengths[i] * sizeof(u16));
    at += lengths[i];
  }
  return 0;
}

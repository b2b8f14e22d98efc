/*
 * Parses raw output units back into plain structs and stops at the first rule that is broken. Each
 * reader clears its result first and walks the output from the front, so after a refusal the
 * result may hold the parts read up to then. The readers are independent and keep no state;
 * ShellOutputRefusalText puts their codes into words.
 */
#include "testsupport/shell_output_reader.h"

namespace L = n_shellOutputLayout;

const char* ShellOutputRefusalText(e_shellOutputRefusal r) {
  switch (r) {
    case e_shellOutputOk: return "ok";
    case e_shellOutputShort: return "shorter than the fixed part";
    case e_shellOutputNoTerminator: return "no terminator";
    case e_shellOutputBadFlag: return "a flag other than 0 or 1";
    case e_shellOutputBadLength: return "a length past the output";
    case e_shellOutputBadByte: return "a byte unit above 255";
  }
  return "unknown";
}

e_shellOutputRefusal ReadCloudCandidates(const u16* out, size_t capacity, t_cloudCandidatesOut& got) {
  got = {};
  if (capacity < L::c_nPredictOffFlags) return e_shellOutputShort;
  // One flag per word follows the count, then the words in the same order. With a count of 2, the
  // words start two units after c_nPredictOffFlags.
  const size_t count = out[L::c_nPredictOffCount];
  if (L::c_nPredictOffFlags + count > capacity) return e_shellOutputShort;
  for (size_t i = 0; i < count; ++i) {
    const u16 f = out[L::c_nPredictOffFlags + i];
    if (f > 1) return e_shellOutputBadFlag;
    got.corrections.push_back(f == 1);
  }
  size_t at = L::c_nPredictOffFlags + count;
  for (size_t i = 0; i < count; ++i) {
    std::u16string w;
    while (at < capacity && out[at] != 0) w.push_back(static_cast<char16_t>(out[at++]));
    // The scan stops at a 0 or at the capacity, and only the second is a refusal. A 0 straight
    // away is an accepted empty word.
    if (at >= capacity) return e_shellOutputNoTerminator;
    ++at;
    got.words.push_back(w);
  }
  got.units = at;
  return e_shellOutputOk;
}

e_shellOutputRefusal ReadCloudEnv(const u16* out, size_t capacity, t_cloudEnvOut& got) {
  got = {};
  if (capacity < L::EnvUnits(0)) return e_shellOutputShort;
  // Two 16-bit halves: low 0x0001 and high 0x0002 give 0x00020001.
  got.mask = out[L::c_nEnvOffMaskLow] | (static_cast<u32>(out[L::c_nEnvOffMaskHigh]) << 16);
  const u16* body = out + L::c_nEnvOffBuffer;
  // The marker followed by 0 means that no buffer was sent. This is a success with hasBuffer
  // false, and has to be tested before the same units are taken as a length.
  if (body[0] == L::c_nEnvNoBuffer && body[1] == 0) {
    got.units = L::EnvUnits(0);
    return e_shellOutputOk;
  }
  // The body holds bytes: its first two are the buffer's length.
  const size_t room = (capacity - L::c_nEnvOffBuffer) * 2;
  std::vector<u8> bytes(room);
  // Splits each unit low byte first by arithmetic, so the result does not depend on the host's
  // byte order: 0x0203 becomes 03, 02.
  for (size_t i = 0; i < capacity - L::c_nEnvOffBuffer; ++i) {
    bytes[2 * i] = static_cast<u8>(body[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<u8>(body[i] >> 8);
  }
  const size_t n = bytes[0] | (static_cast<size_t>(bytes[1]) << 8);
  if (n == 0 || n > L::c_nEnvMaxBytes) return e_shellOutputBadLength;
  // Has to precede the next check and the copy, which both rely on the stated length lying within
  // the capacity.
  if (L::EnvUnits(n) > capacity) return e_shellOutputBadLength;
  if (out[L::EnvUnits(n) - 1] != 0) return e_shellOutputNoTerminator;
  got.hasBuffer = true;
  got.buffer.assign(bytes.begin() + L::c_nEnvLengthBytes, bytes.begin() + L::c_nEnvLengthBytes + n);
  got.units = L::EnvUnits(n);
  return e_shellOutputOk;
}

e_shellOutputRefusal ReadCloudParam(const u8* out, size_t capacity, t_cloudParamOut& got) {
  got = {};
  if (capacity < L::c_nParamOffLength + 2 + L::c_nParamTerminatorBytes) return e_shellOutputShort;
  const size_t n = out[L::c_nParamOffLength] | (static_cast<size_t>(out[L::c_nParamOffLength + 1]) << 8);
  // The length counts its own two bytes: n = 6 means four body bytes at offsets 2 to 5 and a 0 at
  // offset 6. A value below 2 would turn the copied range around.
  if (n < 2 || L::ParamBytes(n) > capacity) return e_shellOutputBadLength;
  if (out[n] != 0) return e_shellOutputNoTerminator;
  got.length = n;
  got.body.assign(out + 2, out + n);
  return e_shellOutputOk;
}

e_shellOutputRefusal ReadCellInfo(const u16* out, size_t capacity, t_cellInfoOut& got) {
  got = {};
  size_t at = 0;
  for (int i = 0; i < L::c_nCellInfoTexts; ++i) {
    // Each text is a count followed by that many units, with no terminator; a count of 0 gives an
    // empty text.
    if (at >= capacity) return e_shellOutputShort;
    const size_t n = out[at++];
    if (at + n > capacity) return e_shellOutputBadLength;
    got.texts[i].assign(reinterpret_cast<const char16_t*>(out + at), n);
    at += n;
  }
  got.units = at;
  return e_shellOutputOk;
}

e_shellOutputRefusal ReadCellBuildRecords(const u16* out, size_t capacity, t_cellBuildOut& got) {
  got = {};
  size_t at = 0;
  while (at < capacity && out[at + L::c_nCellRecordOffLength] != 0) {
    const size_t n = out[at + L::c_nCellRecordOffLength];
    // at is below capacity inside the loop, so the subtraction cannot wrap. The check comes before
    // the name and its terminator are read.
    if (n > L::c_nCellNameMaxUnits || L::CellRecordUnits(n) > capacity - at) return e_shellOutputBadLength;
    const u16* name = out + at + L::c_nCellRecordOffName;
    for (size_t i = 0; i < n; ++i)
      if (name[i] == 0) return e_shellOutputBadLength;  // the path ends before its count says
    if (name[n] != 0) return e_shellOutputNoTerminator;
    got.paths.emplace_back(reinterpret_cast<const char16_t*>(name), n);
    at += L::CellRecordUnits(n);
  }
  // The 0 that ends the list is not counted in units.
  got.units = at;
  return e_shellOutputOk;
}

e_shellOutputRefusal ReadExtBuildResult(const u16* out, size_t capacity, i32& result) {
  result = 0;
  if (capacity < L::c_nExtResultUnits) return e_shellOutputShort;
  u32 v = 0;
  // Each unit carries one byte, lowest first: FE, FF, FF, FF gives -2.
  for (size_t i = 0; i < L::c_nExtResultUnits; ++i) {
    if (out[i] > 0xFF) return e_shellOutputBadByte;
    v |= static_cast<u32>(out[i]) << (8 * i);
  }
  result = static_cast<i32>(v);
  return e_shellOutputOk;
}

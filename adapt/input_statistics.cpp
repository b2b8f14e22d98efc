#include "adapt/input_statistics.h"

#include <cstring>

#include "adapt/file_block.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/core_log.h"
#include "runtime/file_read.h"
#include "runtime/file_system.h"
#include "runtime/file_write.h"
#include "runtime/str16.h"

using namespace n_inputStatisticsLayout;

namespace {

constexpr i32 c_nDiffLimit = 0x7FFFFFFF;

u32 AddSat(u32 a, u64 b) {
  const u64 s = u64{a} + b;
  return s > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(s);
}

// Floor division, so that a time before the base falls in the slot it lies in.
i64 FloorDiv(i64 a, i64 b) {
  const i64 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

i64 Abs(i64 v) { return v < 0 ? -v : v; }

}  // namespace

i64 t_int64::Diff(const t_int64& a, const t_int64& b) {
  const u64 x = a.Value(), y = b.Value();
  if (x >= y) {
    const u64 d = x - y;
    return d > static_cast<u64>(INT64_MAX) ? INT64_MAX : static_cast<i64>(d);
  }
  const u64 d = y - x;
  return d > static_cast<u64>(INT64_MAX) ? -INT64_MAX : -static_cast<i64>(d);
}

i32 operator-(const t_int64& a, const t_int64& b) {
  const i64 d = t_int64::Diff(a, b);
  return static_cast<i32>(d > c_nDiffLimit ? c_nDiffLimit : d < -c_nDiffLimit ? -c_nDiffLimit : d);
}

u32 t_int64::GetDeta(const t_int64& a, const t_int64& b) {
  const i64 d = Diff(a, b);
  return d <= 0 ? 0 : d > c_nDiffLimit ? static_cast<u32>(c_nDiffLimit) : static_cast<u32>(d);
}

const char* t_inputStatistics::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no path";
    case e_refusedNoFile: return "no file";
    case e_refusedUnreadable: return "unreadable";
    case e_refusedShort: return "short file";
    case e_refusedMarker: return "wrong marker";
    case e_refusedSecondCount: return "wrong second count";
    case e_refusedHourCount: return "wrong hour count";
  }
  return "?";
}

int t_inputStatistics::SetFolder() {
  u16 path[t_DictFolderPath::c_nCapacity];
  // Without a user folder the name alone would land wherever the process runs.
  if (!t_DictFolderPath::ms_szUsrDictFolderPath[0] ||
      CombinePath(path, t_DictFolderPath::c_nCapacity, t_DictFolderPath::ms_szUsrDictFolderPath, sc_szFileName) != 1)
    return 0;
  if (!m_bHasPath || s_strcmp16(path, m_szPath) != 0) {
    s_strcpy16(m_szPath, path);
    m_bHasPath = true;
    m_bReadTaken = false;
    m_bKeepFile = false;
    m_bAsidePending = false;
  }
  if (!m_bReadTaken) (void)Read();
  return 1;
}

int t_inputStatistics::Refuse(e_refusal why) {
  m_eRefusal = why;
  switch (why) {
    case e_refusedNoPath:
      break;
    case e_refusedNoFile:
      m_bReadTaken = true;
      m_bKeepFile = false;
      break;
    case e_refusedUnreadable:
      // Not known to be bad: it stays, and no save may replace what was not read.
      m_bKeepFile = true;
      break;
    default:
      m_bReadTaken = true;
      m_bKeepFile = false;
      m_bAsidePending = !PutFileAside(m_szPath);
      break;
  }
  if (why != e_refusedNoPath && why != e_refusedNoFile) LogAttachRefusal("inputstatic.dat", RefusalText(why));
  return 0;
}

int t_inputStatistics::Read() {
  if (!m_bHasPath) return Refuse(e_refusedNoPath);
  char narrow[t_fileRead::sc_nPathCapacity];
  unsigned perm;
  if (!NarrowPathUtf8(m_szPath, narrow, sizeof narrow)) return Refuse(e_refusedNoPath);
  if (!FileSystem().RegularFileMode(narrow, perm)) return Refuse(e_refusedNoFile);
  t_fileRead file;
  if (!file.Open(m_szPath)) return Refuse(e_refusedUnreadable);
  t_data data;
  const e_refusal why = Parse(file.Data(), static_cast<size_t>(file.GetFileSize()), data);
  file.Close();
  if (why != e_accepted) return Refuse(why);
  m_data = data;
  m_secondBase = m_data.m_last;
  m_hourBase = t_int64::From(m_data.m_last.Value() / c_nMsPerHour * c_nMsPerHour);
  m_bReadTaken = true;
  m_bKeepFile = false;
  m_bAsidePending = false;
  m_eRefusal = e_accepted;
  return 1;
}

int t_inputStatistics::Reload() {
  if (!m_bHasPath) return 0;
  (void)Read();
  return 1;
}

void t_inputStatistics::ReadItem(const u8* p, t_itemData& item) {
  item.m_nWords = ReadLe32(p + c_nOffItemWords);
  item.m_nReserved = ReadLe32(p + c_nOffItemReserved);
  item.m_nBest = ReadLe32(p + c_nOffItemBest);
}

void t_inputStatistics::WriteItem(u8* p, const t_itemData& item) {
  StoreLe32(p + c_nOffItemWords, item.m_nWords);
  StoreLe32(p + c_nOffItemReserved, item.m_nReserved);
  StoreLe32(p + c_nOffItemBest, item.m_nBest);
}

t_inputStatistics::e_refusal t_inputStatistics::Parse(const u8* image, size_t size, t_data& out) const {
  const t_byteCursor cur(image, size);
  // Bytes past the layout are left alone, as they always were.
  if (!cur.Has(0, c_nFileSize)) return e_refusedShort;
  if (ReadLe32(image + c_nOffMarker) != c_nMarker) return e_refusedMarker;
  if (ReadLe32(image + c_nOffSecondCount) != c_nSeconds) return e_refusedSecondCount;
  if (ReadLe32(image + c_nOffHourCount) != c_nHours) return e_refusedHourCount;
  out.m_first = t_int64(ReadLe32(image + c_nOffFirstTime), ReadLe32(image + c_nOffFirstTime + 4));
  out.m_last = t_int64(ReadLe32(image + c_nOffLastTime), ReadLe32(image + c_nOffLastTime + 4));
  ReadItem(image + c_nOffHistory, out.m_history);
  for (u32 i = 0; i < c_nSeconds; ++i) out.m_aSeconds[i] = ReadLe32(image + SecondOffset(i));
  for (u32 i = 0; i < c_nHours; ++i) ReadItem(image + HourOffset(i), out.m_aHours[i]);
  return e_accepted;
}

bool t_inputStatistics::Save() {
  if (!m_bHasPath || m_bKeepFile) return false;
  if (m_bAsidePending) {
    if (!PutFileAside(m_szPath)) return false;
    m_bAsidePending = false;
  }
  u8 image[c_nFileSize];
  StoreLe32(image + c_nOffFirstTime, m_data.m_first.m_nHigh);
  StoreLe32(image + c_nOffFirstTime + 4, m_data.m_first.m_nLow);
  StoreLe32(image + c_nOffLastTime, m_data.m_last.m_nHigh);
  StoreLe32(image + c_nOffLastTime + 4, m_data.m_last.m_nLow);
  WriteItem(image + c_nOffHistory, m_data.m_history);
  StoreLe32(image + c_nOffMarker, c_nMarker);
  StoreLe32(image + c_nOffSecondCount, c_nSeconds);
  for (u32 i = 0; i < c_nSeconds; ++i) StoreLe32(image + SecondOffset(i), m_data.m_aSeconds[i]);
  StoreLe32(image + c_nOffHourCount, c_nHours);
  for (u32 i = 0; i < c_nHours; ++i) WriteItem(image + HourOffset(i), m_data.m_aHours[i]);
  return SaveFileAtomically(m_szPath, image, static_cast<int>(c_nFileSize)) == 1;
}

int t_inputStatistics::AddWord(int count, unsigned high, unsigned low) {
  if (count < 1) return 0;
  const t_int64 t(high, low);
  t_data& d = m_data;
  if (d.m_first.IsZero() || t < d.m_first) d.m_first = t;
  if (d.m_first > d.m_last) d.m_last = d.m_first;

  // The second ring, relative to the last report (truncated towards zero).
  const i64 s = t_int64::Diff(t, m_secondBase) / static_cast<i64>(c_nMsPerSecond);
  if (Abs(s) >= c_nSeconds) {
    std::memset(d.m_aSeconds, 0, sizeof d.m_aSeconds);
  } else if (s > 0) {
    const u32 k = static_cast<u32>(s);
    std::memmove(d.m_aSeconds, d.m_aSeconds + k, (c_nSeconds - k) * sizeof(u32));
    std::memset(d.m_aSeconds + (c_nSeconds - k), 0, k * sizeof(u32));
  } else if (s < 0) {
    const u32 k = static_cast<u32>(-s);
    std::memmove(d.m_aSeconds + k, d.m_aSeconds, (c_nSeconds - k) * sizeof(u32));
    std::memset(d.m_aSeconds, 0, k * sizeof(u32));
  }
  d.m_aSeconds[c_nSeconds - 1] = AddSat(d.m_aSeconds[c_nSeconds - 1], static_cast<u32>(count));
  m_secondBase = t;

  // The hour ring, in whole hours from the start of the newest hour.
  const i64 h = FloorDiv(t_int64::Diff(t, m_hourBase), static_cast<i64>(c_nMsPerHour));
  if (Abs(h) >= c_nHours) {
    for (t_itemData& item : d.m_aHours) item = t_itemData{};
  } else if (h > 0) {
    const u32 k = static_cast<u32>(h);
    std::memmove(d.m_aHours, d.m_aHours + k, (c_nHours - k) * sizeof(t_itemData));
    for (u32 i = c_nHours - k; i < c_nHours; ++i) d.m_aHours[i] = t_itemData{};
  } else if (h < 0) {
    const u32 k = static_cast<u32>(-h);
    std::memmove(d.m_aHours + k, d.m_aHours, (c_nHours - k) * sizeof(t_itemData));
    for (u32 i = 0; i < k; ++i) d.m_aHours[i] = t_itemData{};
  }
  // The base is the start of t's hour; moving it by h hours wraps the same
  // way as the 64-bit times do.
  if (h != 0) m_hourBase = t_int64::From(m_hourBase.Value() + static_cast<u64>(h) * c_nMsPerHour);

  t_itemData& newest = d.m_aHours[c_nHours - 1];
  newest.m_nWords = AddSat(newest.m_nWords, static_cast<u32>(count));
  d.m_history.m_nWords = AddSat(d.m_history.m_nWords, static_cast<u32>(count));
  u32 minute = 0;
  for (u32 c : d.m_aSeconds) minute = AddSat(minute, c);
  if (minute > newest.m_nBest) newest.m_nBest = minute;
  if (minute > d.m_history.m_nBest) d.m_history.m_nBest = minute;
  d.m_last = t;
  return 1;
}

int t_inputStatistics::GetLastMinuteInputStatis(unsigned* out, int n) const {
  if (!out || n < static_cast<int>(c_nSeconds)) return 0;
  for (u32 i = 0; i < c_nSeconds; ++i) out[i] = m_data.m_aSeconds[i];
  return 1;
}

int t_inputStatistics::GetLastMonthInputStatis(unsigned* words, unsigned* best, int n) const {
  if (!words || !best || n < static_cast<int>(c_nHours)) return 0;
  for (u32 i = 0; i < c_nHours; ++i) {
    words[i] = m_data.m_aHours[i].m_nWords;
    best[i] = m_data.m_aHours[i].m_nBest;
  }
  return 1;
}

int t_inputStatistics::GetHistoryInputStatis(unsigned& total, unsigned& best) const {
  total = m_data.m_history.m_nWords;
  best = m_data.m_history.m_nBest;
  return 1;
}

bool t_inputStatistics::ResetInputStatis() {
  m_data = t_data{};
  m_secondBase = t_int64{};
  m_hourBase = t_int64{};
  return Save();
}

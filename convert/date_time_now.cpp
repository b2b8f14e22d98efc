/*
 * Recognises a candidate whose word is one of two trigger words and produces the current local
 * time or date as text to go with it. A table pairs each trigger with its formatter, which reads
 * the clock afresh on each call. Both formatters write into one member buffer and return a pointer
 * to it, so the next call overwrites earlier text unless BackUp and Restore bracket it.
 */
#include "convert/date_time_now.h"

#include <cstring>

#include "runtime/str16.h"

namespace {

constexpr u16 c_szTimeWord[] = {0x65F6, 0x95F4, 0};  // 时间
constexpr u16 c_szDateWord[] = {0x65E5, 0x671F, 0};  // 日期
constexpr u16 c_cMonth = 0x6708;                     // 月
constexpr u16 c_cDay = 0x65E5;                       // 日

// Writes v (0-99) with two digits, or with one below 10 when minimal.
int PutNumber(u16* out, int v, bool minimal) {
  // Negative values become 0 and larger ones keep their last two digits. 7 gives "07", or "7" when
  // minimal; no terminator is written, the caller adds it.
  if (v < 0) v = 0;
  v %= 100;
  int n = 0;
  if (v >= 10 || !minimal) out[n++] = static_cast<u16>('0' + v / 10);
  out[n++] = static_cast<u16>('0' + v % 10);
  return n;
}

}  // namespace

const t_DateTimeNow::t_companion t_DateTimeNow::m_atDateTimeCompanionCand[m_cnDateTimeCompanionCount] = {
    {c_szTimeWord, &t_DateTimeNow::GetTimeStr},
    {c_szDateWord, &t_DateTimeNow::GetDateStr},
};

bool t_DateTimeNow::IsMatchCand(const t_candEntry* cand, const u16* word) {
  if (!cand || !word || !cand->m_pWord) return false;
  const int units = s_strlen16(word);
  // The length is in bytes: a two-unit trigger needs exactly 4. Without the odd test, 5 bytes
  // would also halve to 2 and match.
  if (cand->m_nWordBytes < 0 || units != cand->m_nWordBytes / 2 || (cand->m_nWordBytes & 1)) return false;
  return std::memcmp(cand->m_pWord, word, static_cast<size_t>(units) * 2) == 0;
}

bool t_DateTimeNow::IsDateTimeCompanionWord(const t_candEntry* cand) {
  for (const t_companion& c : m_atDateTimeCompanionCand) {
    if (IsMatchCand(cand, c.trigger)) return true;
  }
  return false;
}

const u16* t_DateTimeNow::GetDateTimeCompanionStr(const t_candEntry* cand) {
  for (const t_companion& c : m_atDateTimeCompanionCand) {
    if (IsMatchCand(cand, c.trigger)) return (this->*c.format)();
  }
  // A candidate that matches no trigger gets the time, so this result does not tell whether it
  // matched.
  return (this->*m_atDateTimeCompanionCand[0].format)();
}

bool t_DateTimeNow::ReadClock() {
  i64 seconds = 0;
  t_localTime local;
  // Members change only after a successful read.
  if (!WallClock().NowLocal(seconds, local)) return false;
  m_tTime = seconds;
  m_tLocalTime = local;
  return true;
}

bool t_DateTimeNow::GetTimeValues(int& hour, int& minute) {
  hour = minute = 0;
  if (!ReadClock()) return false;
  hour = m_tLocalTime.hour;
  minute = m_tLocalTime.minute;
  return true;
}

bool t_DateTimeNow::GetDateValues(int& month, int& day) {
  month = day = 0;
  if (!ReadClock()) return false;
  month = m_tLocalTime.month;
  day = m_tLocalTime.day;
  return true;
}

const u16* t_DateTimeNow::GetTimeStr() {
  int hour = 0, minute = 0;
  // Emptied first, so a failed clock read returns an empty string, not the previous text.
  m_szDateTimeStr[0] = 0;
  if (!GetTimeValues(hour, minute)) return m_szDateTimeStr;
  int n = PutNumber(m_szDateTimeStr, hour, false);
  m_szDateTimeStr[n++] = ':';
  n += PutNumber(m_szDateTimeStr + n, minute, false);
  m_szDateTimeStr[n] = 0;
  return m_szDateTimeStr;
}

const u16* t_DateTimeNow::GetDateStr() {
  int month = 0, day = 0;
  m_szDateTimeStr[0] = 0;
  if (!GetDateValues(month, day)) return m_szDateTimeStr;
  int n = PutNumber(m_szDateTimeStr, month, true);
  m_szDateTimeStr[n++] = c_cMonth;
  n += PutNumber(m_szDateTimeStr + n, day, true);
  m_szDateTimeStr[n++] = c_cDay;
  m_szDateTimeStr[n] = 0;
  return m_szDateTimeStr;
}

void t_DateTimeNow::BackUp() { std::memcpy(m_szRestoreStr, m_szDateTimeStr, sizeof m_szDateTimeStr); }

void t_DateTimeNow::Restore() { std::memcpy(m_szDateTimeStr, m_szRestoreStr, sizeof m_szDateTimeStr); }

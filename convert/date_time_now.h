// The date and time companions: when a page holds the word for "time" or for
// "date", the candidate loader adds a candidate (type 55) whose text is the
// current time of day or today's date, read from the wall clock seam
// (runtime/wall_clock.h).
//
// The recognition is stateless. The formatted text and the last clock reading
// belong to one object (the loader owns one), so two loaders on two threads
// never share a buffer.
#pragma once

#include "runtime/cand_entry.h"
#include "runtime/types.h"
#include "runtime/wall_clock.h"

class t_DateTimeNow {
 public:
  // Units the texts may hold, terminator included.
  static constexpr int m_cnTextUnits = 64;
  static constexpr int m_cnDateTimeCompanionCount = 2;

  using t_formatter = const u16* (t_DateTimeNow::*)();
  struct t_companion {
    const u16* trigger;  // zero-terminated
    t_formatter format;
  };
  static const t_companion m_atDateTimeCompanionCand[m_cnDateTimeCompanionCount];

  // The candidate's text is exactly word (its length in units is the
  // candidate's byte length / 2, and those units are equal).
  static bool IsMatchCand(const t_candEntry* cand, const u16* word);
  // The candidate is one of the trigger words.
  static bool IsDateTimeCompanionWord(const t_candEntry* cand);

  // The companion text of the first trigger the candidate matches (the
  // time's when none does); it lives in this object until the next call.
  const u16* GetDateTimeCompanionStr(const t_candEntry* cand);

  // Read the clock and keep the reading; false (values 0) when it cannot be
  // read.
  bool GetTimeValues(int& hour, int& minute);
  bool GetDateValues(int& month, int& day);  // month counted from 1

  // "HH:MM", hours 0-23; "M月D日" with one or two digits each. An unreadable
  // clock gives an empty text.
  const u16* GetTimeStr();
  const u16* GetDateStr();

  // The loader saves the text before it makes a companion and restores it
  // when the candidate array refuses the companion.
  void BackUp();
  void Restore();

  const u16* GetText() const { return m_szDateTimeStr; }

 private:
  bool ReadClock();

  u16 m_szDateTimeStr[m_cnTextUnits] = {};
  u16 m_szRestoreStr[m_cnTextUnits] = {};
  i64 m_tTime = 0;
  t_localTime m_tLocalTime;
};

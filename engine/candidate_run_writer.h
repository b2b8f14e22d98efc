// Writes a run of the Java side's candidate and code views: records of a
// 16-bit count n followed by n UTF-16 units, no terminator, no padding. A
// record carries 1 to 63 units; a text that is empty or 64 units or longer is
// left out, and so is a record that would not fit the room left, so nothing
// is ever written past the run.
#pragma once

#include "runtime/types.h"

class t_candidateRunWriter {
 public:
  static constexpr u32 kMaxRecordUnits = 63;

  // run holds room units; the writer starts at its beginning.
  t_candidateRunWriter(u16* run, u32 room) : m_pRun(run), m_nRoom(run ? room : 0) {}

  // Appends a record of the first n units of text; false, writing nothing,
  // when n is 0 or above 63, text is null or the record does not fit.
  bool Add(const u16* text, u32 n);
  // The same for a zero-terminated text (null counts as empty).
  bool Add(const u16* text);
  // The format leaves the zero-terminated text out whatever the room: it is
  // null, empty or longer than a record carries.
  static bool LeavesOut(const u16* text);
  // The same for a text of n units.
  static bool LeavesOut(u32 n) { return n == 0 || n > kMaxRecordUnits; }

  // Units written, the count units included.
  u32 Length() const { return m_nLength; }
  u32 Records() const { return m_nRecords; }

 private:
  u16* m_pRun;
  u32 m_nRoom;
  u32 m_nLength = 0;
  u32 m_nRecords = 0;
};

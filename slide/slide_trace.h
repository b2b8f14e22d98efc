// The gesture trace: the raw touch points of the gestures, appended as text
// to trackRecord.txt for tuning the engine on a developer's device. It is a
// keystroke log, so the engine records and writes it only in builds made
// with VORDAIME_SLIDE_TRACE, and only into the app-private folder the host
// names (never a shared or guessed folder); in other builds the engine never
// calls it. The path is bounded: a folder whose joined path does not fit is
// refused and tracing stays off.
#pragma once

#include "runtime/types.h"

class t_slideTrace {
 public:
  static constexpr int sc_nMaxPath = 100;  // bytes, terminator included
  static constexpr int sc_nMaxRecords = 2000;
  static constexpr const char* sc_szFileName = "trackRecord.txt";

  struct t_record {
    i32 state;  // e_SlideAddPointState
    float x;
    float y;
  };

  // Sets the folder (null or empty: tracing off). False, tracing off, when
  // folder + "/trackRecord.txt" does not fit sc_nMaxPath bytes.
  bool SetFolder(const char* folder);
  const char* Path() const { return m_szPath; }
  bool IsOn() const { return m_szPath[0] != 0; }

  // Buffers one point; points beyond sc_nMaxRecords are not traced.
  void Record(i32 state, float x, float y);
  void Drop() { m_nCount = 0; }
  int Count() const { return m_nCount; }

  // Appends the buffered records to the file. A new file starts with the raw key centres of a 26-key or nine-key layout.
  // calcMs: duration of the last calculation. False, records kept, when the
  // file cannot be opened; true (records dropped) after writing.
  bool Write(i32 kind, const i32 (&centres)[26][2], i32 calcCount, double calcMs);

 private:
  char m_szPath[sc_nMaxPath] = {};
  t_record m_aRecords[sc_nMaxRecords];
  int m_nCount = 0;
};

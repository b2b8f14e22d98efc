// Typing statistics reported by the Java side: words per second over the last
// minute, words and the best one-minute speed per hour over the last 30 days,
// the total and the best speed ever, and the first and last times of typing.
// Kept in memory and in inputstatic.dat in the user folder
// (adapt/input_statistics_layout.h). Counts and times come from Java and are
// not trusted: every sum saturates, and any time difference is computed in 64
// bits. Only counts and times are kept; no text.
//
// The two ring bases (the time of the last report, the start of the newest
// hour) are not stored: a read derives them from the stored last time, so
// that a new process continues the rings where the last one left them.
//
// A file is taken only whole; a refused file is renamed aside
// (PutFileAside), and a file that exists but could not be read is
// never replaced by a save.
#pragma once

#include "adapt/input_statistics_layout.h"
#include "dict/dict_folder_path.h"
#include "runtime/types.h"

// A 64-bit time in milliseconds as two unsigned halves, the high half first.
struct t_int64 {
  u32 m_nHigh = 0;
  u32 m_nLow = 0;

  t_int64() = default;
  t_int64(u32 high, u32 low) : m_nHigh(high), m_nLow(low) {}
  static t_int64 From(u64 v) { return t_int64(static_cast<u32>(v >> 32), static_cast<u32>(v)); }
  u64 Value() const { return (u64{m_nHigh} << 32) | m_nLow; }
  bool IsZero() const { return m_nHigh == 0 && m_nLow == 0; }

  bool operator<(const t_int64& o) const { return Value() < o.Value(); }
  bool operator==(const t_int64& o) const { return Value() == o.Value(); }
  bool operator>(const t_int64& o) const { return Value() > o.Value(); }
  // a - b in milliseconds, saturated to +-0x7FFFFFFF.
  friend i32 operator-(const t_int64& a, const t_int64& b);
  // t + u as a 64-bit sum (wrapping past 2^64).
  friend t_int64 operator+(const t_int64& t, u32 u) { return From(t.Value() + u); }
  // The magnitude of a - b for a >= b, saturated to 0x7FFFFFFF.
  static u32 GetDeta(const t_int64& a, const t_int64& b);
  // a - b in milliseconds over the whole 64-bit range, saturated to the i64 range.
  static i64 Diff(const t_int64& a, const t_int64& b);
};

class t_inputStatistics {
 public:
  enum e_refusal {
    e_accepted = 0,        // read, or nothing read yet
    e_refusedNoPath,       // no path set
    e_refusedNoFile,       // no file at the path
    e_refusedUnreadable,   // the file exists but could not be read
    e_refusedShort,        // shorter than the 8,920-byte layout
    e_refusedMarker,       // the marker is not 20130122
    e_refusedSecondCount,  // the second ring's count is not 60
    e_refusedHourCount,    // the hour ring's count is not 720
  };
  static const char* RefusalText(e_refusal r);

  static constexpr const char16_t* sc_szFileName = u"inputstatic.dat";
  static constexpr u32 sc_nSeconds = n_inputStatisticsLayout::c_nSeconds;
  static constexpr u32 sc_nHours = n_inputStatisticsLayout::c_nHours;

  struct t_itemData {
    u32 m_nWords = 0;
    u32 m_nReserved = 0;
    u32 m_nBest = 0;  // most words within 60 consecutive seconds
  };

  // Everything zero, no path.
  t_inputStatistics() = default;
  t_inputStatistics(const t_inputStatistics&) = delete;
  t_inputStatistics& operator=(const t_inputStatistics&) = delete;

  // The path becomes user folder + "/inputstatic.dat". The file is read when
  // the path changed or no read has been taken since it was set, so that
  // setting up another input type keeps the reports made since. 1; 0 (no
  // path) when the user folder is unset or the path does not fit.
  int SetFolder();
  // Reads the file whole (see the class comment): 1 when it was taken; 0
  // without a path or when it is missing or refused (the statistics are then
  // unchanged). GetRefusal tells which.
  int Read();
  // 0 without a path, else Read() and 1.
  int Reload();
  // Writes the file through a temporary: true when the new file is in place.
  // False without a path, when a file that could not be read is kept, or when
  // a write failed (the old file is whole).
  [[nodiscard]] bool Save();
  // A report of count words at time (high, low): 1, or 0 when count < 1.
  int AddWord(int count, unsigned high, unsigned low);
  // The 60 second counts, oldest first: 1, or 0 (nothing written) when n < 60.
  int GetLastMinuteInputStatis(unsigned* out, int n) const;
  // Per hour, oldest first, words and best speed: 1, or 0 when n < 720.
  int GetLastMonthInputStatis(unsigned* words, unsigned* best, int n) const;
  int GetHistoryInputStatis(unsigned& total, unsigned& best) const;
  // Zeroes every count, time and base, then saves (Save's result).
  bool ResetInputStatis();

  e_refusal GetRefusal() const { return m_eRefusal; }
  const u16* GetPath() const { return m_bHasPath ? m_szPath : nullptr; }
  t_int64 GetFirstTime() const { return m_data.m_first; }
  t_int64 GetLastTime() const { return m_data.m_last; }

 private:
  struct t_data {
    t_int64 m_first;
    t_int64 m_last;
    t_itemData m_history;
    u32 m_aSeconds[n_inputStatisticsLayout::c_nSeconds] = {};  // index 59 the newest second
    t_itemData m_aHours[n_inputStatisticsLayout::c_nHours];    // index 719 the newest hour
  };

  static void ReadItem(const u8* p, t_itemData& item);
  static void WriteItem(u8* p, const t_itemData& item);
  e_refusal Parse(const u8* image, size_t size, t_data& out) const;
  int Refuse(e_refusal why);

  u16 m_szPath[t_DictFolderPath::c_nCapacity] = {};
  bool m_bHasPath = false;
  bool m_bReadTaken = false;    // a read was taken since the path was set
  bool m_bKeepFile = false;     // the file could not be read: no save may replace it
  bool m_bAsidePending = false; // a refused file could not yet be renamed aside
  t_data m_data;
  t_int64 m_secondBase;  // the time of the last report
  t_int64 m_hourBase;    // the start of the newest hour
  e_refusal m_eRefusal = e_accepted;
};

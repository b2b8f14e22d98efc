// File logger for diagnostic builds. Records with a level, a local time stamp
// and a source position go as UTF-16LE lines to "CoreLog.log" in the first
// existing folder of a fixed list of candidate folders; ERROR and FATAL records
// also go to "CoreLog.log.ef" in the same folder. Folders are never created:
// without one the logger stays disabled and writes nothing. The engine's
// conversion paths do not log; failures are reported by return values.
//
// A line: "[LEVEL][yyyy/mm/dd hh:mm:ss][file: func line:N] message" and one
// line feed (a trailing run of CR and LF in the message becomes that one LF),
// at most kMaxLineUnits units; longer lines are cut before the line feed. A new
// (or empty) file starts with the bytes FF FE. 8-bit texts (formats, file and
// function names, %S arguments) are read as UTF-8, a byte that is not part of
// a valid sequence standing for the character of that value.
//
// Every kRotateEvery-th record measures the log file; above kRotateBytes it is
// renamed "CoreLog_yyyymmdd_hhmmss_nnnnnn.log" (local time, record counter
// modulo 1,000,000), after older rotated files beyond the kKeepRotated newest
// have been deleted.
//
// Records take turns (a save may log on a thread of its own); the settings
// calls are made before records are written.
#pragma once

#include <cstdarg>

#include "runtime/types.h"

enum e_newLogLevel {
  LOG_DEBUG = 0,
  LOG_TRACE = 1,
  LOG_INFO = 2,
  LOG_ERROR = 3,
  LOG_FATAL = 4,
};

class t_newLog {
 public:
  static constexpr int kMaxLineUnits = 1025;
  static constexpr int kCandidateFolderCount = 12;
  // Bytes of a folder or file path, terminator included.
  static constexpr int kMaxPathBytes = 512;
  static constexpr long kRotateBytes = 786432;
  static constexpr u32 kRotateEvery = 100;
  static constexpr int kKeepRotated = 9;
  static constexpr int kMaxListedRotated = 256;
  // Length of a rotated file's name.
  static constexpr int kRotatedNameLen = 34;

  // Writes one record when threshold <= level, or when threshold is 6 and the
  // level is ERROR or FATAL; a level outside DEBUG..FATAL writes nothing.
  // Creates the singleton on first use. Answers 1 when the line reached the
  // log file, 0 otherwise (filtered out, logger disabled, write failed).
  static int RecordLog(e_newLogLevel level, int threshold, const char* file, const char* func, int line,
                       const char* format, ...) __attribute__((format(printf, 6, 7)));
  // The same with a 16-bit format (see MyVswprintf).
  static int RecordLog(e_newLogLevel level, int threshold, const char* file, const char* func, int line,
                       const u16* format, ...);

  // The singleton, made on first call (null only when it cannot be allocated).
  // Making it picks the log folder.
  static t_newLog* Ins();
  // Deletes the singleton, if any.
  static void DestroyInstance();

  // Assembles one line and appends it to the files of its level. Answers 1
  // when the line reached the log file.
  int Log(e_newLogLevel level, const char* file, const char* func, int line, const char* format, va_list args);
  int Log(e_newLogLevel level, const char* file, const char* func, int line, const u16* format, va_list args);

  // Formats a 16-bit format into out (capacity units, terminator included).
  // Knows %d (int), %u (unsigned), %f (double, as printf's %f), %c (a unit
  // passed as int), %s (16-bit string), %S (8-bit string) and %%; any other
  // '%' sequence is copied as it stands. Answers the units written before the
  // terminator, or -1 when the output does not fit (out then holds what fitted
  // and a terminator) or out is null or capacity <= 0 (nothing written).
  static int MyVswprintf(u16* out, int capacity, const u16* format, va_list args);

  // Hand-over to a system log: there is none; answers 1.
  static int WriteLog2LogSystem();

  bool Enabled() const { return m_bFolderFound; }
  // The chosen log folder ("" when disabled).
  const char* Folder() const { return m_szFolder; }

  // Diagnostic-build hook: replaces the candidate folders consulted when the
  // singleton is next made (at most kCandidateFolderCount, each an 8-bit path
  // shorter than kMaxPathBytes; count 0 leaves none, so logging is disabled).
  // Answers 1, or 0 (list unchanged) when a folder is null or too long or
  // count is out of range.
  static int SetCandidateFolders(const char* const* folders, int count);
  // Back to the built-in candidate folders.
  static void UseBuiltInFolders();

  t_newLog(const t_newLog&) = delete;
  t_newLog& operator=(const t_newLog&) = delete;

 private:
  t_newLog();
  ~t_newLog() = default;

  void Init();
  bool SetPaths();
  void CheckRotation();
  void Rotate();
  int Write(e_newLogLevel level, int messageStart, int end);
  int AssembleHeader(e_newLogLevel level, const char* file, const char* func, int line);

  char m_szFolder[kMaxPathBytes] = {};
  bool m_bFolderFound = false;
  char m_szLogPath[kMaxPathBytes] = {};
  bool m_bLogPathSet = false;
  char m_szErrPath[kMaxPathBytes] = {};
  bool m_bErrPathSet = false;
  u32 m_nRecords = 0;

  // One line being assembled, and its bytes as written.
  u16 m_line[kMaxLineUnits + 1] = {};
  u8 m_bytes[2 * kMaxLineUnits] = {};
  // An 8-bit message before widening (up to 3 bytes a unit), and a 16-bit one.
  char m_msg8[3 * kMaxLineUnits + 1] = {};
  u16 m_msg16[kMaxLineUnits + 1] = {};
};

// The one line an attach failure leaves in the log (never written from a
// conversion path): "<file> refused: <why>" at ERROR level.
void LogAttachRefusal(const char* file, const char* why);
// The one line a failed save of user data leaves in the log (the host's save
// call has no answer): "not saved: <what>" at ERROR level.
void LogSaveFailure(const char* what);

/*
 * Writes diagnostic records as lines of 16-bit units to a log file in the first candidate folder
 * that exists. RecordLog filters by level, takes a mutex, fetches the single instance and calls
 * Log, which puts a header and the formatted message into one shared line buffer and appends it
 * through the file system layer. Records of LOG_ERROR and above also go to a second file. At
 * intervals the main file's size is checked; a large file is renamed with a time stamp and older
 * renamed files are trimmed. Without a usable folder, Log returns 0 and writes nothing.
 */
#include "runtime/core_log.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>

#include "runtime/file_system.h"

namespace {

// Guards the instance and its shared buffers. A function-local static exists from first use, so
// records made during static initialisation work too. The mutex is not recursive: code reached
// from Log, the file system included, must not call RecordLog or DestroyInstance, or it would
// deadlock.
std::mutex& RecordMutex() {
  static std::mutex m;
  return m;
}

// The order is the priority: Init takes the first folder that exists. Nothing here creates one, so
// logging stays off until such a folder is present.
const char* const kBuiltInFolders[t_newLog::kCandidateFolderCount] = {
    "/sdcard/CoreLog/",
    "/storage/emulated/0/CoreLog/",
    "/storage/emulated/legacy/CoreLog/",
    "/storage/sdcard0/CoreLog/",
    "/storage/sdcard1/CoreLog/",
    "/storage/extSdCard/CoreLog/",
    "/mnt/sdcard/CoreLog/",
    "/mnt/sdcard0/CoreLog/",
    "/mnt/extSdCard/CoreLog/",
    "/mnt/emmc/CoreLog/",
    "/data/local/tmp/CoreLog/",
    "/data/local/CoreLog/",
};

// The candidate list set through the diagnostic hook; count -1 means the
// built-in list. Plain constant-initialised storage.
char g_szCandidates[t_newLog::kCandidateFolderCount][t_newLog::kMaxPathBytes];
int g_nCandidates = -1;

t_newLog* new_log_ins = nullptr;

// Indexed directly by the level in AssembleHeader, so the order must follow the enum's values;
// IsLevel guards the index.
const char* const kLevelNames[] = {"DEBUG", "TRACE", "INFO", "ERROR", "FATAL"};

const char kLogName[] = "CoreLog.log";
const char kErrName[] = "CoreLog.log.ef";
const char kRotatedPrefix[] = "CoreLog_";
const char kRotatedSuffix[] = ".log";

bool IsLevel(e_newLogLevel level) { return level >= LOG_DEBUG && level <= LOG_FATAL; }

// A record passes when its level is at least the threshold. A threshold of 6 is a special case
// that still lets LOG_ERROR and LOG_FATAL through.
bool Passes(e_newLogLevel level, int threshold) {
  if (!IsLevel(level)) return false;
  return threshold <= level || (threshold == 6 && level >= LOG_ERROR);
}

// folder + name with one '/' between them; false when it does not fit.
bool JoinPath(char* out, size_t capacity, const char* folder, const char* name) {
  const size_t flen = std::strlen(folder);
  const bool sep = flen > 0 && folder[flen - 1] != '/' && folder[flen - 1] != '\\';
  const size_t nlen = std::strlen(name);
  // Counts the terminator too: "/sdcard/CoreLog/" (16) needs no separator, so with "CoreLog.log"
  // (11) it takes 16 + 0 + 11 + 1 = 28 bytes. On refusal out is left untouched.
  if (flen + (sep ? 1 : 0) + nlen + 1 > capacity) return false;
  std::memcpy(out, folder, flen);
  size_t pos = flen;
  if (sep) out[pos++] = '/';
  std::memcpy(out + pos, name, nlen + 1);
  return true;
}

// Appends units to a bounded buffer; once one does not fit, the rest are
// dropped and the buffer reports that it was cut.
struct t_unitSink {
  u16* m_pOut;
  // Excludes whatever the caller adds afterwards: a terminator in MyVswprintf, the closing newline
  // in Write.
  int m_nCap;
  int m_nPos;
  bool m_bCut;

  bool Put(u16 c) {
    if (m_nPos >= m_nCap) {
      m_bCut = true;
      return false;
    }
    m_pOut[m_nPos++] = c;
    return true;
  }
  bool PutAscii(const char* s) {
    for (; *s; ++s) {
      if (!Put(static_cast<u8>(*s))) return false;
    }
    return true;
  }
};

// UTF-8 to 16-bit units; a byte that does not start a valid sequence stands
// for the character of its value, so no input is lost or refused.
bool PutUtf8(t_unitSink& sink, const char* text) {
  const u8* s = reinterpret_cast<const u8*>(text);
  while (*s) {
    u32 cp = *s;
    int extra = 0;
    // Smallest character that needs this sequence length; it exposes overlong forms. E0 80 80
    // decodes to 0, below 0x800, and is therefore refused as a sequence.
    u32 min = 0;
    if (cp >= 0xF0 && cp <= 0xF4) {
      extra = 3, cp &= 0x07, min = 0x10000;
    } else if (cp >= 0xE0 && cp <= 0xEF) {
      extra = 2, cp &= 0x0F, min = 0x800;
    } else if (cp >= 0xC2 && cp <= 0xDF) {
      extra = 1, cp &= 0x1F, min = 0x80;
    }
    int k = 1;
    // The terminator is not a continuation byte, so a sequence cut short by the end of the text
    // stops here without reading past it. E2 82 AC gives 2, then 0x82, then 0x20AC.
    for (; k <= extra && (s[k] & 0xC0) == 0x80; ++k) cp = (cp << 6) | (s[k] & 0x3F);
    if (extra > 0 && (k <= extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
      // Falls back to the lead byte alone and advances by one, so the bytes after it are examined
      // afresh.
      cp = *s;
      extra = 0;
    }
    if (cp >= 0x10000) {
      // Above 0xFFFF a surrogate pair is needed: 0x1F600 leaves 0xF600, which splits into 0xD83D
      // and 0xDE00.
      cp -= 0x10000;
      if (!sink.Put(static_cast<u16>(0xD800 + (cp >> 10))) || !sink.Put(static_cast<u16>(0xDC00 + (cp & 0x3FF)))) {
        return false;
      }
    } else if (!sink.Put(static_cast<u16>(cp))) {
      return false;
    }
    s += 1 + extra;
  }
  return true;
}

const char* BaseName(const char* path) {
  if (!path) return "";
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

// The length test comes first: it keeps the suffix pointer inside the name and lets Rotate copy a
// fixed number of bytes into its table.
bool IsRotatedName(const char* name) {
  const size_t len = std::strlen(name);
  return len == static_cast<size_t>(t_newLog::kRotatedNameLen) &&
         std::strncmp(name, kRotatedPrefix, sizeof kRotatedPrefix - 1) == 0 &&
         std::strcmp(name + len - (sizeof kRotatedSuffix - 1), kRotatedSuffix) == 0;
}

bool LocalNow(std::tm& out) {
  const std::time_t now = std::time(nullptr);
  return localtime_r(&now, &out) != nullptr;
}

// Appends bytes to path, starting a new or empty file with the FF FE mark.
// Up to three attempts.
bool AppendToFile(const char* path, const u8* bytes, size_t n) {
  static const u8 kBom[2] = {0xFF, 0xFE};
  i_fileSystem& fs = FileSystem();
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::FILE* f = fs.Open(path, "ab+e");
    if (!f) continue;
    bool ok = fs.Seek(f, 0, SEEK_END);
    const i64 size = ok ? fs.Tell(f) : -1;
    ok = ok && size >= 0;
    if (ok && size == 0) ok = fs.Write(kBom, sizeof kBom, f) == sizeof kBom;
    ok = ok && fs.Write(bytes, n, f) == n;
    // Close comes first in the expression so that it runs even after a failed write; its own
    // failure counts as a failed attempt.
    ok = fs.Close(f) && ok;
    if (ok) return true;
  }
  return false;
}

}  // namespace

t_newLog::t_newLog() { Init(); }

void t_newLog::Init() {
  m_bFolderFound = false;
  m_szFolder[0] = 0;
  const bool builtIn = g_nCandidates < 0;
  const int count = builtIn ? kCandidateFolderCount : g_nCandidates;
  for (int i = 0; i < count; ++i) {
    const char* folder = builtIn ? kBuiltInFolders[i] : g_szCandidates[i];
    // Tests existence only. The first existing folder that fits the buffer ends the search, even
    // if its file paths then cannot be formed.
    if (access(folder, F_OK) != 0) continue;
    // Every candidate is shorter than the buffer; one that were not is skipped
    // rather than cut.
    const size_t len = strnlen(folder, sizeof m_szFolder);
    if (len >= sizeof m_szFolder) continue;
    std::memcpy(m_szFolder, folder, len + 1);
    // A folder whose file paths cannot be formed would log nowhere.
    m_bFolderFound = SetPaths();
    if (!m_bFolderFound) m_szFolder[0] = 0;
    return;
  }
}

// Each path is built once and kept; the flags make the repeated call from Log cheap.
bool t_newLog::SetPaths() {
  if (!m_bLogPathSet) m_bLogPathSet = JoinPath(m_szLogPath, sizeof m_szLogPath, m_szFolder, kLogName);
  if (!m_bErrPathSet) m_bErrPathSet = JoinPath(m_szErrPath, sizeof m_szErrPath, m_szFolder, kErrName);
  return m_bLogPathSet && m_bErrPathSet;
}

// Everything is checked before anything is copied, so a refused call leaves the previous list in
// force. A count of 0 is accepted and means no folder at all, which is different from -1. The list
// is read in Init, so an instance that already exists keeps its folder.
int t_newLog::SetCandidateFolders(const char* const* folders, int count) {
  if (count < 0 || count > kCandidateFolderCount || (count > 0 && !folders)) return 0;
  for (int i = 0; i < count; ++i) {
    if (!folders[i] || std::strlen(folders[i]) >= static_cast<size_t>(kMaxPathBytes)) return 0;
  }
  for (int i = 0; i < count; ++i) std::snprintf(g_szCandidates[i], kMaxPathBytes, "%s", folders[i]);
  g_nCandidates = count;
  return 1;
}

void t_newLog::UseBuiltInFolders() { g_nCandidates = -1; }

// Takes no lock itself: RecordLogV calls it with RecordMutex held. Returns null when memory runs
// out.
t_newLog* t_newLog::Ins() {
  if (!new_log_ins) new_log_ins = new (std::nothrow) t_newLog();
  return new_log_ins;
}

void t_newLog::DestroyInstance() {
  const std::lock_guard<std::mutex> lock(RecordMutex());
  delete new_log_ins;
  new_log_ins = nullptr;
}

int t_newLog::WriteLog2LogSystem() { return 1; }

namespace {
// Both RecordLog forms: the threshold test, the singleton, then one line.
template <typename Ch>
int RecordLogV(e_newLogLevel level, int threshold, const char* file, const char* func, int line, const Ch* format,
               va_list args) {
  // Tested before the lock, so a filtered record neither waits nor creates the instance. The
  // caller gets 0 for it, the same as for a failed write.
  if (!Passes(level, threshold)) return 0;
  // A save may run on another thread than the one that types: the records
  // of the engine's own calls take turns.
  const std::lock_guard<std::mutex> lock(RecordMutex());
  t_newLog* log = t_newLog::Ins();
  return log ? log->Log(level, file, func, line, format, args) : 0;
}
}  // namespace

int t_newLog::RecordLog(e_newLogLevel level, int threshold, const char* file, const char* func, int line,
                        const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = RecordLogV(level, threshold, file, func, line, format, args);
  va_end(args);
  return r;
}

// Differs from the char form in its conversions: MyVswprintf does the formatting, so %s expects
// 16-bit text here and %S expects char text.
int t_newLog::RecordLog(e_newLogLevel level, int threshold, const char* file, const char* func, int line,
                        const u16* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = RecordLogV(level, threshold, file, func, line, format, args);
  va_end(args);
  return r;
}

// Runs before the record is written, so after a rotation that record opens the new file. The size
// is looked up only once in kRotateEvery records, so the file can outgrow kRotateBytes in between.
void t_newLog::CheckRotation() {
  ++m_nRecords;
  if (m_nRecords % kRotateEvery != 0) return;
  struct stat st;
  if (stat(m_szLogPath, &st) == 0 && st.st_size > kRotateBytes) Rotate();
}

void t_newLog::Rotate() {
  if (DIR* dir = opendir(m_szFolder)) {
    static char names[kMaxListedRotated][kRotatedNameLen + 1];
    const char* order[kMaxListedRotated];
    int count = 0;
    while (count < kMaxListedRotated) {
      const dirent* e = readdir(dir);
      if (!e) break;
      if (!IsRotatedName(e->d_name)) continue;
      std::memcpy(names[count], e->d_name, kRotatedNameLen + 1);
      order[count] = names[count];
      ++count;
    }
    closedir(dir);
    if (count > kKeepRotated) {
      // Names have a fixed width with the date first, so descending text order is newest first,
      // and the entries from kKeepRotated onwards are the oldest of those listed.
      std::sort(order, order + count, [](const char* a, const char* b) { return std::strcmp(a, b) > 0; });
      char path[kMaxPathBytes];
      for (int i = kKeepRotated; i < count; ++i) {
        if (JoinPath(path, sizeof path, m_szFolder, order[i])) FileSystem().Remove(path);
      }
    }
  }
  std::tm t;
  if (!LocalNow(t)) return;
  char name[64];
  // The record number, reduced to six digits, tells apart names made in the same second. With a
  // four-digit year the length is 8 + 8 + 1 + 6 + 1 + 6 + 4 = 34.
  const int len = std::snprintf(name, sizeof name, "CoreLog_%04d%02d%02d_%02d%02d%02d_%06u.log", t.tm_year + 1900,
                                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                                static_cast<unsigned>(m_nRecords % 1000000));
  // Only a name of the rotated form: anything else would never be found and
  // trimmed again.
  if (len != kRotatedNameLen) return;
  char path[kMaxPathBytes];
  if (JoinPath(path, sizeof path, m_szFolder, name)) FileSystem().Rename(m_szLogPath, path);
}

// Fills m_line from its start and returns the units used, where the message begins. A typical
// result is "[ERROR][2024/05/06 07:08:09][a.cpp: Save line:12] ". The level must already have
// passed IsLevel.
int t_newLog::AssembleHeader(e_newLogLevel level, const char* file, const char* func, int line) {
  t_unitSink sink{m_line, kMaxLineUnits - 1, 0, false};
  // Zeroed because LocalNow's result is ignored here; the stamp must not be built from
  // uninitialised fields.
  std::tm t{};
  LocalNow(t);
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "][%04d/%02d/%02d %02d:%02d:%02d][", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  char number[32];
  std::snprintf(number, sizeof number, " line:%d] ", line);
  (void)(sink.Put(u'[') && sink.PutAscii(kLevelNames[level]) && sink.PutAscii(stamp) && PutUtf8(sink, BaseName(file)) &&
      sink.PutAscii(": ") && PutUtf8(sink, func ? func : "") && sink.PutAscii(number));
  return sink.m_nPos;
}

int t_newLog::Log(e_newLogLevel level, const char* file, const char* func, int line, const char* format,
                  va_list args) {
  if (!IsLevel(level) || !m_bFolderFound || !SetPaths()) return 0;
  CheckRotation();
  const int start = AssembleHeader(level, file, func, line);
  m_msg8[0] = 0;
  if (format) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // A message too long for the buffer is cut and kept; only a negative result, a formatting
    // error, empties it. The header is still written then.
    if (std::vsnprintf(m_msg8, sizeof m_msg8, format, args) < 0) m_msg8[0] = 0;
#pragma GCC diagnostic pop
  }
  t_unitSink sink{m_line, kMaxLineUnits - 1, start, false};
  PutUtf8(sink, m_msg8);
  return Write(level, start, sink.m_nPos);
}

int t_newLog::Log(e_newLogLevel level, const char* file, const char* func, int line, const u16* format,
                  va_list args) {
  if (!IsLevel(level) || !m_bFolderFound || !SetPaths()) return 0;
  CheckRotation();
  const int start = AssembleHeader(level, file, func, line);
  m_msg16[0] = 0;
  // A message that does not fit is kept as far as it goes.
  if (format) MyVswprintf(m_msg16, kMaxLineUnits + 1, format, args);
  t_unitSink sink{m_line, kMaxLineUnits - 1, start, false};
  for (int i = 0; m_msg16[i] && sink.Put(m_msg16[i]); ++i) {
  }
  return Write(level, start, sink.m_nPos);
}

int t_newLog::Write(e_newLogLevel level, int messageStart, int end) {
  while (end > messageStart && (m_line[end - 1] == u'\r' || m_line[end - 1] == u'\n')) --end;
  // Trailing line breaks of the message were dropped just before, so "done\r\n" still ends in one
  // newline. There is room for it because both sinks stop at kMaxLineUnits - 1.
  m_line[end++] = u'\n';
  for (int i = 0; i < end; ++i) {
    // Low byte first, to agree with the FF FE mark: 'A' (0x0041) becomes 41 00.
    m_bytes[2 * i] = static_cast<u8>(m_line[i] & 0xFF);
    m_bytes[2 * i + 1] = static_cast<u8>(m_line[i] >> 8);
  }
  const size_t n = 2 * static_cast<size_t>(end);
  const bool written = AppendToFile(m_szLogPath, m_bytes, n);
  // The result of this second copy is not reported; the return value speaks for the main log
  // alone.
  if (level >= LOG_ERROR) AppendToFile(m_szErrPath, m_bytes, n);
  return written ? 1 : 0;
}

// Capacity counts the terminator. Returns the units written, or -1 when the output was cut or
// there is no room even for a terminator; a null format gives an empty string and 0.
int t_newLog::MyVswprintf(u16* out, int capacity, const u16* format, va_list args) {
  if (!out || capacity <= 0) return -1;
  t_unitSink sink{out, capacity - 1, 0, false};
  if (format) {
    for (int i = 0; format[i] && !sink.m_bCut; ++i) {
      if (format[i] != u'%') {
        sink.Put(format[i]);
        continue;
      }
      // A conversion is exactly one unit after the percent sign, with no flags, widths or length
      // modifiers.
      const u16 conv = format[i + 1];
      if (conv == 0) {
        sink.Put(u'%');
        break;
      }
      ++i;
      // Large enough for %f of the largest double: a sign, 309 digits, the point and 6 decimals
      // make 317 characters.
      char number[512];
      switch (conv) {
        case u'd':
          std::snprintf(number, sizeof number, "%d", va_arg(args, int));
          sink.PutAscii(number);
          break;
        case u'u':
          std::snprintf(number, sizeof number, "%u", va_arg(args, unsigned));
          sink.PutAscii(number);
          break;
        case u'f':
          std::snprintf(number, sizeof number, "%f", va_arg(args, double));
          sink.PutAscii(number);
          break;
        case u'c':
          sink.Put(static_cast<u16>(va_arg(args, int)));
          break;
        case u's': {
          const u16* s = va_arg(args, const u16*);
          if (!s) {
            sink.PutAscii("(null)");
            break;
          }
          for (; *s && sink.Put(*s); ++s) {
          }
          break;
        }
        case u'S': {
          const char* s = va_arg(args, const char*);
          PutUtf8(sink, s ? s : "(null)");
          break;
        }
        case u'%':
          sink.Put(u'%');
          break;
        // An unknown conversion is printed as it stands and takes no argument: "%5d" comes out as
        // "%5d", and its value stays for the next conversion to pick up.
        default:
          (void)(sink.Put(u'%') && sink.Put(conv));
          break;
      }
    }
  }
  out[sink.m_nPos] = 0;
  return sink.m_bCut ? -1 : sink.m_nPos;
}

// Level and threshold are both LOG_ERROR, so the record always passes the filter. The header names
// this function rather than the caller, so file and why must identify the case; null is replaced
// because %s must not receive it.
void LogAttachRefusal(const char* file, const char* why) {
  (void)t_newLog::RecordLog(LOG_ERROR, LOG_ERROR, __FILE__, __func__, __LINE__, "%s refused: %s", file ? file : "?",
                            why ? why : "?");
}

void LogSaveFailure(const char* what) {
  (void)t_newLog::RecordLog(LOG_ERROR, LOG_ERROR, __FILE__, __func__, __LINE__, "not saved: %s", what ? what : "?");
}

#include "slide/slide_trace.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "runtime/file_system.h"

bool t_slideTrace::SetFolder(const char* folder) {
  m_szPath[0] = 0;
  if (!folder || !folder[0]) return true;
  const int n = std::snprintf(m_szPath, sizeof m_szPath, "%s/%s", folder, sc_szFileName);
  if (n < 0 || n >= sc_nMaxPath) {
    m_szPath[0] = 0;
    return false;
  }
  return true;
}

void t_slideTrace::Record(i32 state, float x, float y) {
  if (m_nCount < sc_nMaxRecords) m_aRecords[m_nCount++] = {state, x, y};
}

namespace {
// Truncated toward zero, saturated for values no touch point has.
int TraceInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(v);
}
}  // namespace

bool t_slideTrace::Write(i32 kind, const i32 (&centres)[26][2], i32 calcCount, double calcMs) {
  if (!IsOn() || m_nCount == 0) return true;
  i_fileSystem& fs = FileSystem();
  unsigned perm = 0;
  const bool exists = fs.RegularFileMode(m_szPath, perm);
  FILE* f = fs.Open(m_szPath, "a");
  if (!f) return false;
  char line[160];
  auto put = [&](int n) {
    if (n > 0) (void)fs.Write(line, static_cast<size_t>(n < static_cast<int>(sizeof line) ? n : sizeof line - 1), f);
  };
  if (!exists) {
    if (kind == 1 || kind == 2) {
      for (int i = 0; i < 26; ++i) put(std::snprintf(line, sizeof line, "%c\t(%d,\t%d)\n", 'a' + i, centres[i][0], centres[i][1]));
    }
    put(std::snprintf(line, sizeof line, "\n"));
  }
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local;
  if (localtime_r(&now, &local)) (void)std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y", &local);
  put(std::snprintf(line, sizeof line, "\n\n---------- %d, %f -------------  %s\n\n", calcCount, calcMs, stamp));
  for (int i = 0; i < m_nCount; ++i) {
    const t_record& r = m_aRecords[i];
    put(std::snprintf(line, sizeof line, "%d\t(%d,\t%d)\n", r.state, TraceInt(r.x), TraceInt(r.y)));
    if (r.state == 1) put(std::snprintf(line, sizeof line, "\n"));
  }
  (void)fs.Flush(f);
  (void)fs.Close(f);
  m_nCount = 0;
  return true;
}

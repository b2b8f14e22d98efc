#include "engine/jni/android_log.h"

#include <cstdio>
#include <cstring>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace vordaime_jni {

void LogWrite(e_LogPriority priority, const char* tag, const char* text) {
  if (!tag || !text) return;
#ifdef __ANDROID__
  __android_log_write(priority, tag, text);
#else
  const char letter = priority >= LOG_PRIORITY_ERROR ? 'E'
                      : priority == LOG_PRIORITY_WARN ? 'W'
                      : priority == LOG_PRIORITY_INFO ? 'I'
                                                      : 'D';
  const size_t n = std::strlen(text);
  const bool ends = n > 0 && text[n - 1] == '\n';
  std::fprintf(stderr, "%c/%s: %s%s", letter, tag, text, ends ? "" : "\n");
  std::fflush(stderr);
#endif
}

}  // namespace vordaime_jni

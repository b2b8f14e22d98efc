// The Android log, as far as the native bridge uses it. On Android the line
// goes to the system log; elsewhere (a desktop JVM, the tests) it is written
// to stderr as "<priority letter>/<tag>: <text>", one line.
#pragma once

namespace vordaime_jni {

// Priorities of the Android log.
enum e_LogPriority : int {
  LOG_PRIORITY_DEBUG = 3,
  LOG_PRIORITY_INFO = 4,
  LOG_PRIORITY_WARN = 5,
  LOG_PRIORITY_ERROR = 6,
};

// Writes text under tag; a trailing newline of text is not doubled.
void LogWrite(e_LogPriority priority, const char* tag, const char* text);

}  // namespace vordaime_jni

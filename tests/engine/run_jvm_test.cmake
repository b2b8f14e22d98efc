cmake_minimum_required(VERSION 3.25)
# Runs one Java test class in a JVM with JNI checking and judges it:
#   cmake -DJAVA=... -DCLASSPATH=... -DLIBDIR=... -DMAIN=... [-DARGS=...] [-DPRELOAD=...]
#         [-DEXPECT_STDERR_LINE=...] -P run_jvm_test.cmake
# Fails when the JVM exits non-zero, when -Xcheck:jni reports anything, or,
# with EXPECT_STDERR_LINE, unless stderr holds that line exactly once.
if(PRELOAD)
  # The sanitizer runtime must come first; the JVM handles its own faults and
  # its allocations make leak reports meaningless.
  set(ENV{LD_PRELOAD} "${PRELOAD}")
  set(ENV{ASAN_OPTIONS} "handle_segv=0:detect_leaks=0:abort_on_error=0:suppressions=${CMAKE_CURRENT_LIST_DIR}/jvm_asan.supp")
  set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
endif()
execute_process(
  COMMAND "${JAVA}" -Xcheck:jni --add-opens java.base/java.io=ALL-UNNAMED "-Djava.library.path=${LIBDIR}"
          -cp "${CLASSPATH}" ${MAIN} ${ARGS}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
message("${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${MAIN} exited with ${rc}")
endif()
# -Xcheck:jni words its reports in three ways: the checked-call reports, the
# local references a native left beyond its capacity (a loop that does not
# delete them), and a JNI call inside a critical section.
if("${out}${err}" MATCHES "WARNING in native method|FATAL ERROR in native method|WARNING: JNI local refs|Calling other JNI functions in the scope of")
  message(FATAL_ERROR "-Xcheck:jni reported a misuse of JNI")
endif()
if(DEFINED EXPECT_STDERR_LINE)
  string(REPLACE "\n" ";" lines "${err}")
  list(FILTER lines INCLUDE REGEX "^${EXPECT_STDERR_LINE}$")
  list(LENGTH lines n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "stderr holds the line \"${EXPECT_STDERR_LINE}\" ${n} times, not once")
  endif()
endif()

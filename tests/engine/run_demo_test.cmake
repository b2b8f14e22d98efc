cmake_minimum_required(VERSION 3.25)
# Drives the terminal demo from a script, as a non-terminal standard input,
# and checks its printed states in order:
#   cmake -DJAVA=... -DCLASSPATH=... -DLIBDIR=... -DDATA=... -DWORK=... [-DPRELOAD=...] -P run_demo_test.cmake
if(PRELOAD)
  set(ENV{LD_PRELOAD} "${PRELOAD}")
  set(ENV{ASAN_OPTIONS} "handle_segv=0:detect_leaks=0:abort_on_error=0:suppressions=${CMAKE_CURRENT_LIST_DIR}/jvm_asan.supp")
  set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
endif()
string(ASCII 127 backspace)
string(ASCII 13 enter)
string(ASCII 4 ctrl_d)

# The keys, and after each one the lines the demo must print: its key, its
# composing text and its numbered page (a commit prints its text first).
set(page1 "candidates: 1.你好 2.拟好 3.泥号 4.你 5.泥 6.尼 7.拟 8.逆 9.腻 0.妮")
# Once chosen, the second word of "nihao" ranks first.
set(learnt "candidates: 1.拟好 2.你好 3.泥号 4.你 5.泥 6.尼 7.拟 8.逆 9.腻 0.妮")
set(steps
  "n" "key n|composing: n"
  "i" "key i|composing: ni|candidates: 1.你 2.泥 3.尼 4.拟 5.逆 6.腻 7.妮 8.倪 9.匿 0.溺"
  "h" "key h|composing: ni'h"
  "a" "key a|composing: ni'ha"
  "o" "key o|composing: ni'hao|${page1}"
  "=" "key =|composing: ni'hao|candidates: 1.倪 2.匿 3.溺 4.霓 5.昵"
  "-" "key -|composing: ni'hao|${page1}"
  "2" "key 2|commit 拟好|composing: "
  "nihao" "key o|composing: ni'hao|${learnt}"
  "${backspace}" "key Backspace"
  "o" "key o|composing: ni'hao|${learnt}"
  " " "key space|commit 拟好|composing: "
  "nihao" "key o|composing: ni'hao"
  "${enter}" "key Enter|commit nihao|composing: |candidates:"
  "${ctrl_d}" "committed: 拟好拟好nihao|saved")
set(keys "")
set(expected "")
list(LENGTH steps n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET steps ${i} key)
  list(GET steps ${j} lines)
  string(APPEND keys "${key}")
  string(REPLACE "|" ";" lines "${lines}")
  list(APPEND expected ${lines})
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/keys" "${keys}")
execute_process(
  COMMAND "${JAVA}" -Xcheck:jni "-Djava.library.path=${LIBDIR}" -cp "${CLASSPATH}" TerminalDemo "${DATA}" "${WORK}/user"
  INPUT_FILE "${WORK}/keys"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
message("${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the demo exited with ${rc}")
endif()
if("${out}${err}" MATCHES "WARNING in native method|FATAL ERROR in native method")
  message(FATAL_ERROR "-Xcheck:jni reported a misuse of JNI")
endif()

# Each expected line must follow the one before it in the output.
string(REPLACE "\n" ";" printed "${out}")
set(at 0)
list(LENGTH printed count)
foreach(line IN LISTS expected)
  set(found -1)
  while(at LESS count)
    list(GET printed ${at} candidate)
    math(EXPR at "${at} + 1")
    if(candidate STREQUAL line)
      set(found ${at})
      break()
    endif()
  endwhile()
  if(found EQUAL -1)
    message(FATAL_ERROR "the demo did not print, in order: \"${line}\"")
  endif()
endforeach()

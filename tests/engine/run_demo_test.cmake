cmake_minimum_required(VERSION 3.25)
# Drives the terminal demo from a script, as a non-terminal standard input,
# and checks its printed states and messages in order:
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

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# run_demo(<name> <data folder> <user folder> <keys> <exit code> <expected lines> [FORBID <line>...])
# runs the demo on the keys; its output must hold the expected lines in order
# (stdout and stderr together) and none of the forbidden ones.
function(run_demo name data user keys want_rc expected)
  cmake_parse_arguments(A "" "" "FORBID" ${ARGN})
  file(WRITE "${WORK}/${name}.keys" "${keys}")
  execute_process(
    COMMAND "${JAVA}" -Xcheck:jni "-Djava.library.path=${LIBDIR}" -cp "${CLASSPATH}" TerminalDemo "${data}" "${user}"
    INPUT_FILE "${WORK}/${name}.keys"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("-- ${name}\n${out}${err}")
  if(NOT rc EQUAL want_rc)
    message(FATAL_ERROR "${name}: the demo exited with ${rc}, not ${want_rc}")
  endif()
  if("${out}${err}" MATCHES "WARNING in native method|FATAL ERROR in native method")
    message(FATAL_ERROR "${name}: -Xcheck:jni reported a misuse of JNI")
  endif()
  # Each expected line must follow the one before it.
  string(REPLACE "\n" ";" printed "${out}${err}")
  list(LENGTH printed count)
  set(at 0)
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
      message(FATAL_ERROR "${name}: the demo did not print, in order: \"${line}\"")
    endif()
  endforeach()
  foreach(line IN LISTS A_FORBID)
    list(FIND printed "${line}" i)
    if(NOT i EQUAL -1)
      message(FATAL_ERROR "${name}: the demo printed \"${line}\"")
    endif()
  endforeach()
endfunction()

# keys_and_lines(<steps> <keys var> <lines var>): the keys of the steps and
# the lines each must print.
function(keys_and_lines steps keys_var lines_var)
  set(keys "")
  set(lines "")
  list(LENGTH steps n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET steps ${i} key)
    list(GET steps ${j} printed)
    string(APPEND keys "${key}")
    string(REPLACE "|" ";" printed "${printed}")
    list(APPEND lines ${printed})
  endforeach()
  set(${keys_var} "${keys}" PARENT_SCOPE)
  set(${lines_var} "${lines}" PARENT_SCOPE)
endfunction()

keys_and_lines("${steps}" keys expected)
run_demo(typing "${DATA}" "${WORK}/user" "${keys}" 0 "${expected}")

# Keys that do nothing are named once a kind; the composing text's limit of
# letters is named; leaving names the composing text it drops.
string(ASCII 27 escape)
string(ASCII 1 ctrl_a)
string(REPEAT "n" 64 letters)
string(REPEAT "n" 63 held)
set(steps
  "${escape}OA" "ignored an arrow or function key: the composing text has no cursor here (said once)"
  "A" "ignored A: upper-case letters do not type pinyin (said once)"
  "," "ignored ,: punctuation and symbols do not type here (said once)"
  "你" "ignored 你: text outside ASCII is not typed here (said once)"
  "${ctrl_a}" "ignored Ctrl-A: control keys other than Backspace, Enter and Ctrl-D do nothing here (said once)"
  "${backspace}" "ignored Backspace: nothing is being composed (said once)"
  # Each kind once: these say nothing.
  "Z~${escape}OB${backspace}" ""
  "b" "key b|composing: b"
  "${backspace}" "key Backspace|composing: "
  "nihao==" "key =|composing: ni'hao|candidates: 1.倪 2.匿 3.溺 4.霓 5.昵"
  "7" "ignored 7: the page has 5 candidates (said once)"
  "${backspace}${backspace}${backspace}${backspace}${backspace}" "key Backspace|composing: "
  "${letters}" "composing: ${held}|ignored n: the composing text holds at most 63 letters (said once)"
  "${ctrl_d}" "dropped ${held}: leaving does not commit the composing text|committed: |saved")
keys_and_lines("${steps}" keys expected)
run_demo(ignored "${DATA}" "${WORK}/ignored_user" "${keys}" 0 "${expected}"
  FORBID "ignored O: upper-case letters do not type pinyin (said once)"
         "ignored Z: upper-case letters do not type pinyin (said once)"
         "ignored ~: punctuation and symbols do not type here (said once)"
         "key A" "key ," "key 7")

# A data folder without the engine's files, and a path that is no folder.
file(MAKE_DIRECTORY "${WORK}/empty")
run_demo(empty_folder "${WORK}/empty" "${WORK}/empty_user" "" 1
  "TerminalDemo: ${WORK}/empty holds no engine data: open answered 0, but choosing pinyin input answered -1 (make the folder with tools/make_sample_data ${WORK}/empty)")
run_demo(no_folder "${WORK}/missing" "${WORK}/empty_user" "" 1
  "TerminalDemo: ${WORK}/missing is not a folder: open answered 0, but choosing pinyin input answered -1")

# The release at the end saved what was learnt: the chosen word and the text
# Enter committed.
run_demo(reopened "${DATA}" "${WORK}/user" "nihao${ctrl_d}" 0
  "composing: ni'hao;candidates: 1.拟好 2.nihao 3.你好 4.泥号 5.你 6.泥 7.尼 8.拟 9.逆 0.腻")

# A user file that fails its checks is kept aside and named, once: the
# learnt word of the first run is gone.
file(WRITE "${WORK}/user/lumo_usr.bin" "not a user dictionary")
run_demo(set_aside "${DATA}" "${WORK}/user" "nihao${ctrl_d}" 0
  "user file lumo_usr.bin failed its checks: kept aside as lumo_usr.bin.bad, and what it held is not loaded;composing: ni'hao;${page1}")
run_demo(set_aside_again "${DATA}" "${WORK}/user" "nihao${ctrl_d}" 0 "composing: ni'hao"
  FORBID "user file lumo_usr.bin failed its checks: kept aside as lumo_usr.bin.bad, and what it held is not loaded")

# The sample data folder, and the syllable tree built from it, must come out
# byte for byte the same from this build's tools (run under the emulator) and
# from the host build's, and each build must read the other's files with the
# same answers as its own.
#   cmake -DEMULATOR=<program|arg|...> -DTARGET_TOOLS=<dir> -DHOST_TOOLS=<dir> -DWORK=<dir> [-DCORPUS=<dir>] -P <this file>
# With CORPUS, a folder of corpus counts (scripts/fetch_corpus.py), the folder
# holds the word-pair table and the mixed frequencies as well.
foreach(v EMULATOR TARGET_TOOLS HOST_TOOLS WORK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "${v} is not set")
  endif()
endforeach()
foreach(tool make_sample_data lookup sys_tree_image)
  if(NOT EXISTS ${HOST_TOOLS}/${tool})
    message(FATAL_ERROR "No host ${tool} in ${HOST_TOOLS}: build the host preset first (cmake --workflow --preset asan)")
  endif()
endforeach()

# How each side's programs are started: the host's directly, the target's
# under the emulator.
set(run_host "")
string(REPLACE "|" ";" run_target "${EMULATOR}")
set(tools_host ${HOST_TOOLS})
set(tools_target ${TARGET_TOOLS})

function(run_tool side)
  execute_process(COMMAND ${run_${side}} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "${side}: ${cmd} failed (${rc}):\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(sample_args "")
set(dict /usr/share/rime-data/pinyin_simp.dict.yaml)
if(DEFINED CORPUS AND EXISTS ${CORPUS}/pairs.tsv AND EXISTS ${dict})
  set(sample_args ${dict} ${CORPUS})
  message(STATUS "with the corpus counts of ${CORPUS}")
endif()
file(REMOVE_RECURSE ${WORK})
foreach(side host target)
  run_tool(${side} ${tools_${side}}/make_sample_data ${WORK}/${side} ${sample_args})
endforeach()

file(GLOB host_files RELATIVE ${WORK}/host ${WORK}/host/*)
file(GLOB target_files RELATIVE ${WORK}/target ${WORK}/target/*)
list(SORT host_files)
list(SORT target_files)
if(NOT host_files)
  message(FATAL_ERROR "the host wrote no files")
endif()
if(NOT host_files STREQUAL target_files)
  message(FATAL_ERROR "different files: host ${host_files}, target ${target_files}")
endif()
foreach(f ${host_files})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/host/${f} ${WORK}/target/${f} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${f} differs between the host and the target")
  endif()
  file(SIZE ${WORK}/host/${f} size)
  message(STATUS "${f}: ${size} bytes, the same on both")
endforeach()

# The syllable tree each build makes of its own folder, as its cache keeps it:
# the same bytes, and each build accepts the other's.
foreach(side host target)
  run_tool(${side} ${tools_${side}}/sys_tree_image ${WORK}/${side} ${WORK}/${side}_tree.bin)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/host_tree.bin ${WORK}/target_tree.bin
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the syllable tree differs between the host and the target")
endif()
run_tool(host ${tools_host}/sys_tree_image ${WORK}/host --check ${WORK}/target_tree.bin)
run_tool(target ${tools_target}/sys_tree_image ${WORK}/target --check ${WORK}/host_tree.bin)
file(SIZE ${WORK}/host_tree.bin size)
message(STATUS "syllable tree: ${size} bytes, the same on both, and each build accepts the other's")

# Readings, a partial syllable and a respelled one: each build reads
# each folder, and all four answers must be the host's on its own folder.
set(queries "wo|men" "zhong|guo|ren" "shi|shi" "lve" "--prefix|zh" "lue" "ni|hao")
foreach(q ${queries})
  string(REPLACE "|" ";" args "${q}")
  run_tool(host ${tools_host}/lookup ${WORK}/host ${args})
  set(expected "${out}")
  if(expected STREQUAL "")
    message(FATAL_ERROR "lookup ${args} found nothing")
  endif()
  foreach(reader host target)
    foreach(folder host target)
      run_tool(${reader} ${tools_${reader}}/lookup ${WORK}/${folder} ${args})
      if(NOT out STREQUAL expected)
        message(FATAL_ERROR "lookup ${args}: the ${reader} reading the ${folder}'s folder answers\n${out}\ninstead of\n${expected}")
      endif()
    endforeach()
  endforeach()
  string(REGEX MATCHALL "\n" lines "${expected}")
  list(LENGTH lines n)
  message(STATUS "lookup ${args}: ${n} lines, the same from every build and folder")
endforeach()

# Helpers shared by the subsystem folders, tests, benchmarks and tools.

# The layer table, cmake/layers.txt: VORDAIME_LAYERS lists the folders lowest
# first, VORDAIME_ADMITS_<folder> the folders its sources may include (itself
# among them). scripts/check_layers.py reads the same table.
function(vordaime_read_layers)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/layers.txt rows)
  set(layers "")
  foreach(row ${rows})
    string(REGEX REPLACE "#.*" "" row "${row}")
    string(STRIP "${row}" row)
    if(row STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" words "${row}")
    list(GET words 0 folder)
    list(APPEND layers ${folder})
    set(VORDAIME_ADMITS_${folder} ${words} PARENT_SCOPE)
  endforeach()
  set(VORDAIME_LAYERS ${layers} PARENT_SCOPE)
endfunction()
vordaime_read_layers()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/layers.txt)

# The archives a program of layer <folder> may link: the subsystems and the
# test writers of that folder and of the folders it admits, those that exist.
function(vordaime_layer_archives folder out)
  set(libs "")
  foreach(f ${VORDAIME_ADMITS_${folder}})
    foreach(t vd_${f} vd_testsupport_${f})
      if(TARGET ${t})
        list(APPEND libs ${t})
      endif()
    endforeach()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# vordaime_subsystem(<name> [DEPS <subsystem>...] [SYSTEM_LIBS <lib>...])
# Builds every .cpp of the calling folder into the static archive vd_<name>.
# DEPS names lower subsystems only (cmake/layers.txt): an include that points
# upward then fails to link.
function(vordaime_subsystem name)
  cmake_parse_arguments(A "" "" "DEPS;SYSTEM_LIBS;EXTRA_DIRS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(d ${A_EXTRA_DIRS})
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${more})
  endforeach()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/library_anchor.cpp)  # a folder whose first file is still to come
  endif()
  add_library(vd_${name} STATIC ${srcs})
  if(VORDAIME_LTO)
    target_compile_options(vd_${name} PRIVATE ${VORDAIME_LTO_COMPILE})
  endif()
  target_include_directories(vd_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(dep ${A_DEPS})
    target_link_libraries(vd_${name} PUBLIC vd_${dep})
  endforeach()
  target_link_libraries(vd_${name} PUBLIC ${A_SYSTEM_LIBS})
  set_property(GLOBAL APPEND PROPERTY VORDAIME_SUBSYSTEMS vd_${name})
endfunction()

# Links <target> with link-time optimisation when the build has it.
function(vordaime_link_lto target)
  if(VORDAIME_LTO)
    set_target_properties(${target} PROPERTIES VORDAIME_LINK_LTO ON)
    target_link_options(${target} PRIVATE ${VORDAIME_LTO_LINK})
  endif()
endfunction()

# libvordaime.so: the whole of every subsystem archive, so that the natives and
# everything they reach are exported from one library.
function(vordaime_shared_library)
  if(VORDAIME_FUZZ)
    return()  # fuzz targets link the archives; clang's sanitizers do not link into a --no-undefined .so
  endif()
  get_property(subs GLOBAL PROPERTY VORDAIME_SUBSYSTEMS)
  get_property(own GLOBAL PROPERTY VORDAIME_LIBRARY_SOURCES)
  add_library(vordaime SHARED ${PROJECT_SOURCE_DIR}/cmake/library_anchor.cpp ${own})
  # The archives depend on each other, so CMake's WHOLE_ARCHIVE feature cannot be
  # mixed with their ordinary transitive links: load every archive whole through
  # the linker flags, and keep the ordinary links for their usage requirements.
  set(whole -Wl,--whole-archive)
  foreach(s ${subs})
    list(APPEND whole $<TARGET_FILE:${s}>)
  endforeach()
  list(APPEND whole -Wl,--no-whole-archive)
  target_link_options(vordaime PRIVATE ${whole})
  target_link_libraries(vordaime PRIVATE ${subs})
  target_link_libraries(vordaime PRIVATE Threads::Threads)
  target_link_options(vordaime PRIVATE -Wl,--no-undefined)
  vordaime_link_lto(vordaime)
endfunction()

# All subsystem archives, for tests, benchmarks and tools that reach across layers.
function(vordaime_all_subsystems out)
  get_property(subs GLOBAL PROPERTY VORDAIME_SUBSYSTEMS)
  set(${out} ${subs} PARENT_SCOPE)
endfunction()

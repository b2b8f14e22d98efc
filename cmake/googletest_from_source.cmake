# GoogleTest for a cross build, compiled from the sources Debian's googletest
# package ships in /usr/src/googletest (the host's libgtest is x86-64 only).
# Included before the project's warning flags: they are not googletest's.
set(VORDAIME_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS ${VORDAIME_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${VORDAIME_GOOGLETEST_SOURCE}: install Debian's googletest")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VORDAIME_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# find_package(GTest) then resolves to the targets just built (GTest::gtest,
# GTest::gtest_main) instead of searching the target's sysroot.
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
     "# GTest::gtest and GTest::gtest_main come from ${VORDAIME_GOOGLETEST_SOURCE}\n")
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config-version.cmake
     "set(PACKAGE_VERSION_COMPATIBLE TRUE)\nset(PACKAGE_VERSION_EXACT TRUE)\n")

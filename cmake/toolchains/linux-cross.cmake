# Shared part of the Linux cross toolchains: set VORDAIME_CROSS_TRIPLE and
# VORDAIME_QEMU, then include this file.
#
# Debian's cross compilers keep the target's headers and libraries under
# /usr/<triple>; only programs (javac, python3, ninja) come from the host.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VORDAIME_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VORDAIME_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${VORDAIME_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Target programs (tests, test discovery, the tools under CTest) run under
# qemu-user, which finds the target's loader and libraries under the prefix
# and everything else (test data, /tmp) on the host.
find_program(VORDAIME_QEMU_PROGRAM ${VORDAIME_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VORDAIME_QEMU_PROGRAM} -L /usr/${VORDAIME_CROSS_TRIPLE})

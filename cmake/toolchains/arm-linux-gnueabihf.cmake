# 32-bit ARM (armeabi-v7a phones): Debian's g++-arm-linux-gnueabihf, tests under
# qemu-arm. Pointers, long and size_t are 32 bits wide here.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(VORDAIME_CROSS_TRIPLE arm-linux-gnueabihf)
set(VORDAIME_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

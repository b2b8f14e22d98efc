# 64-bit ARM (arm64 phones): Debian's g++-aarch64-linux-gnu, tests under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VORDAIME_CROSS_TRIPLE aarch64-linux-gnu)
set(VORDAIME_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

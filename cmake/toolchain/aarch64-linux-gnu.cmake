# Cross-compiles hgbell for 64-bit ARM Linux (Raspberry Pi OS 64-bit and
# other arm64 boards) with Debian's g++-aarch64-linux-gnu; tests run under
# qemu-aarch64.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(HGBELL_CROSS_TRIPLET aarch64-linux-gnu)
set(HGBELL_CROSS_DEBIAN_ARCH arm64)
set(HGBELL_CROSS_QEMU qemu-aarch64)
set(HGBELL_CROSS_LOADER ld-linux-aarch64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

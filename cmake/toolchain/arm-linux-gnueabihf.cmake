# Cross-compiles hgbell for 32-bit ARM Linux with hardware floating point
# (Raspberry Pi OS 32-bit, Debian armhf) with Debian's
# g++-arm-linux-gnueabihf; tests run under qemu-arm.
#
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(HGBELL_CROSS_TRIPLET arm-linux-gnueabihf)
set(HGBELL_CROSS_DEBIAN_ARCH armhf)
set(HGBELL_CROSS_QEMU qemu-arm)
set(HGBELL_CROSS_LOADER ld-linux-armhf.so.3)
# 64-bit file offsets and time_t on a 32-bit target, for every file of the
# build, the C gate too: without them a user file past 2 GiB is refused, and
# listing a folder (the case-blind lookup) fails with EOVERFLOW.
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# Cross-compiles hgbell.exe for 64-bit Windows with Debian's mingw-w64 (the
# posix thread flavour, which std::thread and GoogleTest need), linked
# statically so the .exe needs no DLL beside it. Tests run under wine.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain/mingw-w64.cmake
#
# Kept out of cmake/*.cmake, which the top-level CMakeLists includes.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HGBELL_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${HGBELL_MINGW_TRIPLET}-g++-posix ${HGBELL_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${HGBELL_MINGW_TRIPLET}-gcc-posix ${HGBELL_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${HGBELL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HGBELL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under wine, in a prefix of the build folder's own, with
# wine's diagnostics off (they would land in the tests' standard error).
find_program(HGBELL_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
if(NOT HGBELL_WINE)
  find_program(HGBELL_WINE NAMES wine64 wine)
endif()
if(HGBELL_WINE)
  set(HGBELL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${HGBELL_WINEPREFIX} WINEDEBUG=-all ${HGBELL_WINE})
endif()

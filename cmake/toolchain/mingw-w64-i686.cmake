# Cross-compiles hgbell.exe for 32-bit Windows with Debian's mingw-w64, the
# one program for every Windows from XP SP3 on (64-bit Windows runs it too;
# only 32-bit Windows has the DOS subsystem a board needs). Linked
# statically, so the .exe needs no DLL beside it. Tests run under wine32.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain/mingw-w64-i686.cmake
#
# HGBELL_MINGW_THREADS is the compiler's thread model: win32, the default
# and what sysops get, needs no thread library (Debian's libwinpthread
# imports GetTickCount64, which XP lacks); posix builds the same sources
# for the unit tests, as GoogleTest needs std::mutex.
#
# Kept out of cmake/*.cmake, which the top-level CMakeLists includes.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

if(NOT HGBELL_MINGW_THREADS)
  set(HGBELL_MINGW_THREADS win32)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HGBELL_MINGW_THREADS)
set(HGBELL_MINGW_TRIPLET i686-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${HGBELL_MINGW_TRIPLET}-g++-${HGBELL_MINGW_THREADS} REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${HGBELL_MINGW_TRIPLET}-gcc-${HGBELL_MINGW_THREADS} REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${HGBELL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HGBELL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libstdc++-6.dll, libgcc_s_dw2-1.dll or libwinpthread-1.dll to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under 32-bit wine, in a win32 prefix of the build
# folder's own, with wine's diagnostics off (they would land in the tests'
# standard error).
find_program(HGBELL_WINE NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(HGBELL_WINE)
  set(HGBELL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEARCH=win32 WINEPREFIX=${HGBELL_WINEPREFIX} WINEDEBUG=-all ${HGBELL_WINE})
endif()

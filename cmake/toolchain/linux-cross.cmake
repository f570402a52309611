# Shared by the Linux cross toolchains (aarch64-linux-gnu.cmake,
# arm-linux-gnueabihf.cmake), which set HGBELL_CROSS_TRIPLET and
# HGBELL_CROSS_QEMU first: Debian's cross compilers, the target's libraries
# under /usr/<triplet>, and the tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)

find_program(CMAKE_CXX_COMPILER NAMES ${HGBELL_CROSS_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${HGBELL_CROSS_TRIPLET}-gcc REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${HGBELL_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Debian architecture of the package (CPack would ask the build machine's dpkg).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${HGBELL_CROSS_DEBIAN_ARCH})

# The target's programs (tests, helpers) run under qemu-user through the
# target's own dynamic loader, given the target's libraries. Not with -L:
# that would have qemu look up every absolute path below the target's
# folder first, so a folder opened by its path (as root's runs open /)
# would be the target's, and a name under it not found. A preloaded library
# (faketime's) is the host's, for qemu itself, which then hands the target
# the pinned clock: the target's loader must not look for it (-U).
find_program(HGBELL_QEMU NAMES ${HGBELL_CROSS_QEMU})
if(HGBELL_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HGBELL_QEMU} -U LD_PRELOAD /usr/${HGBELL_CROSS_TRIPLET}/lib/${HGBELL_CROSS_LOADER}
                                    --library-path /usr/${HGBELL_CROSS_TRIPLET}/lib)
endif()

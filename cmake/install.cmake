# Installing and packaging: the manual page beside the binary (whose install
# rule sits with its target), and a Debian package of both through CPack.
#
#   cmake --install <build> [--prefix P]     bin/hgbell, share/man/man1/hgbell.1,
#                                            lib/systemd/user/hgbell@.service
#   DESTDIR=/stage cmake --install <build>   the same below /stage
#   (cd <build> && cpack)                    hgbell_<version>_<arch>.deb, which also
#                                            holds share/doc/hgbell/{copyright,changelog.gz},
#                                            lintian's overrides and the maintainer scripts

install(FILES ${CMAKE_SOURCE_DIR}/docs/hgbell.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(HGBELL_PACKAGE_MAINTAINER "HgBell maintainers <maintainers@hgbell.invalid>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "hgbell")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${HGBELL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Who Called Recently bulletin generator for bulletin-board systems")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_NAME "hgbell")
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HGBELL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# CPack puts the summary above this paragraph and indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "HgBell (HarrowgateBellwether) runs on a BBS machine, reads the host's
256-byte-record user file USERS.DAT, picks out the users whose last call was
today and writes a Who Called Recently bulletin of them twice, as a plain-text
(MONO) file and as an ANSI-colour file, carrying the host's display macros for
it to expand. A ten-question interview, hgbell setup, writes its configuration
file; hgbell --watch, a systemd user service the package installs, keeps the
bulletins current all day (a nightly event or a cron job can run it instead),
and hgbell --show shows a bulletin as callers see it.")

# What the binary needs of the system (the C library alone: the C++ runtime
# is linked in) is read off the binary by dpkg-shlibdeps, a cross build's
# too: there the target's libc6 (multiarch, as in packaging/root.sh) is the
# one looked at, found through DEB_HOST_ARCH, which the project file below
# sets for CPack.
find_program(HGBELL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(HGBELL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(NOT WIN32)
  message(WARNING "No dpkg-shlibdeps (Debian package dpkg-dev): the package would not say which C library it needs")
endif()

# Debian keeps manual pages compressed; `cmake --install` leaves the page as
# it is, the package gets hgbell.1.gz. The package also carries what Debian
# asks of every package, and an install does not: the copyright file and
# the changelog (changelog.gz: the package is native, its version is
# HgBell's own). This last install step does it in CPack's staging tree
# alone: CPack reads the project file first, which marks its install.
set(HGBELL_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/packaging/debian)
set(HGBELL_PACKAGE_FILES_SCRIPT ${CMAKE_BINARY_DIR}/cpack_package_files.cmake)
configure_file(${HGBELL_DEBIAN_DIR}/package-files.cmake.in ${HGBELL_PACKAGE_FILES_SCRIPT} @ONLY)
install(CODE "if(DEFINED ENV{HGBELL_CPACK_STAGING})\n  include(\"${HGBELL_PACKAGE_FILES_SCRIPT}\")\nendif()")
set(HGBELL_CPACK_PROJECT_FILE ${CMAKE_BINARY_DIR}/cpack_project.cmake)
set(HGBELL_CPACK_HOST_ARCH "")
if(CMAKE_CROSSCOMPILING AND CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(HGBELL_CPACK_HOST_ARCH "set(ENV{DEB_HOST_ARCH} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})")
endif()
file(WRITE ${HGBELL_CPACK_PROJECT_FILE} "set(ENV{HGBELL_CPACK_STAGING} 1)\n${HGBELL_CPACK_HOST_ARCH}\n")
set(CPACK_PROJECT_CONFIG_FILE ${HGBELL_CPACK_PROJECT_FILE})

# The maintainer scripts look after the watches of the user unit below:
# restarted on an upgrade, stopped on removal, disabled on purge. The
# restart and the stop go through deb-systemd-invoke --user, which came
# with init-system-helpers 1.61 (Debian 12, Ubuntu 22.04). That package is
# essential, and the package asks for no version of it, so that it installs
# on Debian 11 and Ubuntu 20.04 too, where the sysop restarts the watches
# after an upgrade.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${HGBELL_DEBIAN_DIR}/postinst;${HGBELL_DEBIAN_DIR}/prerm;${HGBELL_DEBIAN_DIR}/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The systemd user unit that keeps a board's bulletins current (hgbell
# --watch), in the package and in `cmake --install` alike; its ExecStart
# names the binary where this install puts it, the prefix being known only
# then (CPack installs below /usr). Both lib/systemd/user folders, /usr's and
# /usr/local's, are on a user manager's search path.
if(NOT WIN32)
  set(HGBELL_UNIT_TEMPLATE ${CMAKE_SOURCE_DIR}/packaging/hgbell@.service.in)
  # Made apart for each destination, since installs may run side by side.
  install(CODE "
    set(HGBELL_INSTALLED_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/hgbell\")
    string(MD5 destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(unit \"${CMAKE_BINARY_DIR}/packaging/\${destination}/hgbell@.service\")
    configure_file(\"${HGBELL_UNIT_TEMPLATE}\" \"\${unit}\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/user\" TYPE FILE FILES \"\${unit}\")")
endif()

include(CPack)

# Helpers of the end-to-end reliability tests: a stand-in for the BBS host
# that writes its user file during a scan, a checker of bulletins, and the
# gate that holds hgbell at a chosen point until a test lets it go.
# Built with the tests, never installed.
if(HGBELL_TESTS)
  add_executable(check_bulletins ${CMAKE_SOURCE_DIR}/tests/harness/check_bulletins.cc
                                 ${CMAKE_SOURCE_DIR}/tests/support/bulletin_shape.cc)
  target_include_directories(check_bulletins PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(check_bulletins PRIVATE hgbell_core)
  set_target_properties(check_bulletins PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

# The host stand-in and the gate are POSIX programs, for the POSIX-only
# reliability tests.
if(HGBELL_TESTS AND NOT WIN32)
  add_executable(host_writer ${CMAKE_SOURCE_DIR}/tests/harness/host_writer.cc)
  set_target_properties(host_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

  # The gate is preloaded (LD_PRELOAD) into hgbell, the sanitized build's
  # too. It takes none of the tree's options, so it is never sanitized
  # itself: a sanitized library loaded ahead of the sanitizer's runtime
  # would not work.
  enable_language(C)
  add_library(hgbell_gate SHARED ${CMAKE_SOURCE_DIR}/tests/harness/gate.c)
  target_link_libraries(hgbell_gate PRIVATE ${CMAKE_DL_LIBS})
  set_target_properties(hgbell_gate PROPERTIES
    C_STANDARD 11
    COMPILE_OPTIONS "-Wall;-Wextra;-Wpedantic"
    LINK_OPTIONS ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

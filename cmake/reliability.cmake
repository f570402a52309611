# Helpers of the end-to-end reliability tests: a stand-in for the BBS host
# that writes its user file during a scan, and a checker of bulletins.
# Built with the tests, never installed.
if(HGBELL_TESTS)
  add_executable(host_writer ${CMAKE_SOURCE_DIR}/tools/host_writer.cc)
  add_executable(check_bulletins ${CMAKE_SOURCE_DIR}/tools/check_bulletins.cc
                                 ${CMAKE_SOURCE_DIR}/tests/support/bulletin_shape.cc)
  target_include_directories(check_bulletins PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(check_bulletins PRIVATE hgbell_core)
  set_target_properties(host_writer check_bulletins PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

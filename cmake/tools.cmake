# Developer tools: the user-file generator behind `make demo` and the
# large-file benchmarks. Built with everything else, never installed.
add_library(hgbell_tools STATIC
  ${CMAKE_SOURCE_DIR}/tools/user_file_options.cc
  ${CMAKE_SOURCE_DIR}/tools/user_file_generator.cc)
target_include_directories(hgbell_tools PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(make_user_file ${CMAKE_SOURCE_DIR}/tools/make_user_file.cc)
target_link_libraries(make_user_file PRIVATE hgbell_tools)
set_target_properties(make_user_file PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The unit tests under tests/tools/ exercise the generator in-process.
if(TARGET hgbell_tests)
  target_link_libraries(hgbell_tests PRIVATE hgbell_tools)
endif()

# kavrel_library(NAME SOURCES ... [LIBS ...])
#   A static library of one module; its folder's parent is on the include
#   path, so sources include "platform/jet/engine.h" style paths.
function(kavrel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# kavrel_test(NAME SOURCES ... [LIBS ...])
#   A GoogleTest suite; every test case is its own ctest entry, run in its own
#   process with an offscreen QApplication, the Russian locale and a private
#   settings root (see tests/support/test_main.cpp). The cases are listed
#   after linking; the listing waits long on a loaded machine rather than
#   failing the build.
include(GoogleTest)
function(kavrel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kavrel_test_support ${ARG_LIBS})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 300)
endfunction()

# kavrel_bench(NAME SOURCES ... [LIBS ...]): Google Benchmark program, never run by ctest.
function(kavrel_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

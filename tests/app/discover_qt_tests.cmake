# Run after a Qt Test program is built: asks it for its test functions (-functions) and writes
# a ctest file with one test per function, so that ctest spreads a suite over the cores and a
# function added later is found without touching the build files. A program that cannot list
# its functions fails the build rather than leaving its tests out.
#
#   cmake -D TEST_EXECUTABLE=... -D TEST_PREFIX=... -D CTEST_FILE=... -D TEST_TIMEOUT=...
#         -D LSAN_SUPPRESSIONS=... -P discover_qt_tests.cmake
# LSAN_SUPPRESSIONS: the leak reports of libraries the suites load to leave out under the
# sanitizers.

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TEST_EXECUTABLE} -functions
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} -functions failed (${status}):\n${errors}")
endif()

string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listing}")
if(NOT functions)
  message(FATAL_ERROR "${TEST_EXECUTABLE} -functions listed no test function:\n${listing}")
endif()

set(content "# Written by discover_qt_tests.cmake from ${TEST_EXECUTABLE} -functions.\n")
foreach(function IN LISTS functions)
  string(REGEX REPLACE "\\(\\)$" "" function "${function}")
  set(name "${TEST_PREFIX}.${function}")
  string(APPEND content
    "add_test([=[${name}]=] [=[${TEST_EXECUTABLE}]=] [=[${function}]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES ENVIRONMENT [=[QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${LSAN_SUPPRESSIONS}]=] TIMEOUT ${TEST_TIMEOUT} LABELS workbench)\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")

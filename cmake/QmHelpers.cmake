# Helpers shared by every folder's CMakeLists.txt.

# qm_add_test(<name> LABELS <label>... SOURCES <file>... LIBS <target>...)
# Builds one GoogleTest executable and registers its tests with CTest
# under the given labels.
function(qm_add_test name)
  cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Test-only helpers shared by every library's tests (OutsideJudge.h ...).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/TestSupport)
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${T_LABELS}"
               # One value per property: the discovery step splits lists.
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "QM_TEST_DATA=set:${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    DISCOVERY_TIMEOUT 60)
endfunction()

# qm_add_bench(<name> SOURCES <file>... LIBS <target>... [ARGS <arg>...])
# Builds one benchmark driver and registers it with CTest under the label
# "bench", which the test script leaves out; run it by hand with
# `ctest -L bench -V` or directly from build/bin.
function(qm_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} ${B_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS bench)
endfunction()

# qm_require_judge("${<PREFIX>_FOUND}" <name>)
# An outside library that judges tests and is missing leaves its tests out
# on a developer's machine (with a warning), but is a configure error under
# continuous integration (CI=true), so a green CI run never lacks a judge.
function(qm_require_judge found name)
  if(found)
    return()
  endif()
  if("$ENV{CI}" STREQUAL "true" OR "$ENV{CI}" STREQUAL "1")
    message(FATAL_ERROR "outside judge missing: ${name} (its tests cannot run under CI)")
  endif()
  message(WARNING "outside judge missing: ${name}; its tests are left out")
endfunction()

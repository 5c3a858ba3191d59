# Helpers shared by every folder's CMakeLists.txt.

# qm_add_test(<name> LABELS <label>... SOURCES <file>... LIBS <target>...)
# Builds one GoogleTest executable and registers its tests with CTest
# under the given labels. A library's tests share a few programs: their
# sources compile thirty-two at a time in one translation unit (a unity
# build, so the headers they share are parsed, and the templates those
# instantiate compiled, once per batch), which is why each
# test source keeps its helpers and tests in an anonymous namespace under
# names its neighbours do not use. Test code is compiled with
# QM_TEST_CODE_FLAGS (-Og by default, -O0 under CI): the code under test
# keeps its own optimisation in its library.
function(qm_add_test name)
  cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  target_compile_options(${name} PRIVATE ${QM_TEST_CODE_FLAGS})
  if(QM_TEST_PCH)
    # Position-independent as Qt asks of its users: then one precompiled
    # header serves the programs that link Qt and those that do not.
    target_compile_options(${name} PRIVATE -fPIC)
    target_precompile_headers(${name} REUSE_FROM TestFrameworkHeaders)
  endif()
  # TestSupport: the test-only helpers every library's tests share
  # (OutsideJudge.h, TestPaths.h).
  target_link_libraries(${name} PRIVATE ${T_LIBS} TestSupport GTest::gtest GTest::gmock GTest::gtest_main
                                        Threads::Threads)
  qm_test_program(${name} ${T_LABELS})
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${T_LABELS}"
               # One value per property: the discovery step splits lists.
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "QM_TEST_DATA=set:${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    DISCOVERY_TIMEOUT 60)
  # The discovery step splits a list of labels into separate properties,
  # which shifts every property after it, so a test with several labels
  # (Brennic and interop ...) gets its labels and its environment again
  # from a file that CTest reads after the discovered tests.
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labels_file}
       "foreach(test IN LISTS ${name}_TESTS)\n"
       "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${T_LABELS}\"\n"
       "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen\"\n"
       "    ENVIRONMENT_MODIFICATION \"QM_TEST_DATA=set:${CMAKE_CURRENT_SOURCE_DIR}/tests/data\")\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()

# qm_test_framework_headers()
# GoogleTest and GoogleMock precompiled once, by a program of their own
# (TestFrameworkHeaders: a test program's flags, so that every test program
# may reuse the header), for every test program (QM_TEST_PCH): each unity
# batch of tests otherwise parses them again, about 4 s of CPU a batch.
function(qm_test_framework_headers)
  if(NOT QM_TEST_PCH)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/test-framework-headers.cpp)
  qm_write_if_changed(${source} "int main() { return 0; }\n")
  # The program's own empty source must use the header: a target none of
  # whose sources does gets no rule that makes it.
  add_executable(TestFrameworkHeaders EXCLUDE_FROM_ALL ${source})
  set_target_properties(TestFrameworkHeaders PROPERTIES UNITY_BUILD OFF)
  target_compile_options(TestFrameworkHeaders PRIVATE ${QM_TEST_CODE_FLAGS} -fPIC)
  target_link_libraries(TestFrameworkHeaders PRIVATE GTest::gtest GTest::gmock Threads::Threads)
  target_precompile_headers(TestFrameworkHeaders PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# qm_window_test_headers(<header>...)
# Called once after every folder has joined the build. The test programs
# that link Qt Widgets, through any library, reuse a second precompiled
# header instead of TestFrameworkHeaders: WindowTestHeaders, GoogleTest,
# GoogleMock and the given Qt headers (the ones the window tests and the
# window libraries' headers include most), made by a program that links Qt
# Widgets with a test program's flags and Qt Widgets' definitions only (GCC
# refuses a precompiled header made with a macro its user lacks). Each unity
# batch of those programs otherwise parses the Qt headers again, 2 to 7 s of
# CPU more than loading them precompiled.
function(qm_window_test_headers)
  if(NOT QM_TEST_PCH)
    return()
  endif()
  get_property(programs GLOBAL PROPERTY QM_TEST_PROGRAMS)
  set(window_programs "")
  foreach(program IN LISTS programs)
    if(NOT TARGET ${program})
      continue()
    endif()
    get_target_property(reuse ${program} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT reuse STREQUAL "TestFrameworkHeaders")
      continue()
    endif()
    set(seen "")
    qm_links_qt_widgets(${program} seen found)
    if(found)
      list(APPEND window_programs ${program})
    endif()
  endforeach()
  if(NOT window_programs)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  set(source ${CMAKE_BINARY_DIR}/window-test-headers.cpp)
  qm_write_if_changed(${source} "int main() { return 0; }\n")
  add_executable(WindowTestHeaders EXCLUDE_FROM_ALL ${source})
  set_target_properties(WindowTestHeaders PROPERTIES UNITY_BUILD OFF)
  target_compile_options(WindowTestHeaders PRIVATE ${QM_TEST_CODE_FLAGS} -fPIC)
  target_link_libraries(WindowTestHeaders PRIVATE GTest::gtest GTest::gmock Qt6::Widgets Threads::Threads)
  set(headers <gtest/gtest.h> <gmock/gmock.h>)
  foreach(header IN LISTS ARGN)
    list(APPEND headers <${header}>)
  endforeach()
  target_precompile_headers(WindowTestHeaders PRIVATE ${headers})
  foreach(program IN LISTS window_programs)
    set_property(TARGET ${program} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM WindowTestHeaders)
    add_dependencies(${program} WindowTestHeaders)
  endforeach()
endfunction()

# Whether <target> links Qt Widgets, directly or through the libraries it
# links (their public and private links alike): sets <out> to TRUE or
# FALSE. <seen-var> names the targets already walked.
function(qm_links_qt_widgets target seen_var out)
  set(seen ${${seen_var}})
  set(links "")
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(passed ${target} INTERFACE_LINK_LIBRARIES)
  if(passed)
    list(APPEND links ${passed})
  endif()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^Qt6?::Widgets$")
      set(${out} TRUE PARENT_SCOPE)
      set(${seen_var} ${seen} PARENT_SCOPE)
      return()
    endif()
    if(link MATCHES "[$<>]" OR link IN_LIST seen OR NOT TARGET ${link})
      continue()
    endif()
    get_target_property(imported ${link} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${link})
    qm_links_qt_widgets(${link} seen found)
    if(found)
      set(${out} TRUE PARENT_SCOPE)
      set(${seen_var} ${seen} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
  set(${seen_var} ${seen} PARENT_SCOPE)
endfunction()

# qm_add_test_support(<name> [FOLDER <dir>] [LIBS <target>...])
# A library's test helpers that other libraries' tests, benches and fuzz
# drivers reuse: an interface target whose include folder is <dir> (the
# calling folder's tests/support by default), so that a user links it and
# includes its headers by plain name, never by a path into another
# library's tests. LIBS are what the helpers need. Its headers join the
# header check.
function(qm_add_test_support name)
  cmake_parse_arguments(S "" "FOLDER" "LIBS" ${ARGN})
  if(NOT S_FOLDER)
    set(S_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/tests/support)
  endif()
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${S_FOLDER})
  target_link_libraries(${name} INTERFACE ${S_LIBS})
  set_target_properties(${name} PROPERTIES QM_HEADER_FOLDER ${S_FOLDER})
  set_property(GLOBAL APPEND PROPERTY QM_TEST_SUPPORT_TARGETS ${name})
endfunction()

# qm_test_program(<target> <label>...)
# Records a program that CTest runs under the given labels, so that
# qm_label_tests can build the programs of some labels alone. qm_add_test
# records its programs; a folder that registers a test with add_test records
# what the test runs itself.
function(qm_test_program target)
  set_property(GLOBAL APPEND PROPERTY QM_TEST_PROGRAMS ${target})
  set_property(GLOBAL APPEND PROPERTY QM_TEST_PROGRAM_LABELS_${target} ${ARGN})
endfunction()

# qm_label_tests(<target> <include-regex> <exclude-regex>)
# A target that builds every program recorded by qm_test_program with a
# label that <include-regex> matches and none that <exclude-regex> matches,
# each matched whole (as scripts/shuffled-tests picks the tests it runs).
function(qm_label_tests target include exclude)
  add_custom_target(${target})
  get_property(programs GLOBAL PROPERTY QM_TEST_PROGRAMS)
  foreach(program IN LISTS programs)
    get_property(labels GLOBAL PROPERTY QM_TEST_PROGRAM_LABELS_${program})
    set(wanted FALSE)
    foreach(label IN LISTS labels)
      if(exclude AND label MATCHES "^(${exclude})$")
        set(wanted FALSE)
        break()
      endif()
      if(label MATCHES "^(${include})$")
        set(wanted TRUE)
      endif()
    endforeach()
    if(wanted)
      add_dependencies(${target} ${program})
    endif()
  endforeach()
endfunction()

# qm_test_paths(<target> <NAME> <path> [<NAME> <path>]...)
# Writes <program>.paths beside the test program, one NAME=path line per
# pair, read by qm::test::BuiltPath (TestPaths.h): libraries a test loads by
# absolute path, data folders of the source tree. Kept out of the compile
# definitions so that a clone in another folder reuses the compile cache.
function(qm_test_paths target)
  set(pairs ${ARGN})
  set(content "")
  while(pairs)
    list(POP_FRONT pairs key value)
    string(APPEND content "${key}=${value}\n")
  endwhile()
  file(GENERATE OUTPUT "$<TARGET_FILE:${target}>.paths" CONTENT "${content}")
endfunction()

# qm_split_sources(<list-var> <regex> <out-var>)
# Moves the sources of <list-var> whose path matches <regex> into <out-var>:
# a library's interop or judge tests, which form a program of their own.
function(qm_split_sources list regex out)
  set(taken ${${list}})
  list(FILTER taken INCLUDE REGEX "${regex}")
  set(kept ${${list}})
  list(FILTER kept EXCLUDE REGEX "${regex}")
  set(${list} ${kept} PARENT_SCOPE)
  set(${out} ${taken} PARENT_SCOPE)
endfunction()

# qm_link_dvdread(<target> <libdvdread's imported target>)
# Links a test program with libdvdread when it was found; otherwise builds
# it with QM_NO_DVDREAD, so its judged tests skip (or fail under CI through
# QM_REQUIRE_JUDGE).
function(qm_link_dvdread target reader)
  if(TARGET ${reader})
    target_link_libraries(${target} PRIVATE ${reader})
  else()
    target_compile_definitions(${target} PRIVATE QM_NO_DVDREAD)
  endif()
endfunction()

# qm_add_bench(<name> SOURCES <file>... LIBS <target>... [ARGS <arg>...])
# Builds one benchmark driver and registers it with CTest under the label
# "bench", which the test script leaves out; run it by hand with
# `ctest -L bench -V` or directly from build/bin. Every driver joins the
# target `bench-drivers`. QM_BENCH_FLAGS are added to its compile options:
# CI, which never runs the drivers, compiles and links them cheaply (-O0
# -g0), and only those a change reaches (QM_BENCH_IN_ALL off leaves them out
# of `all`; scripts/header-units names the drivers a change reaches, as it
# names the header-check units). With QM_BENCH_RELEASE_CHECK each driver also
# gets a target of its units compiled at the build type's optimisation
# (`<name>ReleaseCheck`, objects only, outside `all`), so that a warning GCC
# gives only at -O3 in a driver still fails CI.
function(qm_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS;ARGS" ${ARGN})
  if(QM_BENCH_IN_ALL)
    add_executable(${name} ${B_SOURCES})
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  endif()
  if(NOT TARGET bench-drivers)
    add_custom_target(bench-drivers)
  endif()
  add_dependencies(bench-drivers ${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_compile_options(${name} PRIVATE ${QM_BENCH_FLAGS})
  target_link_libraries(${name} PRIVATE ${B_LIBS} Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} ${B_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS bench)
  if(QM_BENCH_RELEASE_CHECK)
    # Made at the end of the driver's folder, so that it sees the links,
    # include folders and definitions the folder adds after this call, and
    # the folder's own imported targets (the name is written into the
    # deferred call: its arguments are read when it runs).
    cmake_language(EVAL CODE "cmake_language(DEFER CALL qm_bench_release_check [[${name}]])")
  endif()
endfunction()

# The object library <name>ReleaseCheck: the sources of the benchmark driver
# <name> compiled with the driver's links, include folders and definitions
# at the build type's own optimisation, without debug information. Joins the
# target `bench-release-check`.
function(qm_bench_release_check name)
  if(NOT TARGET bench-release-check)
    add_custom_target(bench-release-check)
  endif()
  get_target_property(sources ${name} SOURCES)
  get_target_property(source_dir ${name} SOURCE_DIR)
  set(files "")
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    list(APPEND files ${source})
  endforeach()
  add_library(${name}ReleaseCheck OBJECT EXCLUDE_FROM_ALL ${files})
  set_target_properties(${name}ReleaseCheck PROPERTIES UNITY_BUILD OFF)
  get_target_property(libs ${name} LINK_LIBRARIES)
  target_link_libraries(${name}ReleaseCheck PRIVATE ${libs})
  target_include_directories(${name}ReleaseCheck PRIVATE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${name}ReleaseCheck PRIVATE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
  target_compile_options(${name}ReleaseCheck PRIVATE -g0)
  add_dependencies(bench-release-check ${name}ReleaseCheck)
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

# qm_unity_alone(<source>...)
# Leaves the given sources (paths from the top of the tree) out of their
# target's unity batches. The property is set in the folder whose
# CMakeLists.txt made the target: the source's folder or the nearest one
# above it with a CMakeLists.txt.
function(qm_unity_alone)
  foreach(source IN LISTS ARGN)
    set(file ${PROJECT_SOURCE_DIR}/${source})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "qm_unity_alone: no such source ${source}")
    endif()
    get_filename_component(folder ${file} DIRECTORY)
    while(NOT EXISTS ${folder}/CMakeLists.txt)
      get_filename_component(folder ${folder} DIRECTORY)
    endwhile()
    set_source_files_properties(${file} DIRECTORY ${folder}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# qm_check_headers(<target>...)
# Every header beside a target's sources (its folder, not below, and its
# internal/ folder of private headers) compiles alone: one translation unit
# per header that includes only that header, built with the target's
# include folders and definitions. A target whose headers lie elsewhere
# (a header-only library, a test-support folder) names their folder, or
# folders, in its QM_HEADER_FOLDER property; a program (a fuzz driver) lends its include
# folders and libraries. The units join the target `headers`
# (`cmake --build build --target headers`). Each target's headers also
# form one batched unit, all of them one after another (target
# `headers-batched`): the check CI runs for the headers no change reached,
# where it costs a unit a library instead of a unit a header (each header
# alone is still built for every header a change reached:
# scripts/header-units).
function(qm_check_headers)
  foreach(check IN ITEMS headers headers-batched)
    if(NOT TARGET ${check})
      add_custom_target(${check})
    endif()
  endforeach()
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(folder ${target} QM_HEADER_FOLDER)
    if(NOT folder)
      get_target_property(folder ${target} SOURCE_DIR)
    endif()
    set(units "")
    set(batch "")
    # A library whose headers lie in several folders lists them all.
    foreach(one_folder IN LISTS folder)
      file(GLOB target_headers CONFIGURE_DEPENDS ${one_folder}/*.h ${one_folder}/internal/*.h)
      foreach(header IN LISTS target_headers)
        file(RELATIVE_PATH name ${one_folder} ${header})
        string(REGEX REPLACE "\\.h$" "" name "${name}")
        set(unit ${CMAKE_BINARY_DIR}/header-check/${target}/${name}.cpp)
        # Named from the library's folder (on the unit's include path below),
        # not by absolute path: the same unit in another clone then hits the
        # compile cache.
        qm_write_if_changed(${unit} "#include \"${name}.h\"\n")
        list(APPEND units ${unit})
        string(APPEND batch "#include \"${name}.h\"\n")
      endforeach()
    endforeach()
    if(units)
      qm_header_check_target(${target}Headers ${target} "${folder}" ${units})
      add_dependencies(headers ${target}Headers)
      set(unit ${CMAKE_BINARY_DIR}/header-check/${target}-batch.cpp)
      qm_write_if_changed(${unit} "${batch}")
      qm_header_check_target(${target}HeadersBatch ${target} "${folder}" ${unit})
      add_dependencies(headers-batched ${target}HeadersBatch)
    endif()
  endforeach()
endfunction()

# The object library <name> of header-check units of <target>, whose
# headers lie in <folders> (a list).
function(qm_header_check_target name target folders)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${ARGN})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    get_target_property(libs ${target} LINK_LIBRARIES)
    target_link_libraries(${name} PRIVATE ${libs})
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  else()
    target_link_libraries(${name} PRIVATE ${target})
  endif()
  target_include_directories(${name} BEFORE PRIVATE ${folders})
  # Only whether the header compiles matters here: no optimisation, no
  # debug information (about a tenth of the check's time) and no code at all
  # (scripts/compile-syntax-only: about a fifth of what is left).
  target_compile_options(${name} PRIVATE -O0 -g0)
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
                        "${PROJECT_SOURCE_DIR}/scripts/compile-syntax-only;${CMAKE_CXX_COMPILER_LAUNCHER}")
  foreach(folder IN LISTS folders)
    if(EXISTS ${folder}/internal)
      target_include_directories(${name} PRIVATE ${folder}/internal)
    endif()
  endforeach()
endfunction()

# qm_relocatable_unity()
# Called once after every folder has joined the build. CMake writes a unity
# batch as #include lines with absolute paths, so the same batch in a clone
# elsewhere is a different source to the compile cache (which then has to
# run the preprocessor to find its hit). This writes the batches itself, for
# every target with UNITY_BUILD on, in the same order and sizes, naming each
# source from the top of the tree (found through -iquote <top>), and turns
# CMake's own unity build off for those targets. Sources marked
# SKIP_UNITY_BUILD_INCLUSION (qm_unity_alone) or generated by the build stay
# units of their own.
function(qm_relocatable_unity)
  qm_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(type ${target} TYPE)
    if(NOT unity OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
    if(NOT batch_size)
      set(batch_size ${CMAKE_UNITY_BUILD_BATCH_SIZE})
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    get_target_property(sources ${target} SOURCES)
    set(kept "")
    set(batches "")
    set(batch "")
    set(count 0)
    set(index 0)
    foreach(source IN LISTS sources)
      set(file ${source})
      if(NOT source MATCHES "^\\$<" AND NOT IS_ABSOLUTE ${source})
        set(file ${source_dir}/${source})
      endif()
      set(batched FALSE)
      if(file MATCHES "\\.(cpp|cc|cxx)$" AND NOT file MATCHES "^\\$<")
        get_property(skip SOURCE ${file} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION)
        get_property(generated SOURCE ${file} TARGET_DIRECTORY ${target} PROPERTY GENERATED)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${file} NORMALIZE inside)
        if(NOT skip AND NOT generated AND inside AND EXISTS ${file})
          set(batched TRUE)
        endif()
      endif()
      if(NOT batched)
        list(APPEND kept ${file})
        continue()
      endif()
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
      string(APPEND batch "#include \"${name}\"\n")
      math(EXPR count "${count} + 1")
      if(count EQUAL batch_size)
        qm_write_unity_batch(${binary_dir} ${target} ${index} "${batch}" unit)
        list(APPEND batches ${unit})
        math(EXPR index "${index} + 1")
        set(batch "")
        set(count 0)
      endif()
    endforeach()
    if(count GREATER 0)
      qm_write_unity_batch(${binary_dir} ${target} ${index} "${batch}" unit)
      list(APPEND batches ${unit})
    endif()
    if(batches)
      set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
      target_compile_options(${target} PRIVATE "SHELL:-iquote ${PROJECT_SOURCE_DIR}")
    endif()
    set_property(TARGET ${target} PROPERTY UNITY_BUILD OFF)
  endforeach()
endfunction()

# Every build-system target of <dir> and the folders below it.
function(qm_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qm_collect_targets(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Writes one unity batch and returns its path.
function(qm_write_unity_batch binary_dir target index text out)
  set(unit ${binary_dir}/qm_unity/${target}/unity_${index}.cxx)
  qm_write_if_changed(${unit} "/* Unity batch of ${target}: sources named from the top of the tree. */\n${text}")
  set(${out} ${unit} PARENT_SCOPE)
endfunction()

# Writes a generated source only when its text changed, so that a configure
# run does not make the build compile it again.
function(qm_write_if_changed file text)
  if(EXISTS ${file})
    file(READ ${file} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endfunction()

# Called once after every folder has joined the build. Writes
# <build>/qm-links.txt for scripts/check-links: one line a library, its
# name, kind, folder, the include folders it gives its users and the
# libraries it passes on to them, fields split by "|" and lists by ";".
# A static library's private links appear there as $<LINK_ONLY:name>.
function(qm_write_link_table)
  qm_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(text "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|OBJECT|INTERFACE)_LIBRARY$")
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    if(NOT includes)
      set(includes "")
    endif()
    if(NOT links)
      set(links "")
    endif()
    string(APPEND text "${target}|${type}|${source_dir}|${includes}|${links}\n")
  endforeach()
  qm_write_if_changed(${PROJECT_BINARY_DIR}/qm-links.txt "${text}")
endfunction()

# Called once after every folder has joined the build. Writes
# <build>/qm-test-programs.txt for scripts/changed-tests: one line a test
# program (qm_test_program), its name and its folder, split by "|".
function(qm_write_test_program_table)
  get_property(programs GLOBAL PROPERTY QM_TEST_PROGRAMS)
  set(text "")
  foreach(program IN LISTS programs)
    get_target_property(source_dir ${program} SOURCE_DIR)
    string(APPEND text "${program}|${source_dir}\n")
  endforeach()
  qm_write_if_changed(${PROJECT_BINARY_DIR}/qm-test-programs.txt "${text}")
endfunction()

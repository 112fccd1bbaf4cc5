# Helpers that every test folder uses: one GoogleTest or Qt Test executable per subsystem, run by CTest.

# The tests run with the build's own runtime folder, PELTA_RUNTIME_DIR (see the top CMakeLists.txt).

# pelta_gtest(NAME SOURCES... LIBS...)
function(pelta_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    pelta_layer(${name} FOLDERS tests)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "PELTA_BIN_DIR=${PELTA_BIN_DIR};XDG_RUNTIME_DIR=${PELTA_RUNTIME_DIR}")
endfunction()

# The environment of the widget tests: Qt's offscreen platform, and LeakSanitizer with the
# suppressions of the toolkit's own leaks (tests/LeakSuppressions.txt).
set(PELTA_LEAK_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/LeakSuppressions.txt)
set(PELTA_QT_TEST_ENVIRONMENT QT_QPA_PLATFORM=offscreen
    LSAN_OPTIONS=suppressions=${PELTA_LEAK_SUPPRESSIONS}:print_suppressions=0
    PELTA_BIN_DIR=${PELTA_BIN_DIR} XDG_RUNTIME_DIR=${PELTA_RUNTIME_DIR})

# pelta_qttest(NAME SOURCES... LIBS...): widget tests under Qt's offscreen platform.
function(pelta_qttest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    pelta_layer(${name} FOLDERS tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${PELTA_QT_TEST_ENVIRONMENT}")
endfunction()

# pelta_benchmark(NAME SOURCES... LIBS...): a Google Benchmark program in bench/bin, built by the
# target pelta_benchmarks.
if(NOT TARGET pelta_benchmarks)
    add_custom_target(pelta_benchmarks)
endif()
function(pelta_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    pelta_layer(${name} FOLDERS tests)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/bin)
    add_dependencies(pelta_benchmarks ${name})
endfunction()

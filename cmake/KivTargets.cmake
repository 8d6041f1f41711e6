# Shared settings for every target of the project.

add_library(kiv_warnings INTERFACE)
target_compile_options(kiv_warnings INTERFACE -Wall -Wextra $<$<BOOL:${KIV_WERROR}>:-Werror>)
# GCC 12 reports overlapping or oversized copies inside std::string's inlined members at -O2 and
# above where there are none (GCC bugs 105329 and 105651), in whichever file happens to inline them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(kiv_warnings INTERFACE -Wno-restrict -Wno-stringop-overflow)
    # With the sanitizers GCC 12 also sees uninitialised values inside std::regex and
    # std::function where there are none.
    if(KIV_SANITIZE)
        target_compile_options(kiv_warnings INTERFACE -Wno-maybe-uninitialized)
    endif()
endif()

if(KIV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# kiv_library(NAME STATIC|SHARED SOURCES... [LIBS...]): one library with the project's warnings.
function(kiv_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_INCLUDE" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kiv_warnings PUBLIC ${ARG_LIBS})
    if(ARG_PUBLIC_INCLUDE)
        target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE})
    endif()
endfunction()

# kiv_test(NAME SOURCES... LIBS... [ENV...]): a GoogleTest program whose cases CTest lists one by one.
# Every test program links the platform's test seams and probes (kiv_platform_testing).
# Widgets run on Qt's offscreen platform; no test needs a display unless it starts its own. The
# adapter library runs without a state file, control socket or scenario of the user's, so that a
# test never reads or changes what a real Kiv on this machine keeps.
function(kiv_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kiv_warnings ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    if(TARGET kiv_platform_testing)
        target_link_libraries(${name} PRIVATE kiv_platform_testing)
    endif()
    # Helpers that tests of more than one layer use live in tests/support.
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    # The environment comes through env(1) as the tests' launcher, so that it holds for the
    # discovery run too and reaches every case whole (a list-valued ENVIRONMENT property does
    # not survive test discovery).
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
        "/usr/bin/env;QT_QPA_PLATFORM=offscreen;QALAPI_BACKEND=sim;QALSIM_STATE_FILE=;QALSIM_CONTROL=off;QALSIM_SCENARIO=;KIV_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};${ARG_ENV}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# kiv_fuzz_test(NAME TEST <test name> SOURCES... [LIBS...] CORPUS <folder> [DICT <file>] [RUNS n]):
# a libFuzzer target (clang sanitizer builds with KIV_FUZZ only) and a short run of it over its
# committed seeds as a test. New inputs that the run finds go to the build folder, never into the
# seeds.
function(kiv_fuzz_test name)
    cmake_parse_arguments(ARG "" "TEST;CORPUS;DICT;RUNS" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_RUNS)
        set(ARG_RUNS 20000)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kiv_warnings ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(found ${CMAKE_CURRENT_BINARY_DIR}/fuzz-found-${name})
    file(MAKE_DIRECTORY ${found})
    set(dictionary)
    if(ARG_DICT)
        set(dictionary -dict=${ARG_DICT})
    endif()
    add_test(NAME ${ARG_TEST}
             COMMAND ${name} -runs=${ARG_RUNS} -max_total_time=20 -max_len=8192 ${dictionary} ${found} ${ARG_CORPUS})
endfunction()

# Helpers that give every target of the project the same flags and layout.

# Warnings as errors on our own code.
function(zw_project_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()

# zw_add_library(<name> SHARED|STATIC|OBJECT <sources...>)
function(zw_add_library name kind)
  add_library(${name} ${kind} ${ARGN})
  zw_project_flags(${name})
endfunction()

# zw_add_executable(<name> <sources...>)
function(zw_add_executable name)
  add_executable(${name} ${ARGN})
  zw_project_flags(${name})
endfunction()

# Every test runs with its own per-user root and desktop folder, so tests
# never see each other's drives, settings or windows and can run in parallel.
function(zw_test_environment test_name)
  set(root ${CMAKE_BINARY_DIR}/testroots/${test_name})
  set_tests_properties(${test_name} PROPERTIES
    ENVIRONMENT "ZENLA_ROOT=${root};ZENLA_DESKTOP=${root}/desktop;ZENLA_DISPLAY=headless")
endfunction()

# zw_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One GoogleTest program, registered as one ctest entry.
function(zw_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  zw_project_flags(${name})
  if(ZW_SANITIZE)
    # The assertions take their operands by reference, so comparing a field
    # of a packed record binds a misaligned reference in the test's own code
    # (harmless on this machine); the libraries under test keep the check.
    target_compile_options(${name} PRIVATE -fno-sanitize=alignment)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                        Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  zw_test_environment(${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# zw_run_from_private_folder(<test> <folder>)
# The test program runs again from folder <folder> of drive C: of its test
# root, beside links to the build's libraries and pictures only, so that
# files left beside the programs of the build (a demonstration's device
# configuration) never reach it and files it writes there reach no other
# program. Each run takes a root of its own (as zw_private_test_root), so
# that two runs at once never share the folder or the settings.
function(zw_run_from_private_folder name folder)
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/private_program_main.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/private_test_root.cpp)
  zw_private_program_folder(${name} ${folder})
endfunction()

# zw_private_program_folder(<target> <folder>)
# Only the rerun itself (tests/support/private_program_folder.h), for a
# program with a main() of its own such as a benchmark.
function(zw_private_program_folder name folder)
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/private_program_folder.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE ZW_PRIVATE_PROGRAM_FOLDER="${folder}")
endfunction()

# zw_private_test_root(<test>)
# Each run of the test program takes a per-user root and desktop folder of
# its own inside the one it is given (tests/support/private_test_root.h), so
# that two runs at once (two ctest runs of one build, a run by hand beside
# ctest) never see each other's files or windows.
function(zw_private_test_root name)
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/private_test_root.cpp
                 ${PROJECT_SOURCE_DIR}/tests/support/private_test_root_main.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endfunction()

# zw_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [CORPUS <dir>])
# Built only with ZW_FUZZ; ctest runs it for ZW_FUZZ_SECONDS on its seed corpus.
function(zw_add_fuzzer name)
  if(NOT ZW_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  zw_project_flags(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/run_fuzzer.sh $<TARGET_FILE:${name}> ${work}
            ${ZW_FUZZ_SECONDS} ${F_CORPUS})
  zw_test_environment(${name})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

# zw_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
# Benchmarks are built with ZW_BENCH and run by tools/bench.sh, never by ctest.
function(zw_add_benchmark name)
  if(NOT ZW_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  zw_project_flags(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY ZW_BENCHMARKS ${name})
endfunction()

# Links ImageMagick's C++ API into a benchmark that times beside it; sets
# <target>_HAS_MAGICK in the caller. Only the include folders, definitions
# and libraries are taken: the package's -fopenmp would make clang link its
# own OpenMP runtime.
function(zw_link_magick target)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(ZW_MAGICK QUIET Magick++)
  endif()
  if(NOT ZW_MAGICK_FOUND)
    set(${target}_HAS_MAGICK FALSE PARENT_SCOPE)
    return()
  endif()
  set(definitions "")
  foreach(flag IN LISTS ZW_MAGICK_CFLAGS_OTHER)
    if(flag MATCHES "^-D")
      string(SUBSTRING "${flag}" 2 -1 definition)
      list(APPEND definitions "${definition}")
    endif()
  endforeach()
  target_include_directories(${target} SYSTEM PRIVATE ${ZW_MAGICK_INCLUDE_DIRS})
  target_compile_definitions(${target} PRIVATE ${definitions})
  target_link_directories(${target} PRIVATE ${ZW_MAGICK_LIBRARY_DIRS})
  target_link_libraries(${target} PRIVATE ${ZW_MAGICK_LIBRARIES})
  set(${target}_HAS_MAGICK TRUE PARENT_SCOPE)
endfunction()

# One library per folder: sources are the folder's *.cpp files, tests its
# *_test.cpp files, benchmarks its *_bench.cpp files and fuzz targets its
# *_fuzz.cpp files. Sub-folders listed in SUBDIRS belong to the same library; a
# library of several folders lists them all in FOLDERS instead. A folder's
# main.cpp is a program's entry, never part of the library.
#
# Test support (fixtures, doubles, recorders: headers only) lives in a
# `testing/` folder beside the code it serves, never among product files. It is
# the interface target <name>_testing: it links the library and GoogleTest, and
# the library's own test and benchmark binaries link it. Other libraries' tests
# take it in TEST_DEPS.

set(GLIMVALE_ROOT ${CMAKE_SOURCE_DIR})

function(glimvale_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(GLIMVALE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(GLIMVALE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(GLIMVALE_TSAN)
  if(GLIMVALE_SANITIZE)
    message(FATAL_ERROR "GLIMVALE_TSAN and GLIMVALE_SANITIZE cannot be on in one build")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# A fuzzing build instruments every library for coverage and checks it with the
# sanitizers; only the fuzz targets link libFuzzer's own main.
if(GLIMVALE_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "GLIMVALE_FUZZERS needs clang: configure with CC=clang-14 CXX=clang++-14")
  endif()
  # clang 14 cannot emit coroutines under the fuzzer's coverage together with the
  # function-pointer check ("Cannot represent a difference across sections"); that one
  # check is left out of the fuzzing build.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Each library exposes only its own headers: they are linked into an include root of its
# own in the build tree, under their paths from the repository's root, so "board/Board.h"
# resolves only for targets that link the library that owns board/. A header of a library
# the target does not link fails to compile. Test support gets a root of its own.
function(glimvale_include_root target dirs)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(dir IN LISTS dirs)
    file(RELATIVE_PATH rel ${GLIMVALE_ROOT} ${dir})
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    if(headers)
      file(MAKE_DIRECTORY ${root}/${rel})
    endif()
    foreach(header IN LISTS headers)
      get_filename_component(header_name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${rel}/${header_name} SYMBOLIC)
    endforeach()
  endforeach()
  file(MAKE_DIRECTORY ${root})
  set(GLIMVALE_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

# glimvale_library(<name> [FOLDERS dir...] [SUBDIRS dir...] [DEPS target...]
#                   [TEST_DEPS target...])
function(glimvale_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;SUBDIRS;DEPS;TEST_DEPS" ${ARGN})
  set(dirs "")
  if(ARG_FOLDERS)
    foreach(folder IN LISTS ARG_FOLDERS)
      list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    endforeach()
  else()
    set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()

  set(sources "")
  set(tests "")
  set(benches "")
  set(fuzzers "")
  foreach(dir IN LISTS dirs)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(file IN LISTS dir_sources)
      if(file MATCHES "/main\\.cpp$")
        continue()
      elseif(file MATCHES "_test\\.cpp$")
        list(APPEND tests ${file})
      elseif(file MATCHES "_bench\\.cpp$")
        list(APPEND benches ${file})
      elseif(file MATCHES "_fuzz\\.cpp$")
        list(APPEND fuzzers ${file})
      else()
        list(APPEND sources ${file})
      endif()
    endforeach()
  endforeach()

  glimvale_include_root(${name} "${dirs}")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${GLIMVALE_INCLUDE_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    glimvale_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${GLIMVALE_INCLUDE_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  set(support "")
  set(support_dirs "")
  foreach(dir IN LISTS dirs)
    if(IS_DIRECTORY ${dir}/testing AND (GLIMVALE_TESTS OR GLIMVALE_BENCHMARKS))
      set(support ${name}_testing)
      list(APPEND support_dirs ${dir}/testing)
    endif()
  endforeach()
  if(support)
    glimvale_include_root(${support} "${support_dirs}")
    add_library(${support} INTERFACE)
    target_include_directories(${support} INTERFACE ${GLIMVALE_INCLUDE_ROOT})
    target_link_libraries(${support} INTERFACE ${name} ${ARG_TEST_DEPS})
    if(GLIMVALE_TESTS)
      target_link_libraries(${support} INTERFACE GTest::gmock GTest::gtest)
    endif()
  endif()

  if(GLIMVALE_TESTS AND tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${support} ${ARG_TEST_DEPS} GTest::gmock GTest::gtest_main)
    glimvale_warnings(${name}_tests)
    gtest_discover_tests(${name}_tests
      WORKING_DIRECTORY ${GLIMVALE_ROOT}
      PROPERTIES ENVIRONMENT "GLIMVALE_ASSETS=${GLIMVALE_ROOT}/assets"
      DISCOVERY_TIMEOUT 60)
  endif()

  if(GLIMVALE_BENCHMARKS)
    foreach(bench IN LISTS benches)
      get_filename_component(bench_name ${bench} NAME_WE)
      add_executable(${bench_name} ${bench})
      target_link_libraries(${bench_name} PRIVATE ${name} ${support} ${ARG_TEST_DEPS} benchmark::benchmark_main)
      glimvale_warnings(${bench_name})
    endforeach()
  endif()

  if(GLIMVALE_FUZZERS)
    foreach(fuzz IN LISTS fuzzers)
      get_filename_component(fuzz_name ${fuzz} NAME_WE)
      add_executable(${fuzz_name} ${fuzz})
      target_compile_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
      target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${fuzz_name} PRIVATE ${name})
      glimvale_warnings(${fuzz_name})
    endforeach()
  endif()
endfunction()

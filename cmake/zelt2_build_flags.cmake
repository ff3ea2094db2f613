# Many programs link the library's objects; lld links them several times
# faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZELT2_HAVE_LLD)
if(ZELT2_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Line tables are what backtraces and profilers read; full debug information
# (variables and types) makes each object four to six times larger and costs
# a fifth of the optimised build's compile time. -g brings it back.
set(ZELT2_DEBUG_INFO "-g1" CACHE STRING "Debug information of RelWithDebInfo builds (after the build type's -g)")
add_compile_options("$<$<CONFIG:RelWithDebInfo>:${ZELT2_DEBUG_INFO}>")

# Test and benchmark programs spend their run time in the library, which keeps
# the build type's optimisation; their own code is built for a quick compile.
set(ZELT2_TEST_CXX_FLAGS "-O0;-g0" CACHE STRING "Compile options of test code (after the build type's)")
set(ZELT2_BENCH_CXX_FLAGS "-g0" CACHE STRING "Compile options of benchmark code (after the build type's)")

# Standard headers nearly every file parses, compiled once per set of compile
# options (a precompiled header serves only files built like it).
set(ZELT2_PRECOMPILED_STD <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <ostream>
    <sstream> <string> <string_view> <unordered_map> <unordered_set> <utility> <vector>)

# The first target of a set precompiles the headers; the others reuse them.
function(zelt2_precompile_std target)
  if(ARGN)
    target_precompile_headers(${target} REUSE_FROM ${ARGN})
  else()
    target_precompile_headers(${target} PRIVATE ${ZELT2_PRECOMPILED_STD})
  endif()
endfunction()

function(zelt2_test_code target)
  target_compile_options(${target} PRIVATE ${ZELT2_TEST_CXX_FLAGS})
endfunction()

# The programs of a family (tests, benchmarks) share one precompiled header,
# built with the family's first program from ZELT2_<family>_PRECOMPILED.
function(zelt2_family_precompiled target family)
  get_property(owner GLOBAL PROPERTY ZELT2_${family}_PCH_OWNER)
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ZELT2_${family}_PRECOMPILED})
    set_property(GLOBAL PROPERTY ZELT2_${family}_PCH_OWNER ${target})
  endif()
endfunction()

# The test programs' header: the test framework, the standard headers and the
# test paths. Heavier headers (JSON) stay in the few test files that use them:
# a larger precompiled header costs every test file time to load.
set(ZELT2_TEST_PRECOMPILED <gtest/gtest.h> ${ZELT2_PRECOMPILED_STD} <filesystem> <test_paths.h>)

function(zelt2_test_program_code target)
  zelt2_test_code(${target})
  zelt2_family_precompiled(${target} TEST)
endfunction()

# The benchmark programs' header: the benchmark library's header, which each
# program would otherwise parse for a second, and the standard headers.
set(ZELT2_BENCH_PRECOMPILED <benchmark/benchmark.h> ${ZELT2_PRECOMPILED_STD} <chrono> <filesystem>)

function(zelt2_bench_code target)
  target_compile_options(${target} PRIVATE ${ZELT2_BENCH_CXX_FLAGS})
  zelt2_family_precompiled(${target} BENCH)
endfunction()

# Test files, the kit's and the library's files, and the small files of the
# stand-in host and of the command-line host, compile in batches: a unit of
# several files pays the precompiled header, the shared headers and the
# templates they instantiate once (with clang, also at -O2: a batch of the
# kit's files costs about half of what its files cost alone). Batches follow
# the folders (files of a folder share their headers), each folder split into
# near-equal batches of at most ZELT2_UNITY_BATCH files (a caller may give
# another BATCH); ZELT2_UNITY_BATCH=1 compiles every file alone. The files of a batch share one translation unit: names at file scope
# must differ between them.
set(ZELT2_UNITY_BATCH 8 CACHE STRING "Most kit, library, host or tool files compiled as one unit")
# Test code is compiled without optimisation, so a test unit's time goes
# mostly to the headers and templates every file of a folder shares: its
# batches are larger (seventeen test files cost 7 CPU-seconds as one unit,
# 17 as three).
set(ZELT2_TEST_UNITY_BATCH 16 CACHE STRING "Most test files compiled as one unit")

# A file with the source property ZELT2_UNITY_BUCKET is batched only with
# the files of its folder in the same bucket. A file listed with more than
# one program keeps the group of the last; in the others it is a group of its
# own.
function(zelt2_unity_by_folder target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BATCH" "")
  set(batch_size ${ZELT2_UNITY_BATCH})
  if(arg_BATCH)
    set(batch_size ${arg_BATCH})
  endif()
  if(ZELT2_UNITY_BATCH LESS_EQUAL 1 OR batch_size LESS_EQUAL 1)
    return()
  endif()
  set(folders)
  foreach(src IN LISTS arg_UNPARSED_ARGUMENTS)
    get_filename_component(folder ${src} DIRECTORY)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    get_source_file_property(bucket ${src} ZELT2_UNITY_BUCKET)
    if(bucket)
      string(APPEND folder "_${bucket}")
    endif()
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(APPEND folders ${key})
    list(APPEND files_${key} ${src})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(key IN LISTS folders)
    list(LENGTH files_${key} count)
    math(EXPR batches "(${count} + ${batch_size} - 1) / ${batch_size}")
    set(index 0)
    foreach(src IN LISTS files_${key})
      math(EXPR batch "${index} * ${batches} / ${count}")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${key}_${batch})
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC warns of a class whose base lives in an anonymous namespace unless the
  # class is in the main file, which no file of a batch is.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

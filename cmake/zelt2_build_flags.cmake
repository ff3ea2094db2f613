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

# Every test program shares one precompiled header (the test framework, the
# standard headers and the test paths), built with the first test program.
# Heavier headers (JSON) stay in the few test files that use them: a larger
# precompiled header costs every test file time to load.
set(ZELT2_TEST_PRECOMPILED <gtest/gtest.h> ${ZELT2_PRECOMPILED_STD} <filesystem> <test_paths.h>)
set_property(GLOBAL PROPERTY ZELT2_TEST_PCH_OWNER "")

function(zelt2_test_program_code target)
  zelt2_test_code(${target})
  get_property(owner GLOBAL PROPERTY ZELT2_TEST_PCH_OWNER)
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ZELT2_TEST_PRECOMPILED})
    set_property(GLOBAL PROPERTY ZELT2_TEST_PCH_OWNER ${target})
  endif()
endfunction()

function(zelt2_bench_code target)
  target_compile_options(${target} PRIVATE ${ZELT2_BENCH_CXX_FLAGS})
endfunction()

# Many programs link the library's objects with their debug information; lld
# links them several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZELT2_HAVE_LLD)
if(ZELT2_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Test and benchmark programs spend their run time in the library, which keeps
# the build type's optimisation; their own code is built for a quick compile.
set(ZELT2_TEST_CXX_FLAGS "-O0;-g0" CACHE STRING "Compile options of test code (after the build type's)")
set(ZELT2_BENCH_CXX_FLAGS "-g0" CACHE STRING "Compile options of benchmark code (after the build type's)")

# Headers nearly every test file parses, compiled once per test program.
set(ZELT2_TEST_PRECOMPILED <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> <filesystem> <map> <memory>
    <string> <vector>)

function(zelt2_test_code target)
  target_compile_options(${target} PRIVATE ${ZELT2_TEST_CXX_FLAGS})
endfunction()

function(zelt2_test_program_code target)
  zelt2_test_code(${target})
  target_link_libraries(${target} PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(${target} PRIVATE ${ZELT2_TEST_PRECOMPILED})
endfunction()

function(zelt2_bench_code target)
  target_compile_options(${target} PRIVATE ${ZELT2_BENCH_CXX_FLAGS})
endfunction()

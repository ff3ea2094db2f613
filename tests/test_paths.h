// Where the tests find the source tree, its fixtures and the built tools.
// Only test_paths.cpp is compiled knowing the places, so every other test
// file compiles the same in any checkout and a compiler cache serves them
// all.
#pragma once

namespace zelt2_test {
const char* SourceDir();
const char* FixturesDir();
const char* BuildDir();
const char* KovaneHdlPath();
const char* PythonPath();  // the interpreter the build runs its generators with
const char* IverilogPath();  // empty when Icarus Verilog was not found
const char* GhdlPath();      // the VHDL simulator the co-simulation runs
}  // namespace zelt2_test

#define ZELT2_SOURCE_DIR (zelt2_test::SourceDir())
#define ZELT2_FIXTURES_DIR (zelt2_test::FixturesDir())
#define KOVANE_BUILD_DIR (zelt2_test::BuildDir())
#define KOVANE_HDL_PATH (zelt2_test::KovaneHdlPath())
#define ZELT2_PYTHON (zelt2_test::PythonPath())
#define ZELT2_IVERILOG (zelt2_test::IverilogPath())
#define ZELT2_GHDL_PATH (zelt2_test::GhdlPath())

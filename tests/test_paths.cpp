/*
 * Each function returns a path fixed at build time through a ZELT2_TEST_* macro. FixturesDir joins
 * "/tests/fixtures" to the source folder by literal concatenation.
 */
#include "test_paths.h"

namespace zelt2_test {
const char* SourceDir() { return ZELT2_TEST_SOURCE_DIR; }
const char* FixturesDir() { return ZELT2_TEST_SOURCE_DIR "/tests/fixtures"; }
const char* BuildDir() { return ZELT2_TEST_BUILD_DIR; }
const char* KovaneHdlPath() { return ZELT2_TEST_KOVANE_HDL; }
const char* PythonPath() { return ZELT2_TEST_PYTHON; }
const char* IverilogPath() { return ZELT2_TEST_IVERILOG; }
const char* GhdlPath() { return ZELT2_TEST_GHDL; }
}  // namespace zelt2_test

#!/usr/bin/env bash
# Builds everything with GCC's address and undefined-behaviour sanitizers in
# build-sanitize/, runs every test there and then the demo with the tool so
# built. A finding ends its program at once with status 86 (also a tool the
# tests run), so the test or the demo fails.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# -O1 and line tables only: a quicker build, and reports still name lines.
# The tool keeps the shared C++ runtime, whose exceptions the sanitizer intercepts.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELT2_STATIC_CLI_RUNTIME=OFF \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DZELT2_BENCH=OFF >/dev/null

export ASAN_OPTIONS="halt_on_error=1:exitcode=86:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=86:print_stacktrace=1"
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
scripts/run-demo.sh build-sanitize >/dev/null
echo "sanitized build: every test and the demo ran without a finding"

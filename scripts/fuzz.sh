#!/usr/bin/env bash
# Builds the libFuzzer entry points (tests/fuzz/*_fuzz.cpp) with clang in
# build-fuzz/ and runs each for FUZZ_SECONDS (default 60) on a working copy
# of its seed corpus. Crash inputs are left in build-fuzz/crashes/<reader>/.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "installing clang for the fuzz build"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y clang
fi

seconds="${FUZZ_SECONDS:-60}"
sanitizers="-fsanitize=fuzzer-no-link,address,undefined"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DZELT2_FUZZ=ON -DZELT2_BENCH=OFF >/dev/null

for entry in tests/fuzz/*_fuzz.cpp; do
  reader="$(basename "$entry" _fuzz.cpp)"
  cmake --build build-fuzz --target "${reader}_fuzzer"
  work="build-fuzz/corpus/$reader"
  crashes="build-fuzz/crashes/$reader"
  mkdir -p "$work" "$crashes"
  cp -n "tests/fuzz/corpus/$reader"/* "$work"/ 2>/dev/null || true
  echo "fuzzing $reader for ${seconds}s"
  "build-fuzz/tests/fuzz/${reader}_fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -artifact_prefix="$crashes/" "$work"
done

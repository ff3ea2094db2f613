#!/usr/bin/env bash
# Builds the libFuzzer entry points (tests/fuzz/*_fuzz.cpp) with clang in
# build-fuzz/ and runs each for FUZZ_SECONDS (default 60) on a working copy
# of its seed corpus, FUZZ_PARALLEL (default 1) of them at a time; each
# run's output goes to build-fuzz/logs/<reader>.log. Crash inputs are left
# in build-fuzz/crashes/<reader>/; the script fails when an entry found one.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
parallel="${FUZZ_PARALLEL:-1}"
sanitizers="-fsanitize=fuzzer-no-link,address,undefined"
# -O1 and line tables only: a quicker build, and reports still name lines.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DZELT2_FUZZ=ON -DZELT2_BENCH=OFF >/dev/null

readers=()
for entry in tests/fuzz/*_fuzz.cpp; do readers+=("$(basename "$entry" _fuzz.cpp)"); done
cmake --build build-fuzz ${JOBS:+-j "$JOBS"} --target "${readers[@]/%/_fuzzer}"

# One reader's run; libFuzzer's status (0 when nothing was found) goes to
# logs/<reader>.status.
fuzz() {
  local reader="$1" work="build-fuzz/corpus/$1" crashes="build-fuzz/crashes/$1" status=0
  cp -n "tests/fuzz/corpus/$reader"/* "$work"/ 2>/dev/null || true
  "build-fuzz/tests/fuzz/${reader}_fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -artifact_prefix="$crashes/" "$work" >"build-fuzz/logs/$reader.log" 2>&1 || status=$?
  echo "$status" >"build-fuzz/logs/$reader.status"
}

for reader in "${readers[@]}"; do
  mkdir -p "build-fuzz/corpus/$reader" "build-fuzz/crashes/$reader" build-fuzz/logs
  echo 1 >"build-fuzz/logs/$reader.status"
  echo "fuzzing $reader for ${seconds}s"
  fuzz "$reader" &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
done
wait
failed=0
for reader in "${readers[@]}"; do
  status="$(cat "build-fuzz/logs/$reader.status")"
  runs="$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "build-fuzz/logs/$reader.log" | tail -1 || true)"
  if [ "$status" -eq 0 ]; then
    echo "$reader: ${runs:-no run count}, nothing found"
  else
    echo "$reader: FAILED (status $status), see build-fuzz/logs/$reader.log and build-fuzz/crashes/$reader/"
    failed=1
  fi
done
exit "$failed"

#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and runs each for a
# bounded time on a copy of its corpus. `bash scripts/fuzz.sh` runs 20 s each (what the test
# command runs); `bash scripts/fuzz.sh 3600` is the long run. New inputs that reach new code are
# left in build-fuzz/corpus-*/; copy the interesting ones into fuzz/corpus/ by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found; skipping the fuzz targets (apt-get install clang)" >&2
  exit 0
fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DRUNNER_FUZZ=ON -DRUNNER_TESTS=OFF -DRUNNER_BENCH=OFF -DRUNNER_APP=OFF -DRUNNER_WINDOW=OFF \
  >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_content fuzz_store
run() {
  local target=$1 seeds=$2; shift 2
  local work=build-fuzz/corpus-$target
  mkdir -p "$work"
  cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  echo "fuzz: $target for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 ./build-fuzz/fuzz/"$target" -max_total_time="$seconds" \
    -max_len=65536 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/"$target"- "$@" "$work" 2>&1 |
    grep -E "^(stat::|#[0-9]+[[:space:]]+DONE|==[0-9]+==ERROR|SUMMARY)" || true
  test "${PIPESTATUS[0]}" -eq 0
}
run fuzz_content fuzz/corpus/content -dict=fuzz/content.dict
run fuzz_store fuzz/corpus/store

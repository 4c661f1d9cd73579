#!/usr/bin/env bash
# Builds the benchmarks and runs the headless ones: the whole shipped levels with each bot, the
# crowd on a track, the engine's dispatch and the other engine benchmarks. Arguments go to every
# benchmark program (for example --benchmark_filter=Level). Results also land in build/bench/*.json.
# The window benchmark needs a display and is left to its own command (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
for program in build/bench/*_bench; do
  name=$(basename "$program")
  [ "$name" = window_bench ] && continue
  echo "== $name"
  "$program" --benchmark_out="build/bench/$name.json" --benchmark_out_format=json "$@"
done

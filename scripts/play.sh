#!/usr/bin/env bash
# Installs what is missing, builds the game and opens it in a window. Extra arguments go to the
# game (for example --headless to play without a window, or --bot greedy to watch the bot).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target runner
exec ./build/app/runner "$@"

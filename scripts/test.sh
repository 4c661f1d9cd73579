#!/usr/bin/env bash
# Installs what is missing, builds every test (plain and with sanitizers) and runs them.
# The plain build also holds the GPU and window tests; they run under a virtual X server with
# Mesa's software OpenGL, so no screen or graphics card is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
mkdir -p build/tests/artifacts
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir build --output-on-failure -j "$jobs"
echo "screenshots of the window tests: build/tests/artifacts/"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRUNNER_SANITIZE=ON \
  -DRUNNER_BENCH=OFF -DRUNNER_APP=OFF -DRUNNER_WINDOW=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE balance

# A short bounded fuzzing run of the content reader and the store reader (skipped without clang).
bash scripts/fuzz.sh 20

# The web build played in headless Chromium: the page and its libraries (cached between runs,
# see scripts/web.sh), then tests/web/web_test.js. Skipped where the web tool chain is missing.
if command -v emcc >/dev/null && command -v chromium >/dev/null && command -v npm >/dev/null; then
  bash scripts/web.sh --site
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  node tests/web/web_test.js
  echo "screenshots of the web test: build-web/test-artifacts/"
else
  echo "web test skipped: emscripten, chromium or npm is not installed (scripts/deps.sh installs them as root)"
fi

#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, run and test (the window and GPU
# tests run under Xvfb with Mesa's software OpenGL).
# As root it runs apt-get; otherwise it prints the one line to run and stops.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang-format
  clang libclang-rt-14-dev
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libfmt-dev libglm-dev
  libsdl2-dev libepoxy-dev libstb-dev
  xvfb xauth libgl1-mesa-dri
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # The web build and its browser test (scripts/web.sh, tests/web/).
  emscripten chromium dpkg-dev tcl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q </dev/null
  apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
else
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

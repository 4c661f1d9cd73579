#!/usr/bin/env bash
# Builds the game for the web: a folder of static files (build-web/site/) that any static web
# server can host, plus the headless runner compiled for node (build-web/app/web/runner_node.js).
#
#   bash scripts/web.sh            # libraries (once), then the site and the node runner
#   bash scripts/web.sh --site     # the site only (what the browser test needs)
#   bash scripts/web.sh --deps     # only install the tool chain and prebuild the libraries
#
# Everything comes from Debian 12: Emscripten, and SDL2, Bullet and SQLite built from Debian's
# source packages into a cache folder outside the clone (kept between clones, keyed by
# versions): ${XDG_CACHE_HOME:-~/.cache}/stickman-runner-web. Emscripten's own ports would
# download their sources, so none are used. Set RUNNER_WEB_JOBS to limit parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=${1:-all}
njobs=${RUNNER_WEB_JOBS:-$(nproc)}
[ "$njobs" -gt 8 ] && njobs=8
# Debian's Emscripten runs its tools with Debian's node modules.
export NODE_PATH=/usr/share/nodejs
export EMCC_CORES=$njobs

# --- tool chain --------------------------------------------------------------------------------
PACKAGES=(emscripten build-essential cmake dpkg-dev tcl nlohmann-json3-dev libfmt-dev libglm-dev
  libstb-dev gzip)
install_tools() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  command -v npm >/dev/null || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "Missing packages for the web build. Run:" >&2
      echo "  sudo apt-get install ${missing[*]}" >&2
      exit 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
  fi
}

# apt-get source needs a deb-src line; add one for the machine's own suite when none is there.
ensure_deb_src() {
  if grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # A deb-src line whose lists were never fetched finds no source package yet.
    if [ -z "$(apt-cache showsrc libsdl2 2>/dev/null)" ]; then
      if [ "$(id -u)" -ne 0 ]; then
        echo "apt-get source finds no libsdl2. Run:  sudo apt-get update" >&2
        exit 1
      fi
      DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
    fi
    return
  fi
  local suite
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt-get source needs a deb-src line. Run:" >&2
    echo "  echo 'deb-src http://deb.debian.org/debian $suite main' | sudo tee /etc/apt/sources.list.d/deb-src.list && sudo apt-get update" >&2
    exit 1
  fi
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$suite" "$suite" >/etc/apt/sources.list.d/stickman-runner-src.sources
  DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
}

src_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1; }

# --- libraries ---------------------------------------------------------------------------------
prebuild_libs() {
  local emver sdlver bulletver sqlitever
  emver=$(dpkg-query -W -f='${Version}' emscripten)
  sdlver=$(src_version libsdl2)
  bulletver=$(src_version bullet)
  sqlitever=$(src_version sqlite3)
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/stickman-runner-web/em${emver}-sdl${sdlver}-bullet${bulletver}-sqlite${sqlitever}"
  cache=${cache//[+~]/_}
  prefix=$cache/prefix
  [ -f "$prefix/done" ] && return
  echo "web: prebuilding SDL2 $sdlver, Bullet $bulletver, SQLite $sqlitever into $cache"
  rm -rf "$cache" && mkdir -p "$cache/src" "$prefix/lib" "$prefix/include"
  (cd "$cache/src" && apt-get source -q libsdl2 bullet sqlite3 >"$cache/source.log" 2>&1) \
    || { cat "$cache/source.log" >&2; exit 1; }
  build_sdl & build_bullet & build_sqlite & wait_all
  touch "$prefix/done"
}

wait_all() {
  local failed=0
  for p in $(jobs -p); do wait "$p" || failed=1; done
  [ $failed -eq 0 ] || { echo "web: a library failed to build (logs in $cache/*.log)" >&2; exit 1; }
}

build_sdl() {
  local src
  src=$(echo "$cache"/src/libsdl2-*/)
  emcmake cmake -S "$src" -B "$cache/build-sdl" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >"$cache/sdl.log" 2>&1
  cmake --build "$cache/build-sdl" -j "$njobs" >>"$cache/sdl.log" 2>&1
  cmake --install "$cache/build-sdl" >>"$cache/sdl.log" 2>&1
}

# Only the three libraries the game links; at -O2 (at -Os the solver is several times slower).
build_bullet() {
  local src
  src=$(echo "$cache"/src/bullet-*/)
  emcmake cmake -S "$src" -B "$cache/build-bullet" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON >"$cache/bullet.log" 2>&1
  cmake --build "$cache/build-bullet" -j "$njobs" \
    --target LinearMath BulletCollision BulletDynamics >>"$cache/bullet.log" 2>&1
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$cache/build-bullet" -name 'lib*.a' \
    \( -name 'libLinearMath.a' -o -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' \) \
    -exec cp {} "$prefix/lib/" \;
}

# The amalgamation is generated from the source tree with its own tool (tclsh), then compiled
# with the options a single-threaded browser page needs.
build_sqlite() {
  local src
  src=$(echo "$cache"/src/sqlite3-*/)
  mkdir -p "$cache/build-sqlite"
  (cd "$cache/build-sqlite" && "$src/configure" --disable-tcl >"$cache/sqlite.log" 2>&1 \
    && make sqlite3.c >>"$cache/sqlite.log" 2>&1)
  cp "$cache/build-sqlite/sqlite3.h" "$prefix/include/"
  emcc -O2 -c "$cache/build-sqlite/sqlite3.c" -o "$cache/build-sqlite/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    >>"$cache/sqlite.log" 2>&1
  emar rcs "$prefix/lib/libsqlite3.a" "$cache/build-sqlite/sqlite3.o"
}

# --- the game ----------------------------------------------------------------------------------
build_game() {
  local targets=(runner_site)
  [ "$mode" = --site ] || targets+=(runner_node)
  emcmake cmake -S "$root" -B "$root/build-web" -DCMAKE_BUILD_TYPE=Release \
    -DRUNNER_WEB_PREFIX="$prefix" -DRUNNER_TESTS=OFF -DRUNNER_BENCH=OFF >/dev/null
  cmake --build "$root/build-web" -j "$njobs" --target "${targets[@]}"
  echo "web: site in build-web/site/ (gzip sizes):"
  local total=0 n
  for f in "$root"/build-web/site/runner.{wasm,js,data}; do
    n=$(gzip -9 -c "$f" | wc -c)
    total=$((total + n))
    printf '  %-12s %8d bytes raw, %8d gzip\n' "$(basename "$f")" "$(stat -c %s "$f")" "$n"
  done
  printf '  %-12s %8s           %8d gzip\n' total "" "$total"
}

install_tools
ensure_deb_src
prebuild_libs
[ "$mode" = --deps ] && { echo "$prefix"; exit 0; }
build_game

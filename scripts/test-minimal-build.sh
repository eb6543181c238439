#!/usr/bin/env bash
# The library on a machine with only cmake, make, g++ and pkg-config: in a fresh
# Debian 12 minbase root (scripts/root.sh), the source tree configured with a
# plain `cmake -S src -B build` (Unix Makefiles, no preset), built, installed
# into a prefix, and the documentation's C example built against the installed
# library with find_package(tarnex) and with pkg-config, and run. Each step
# prints one line; a failing step prints the end of its log and stops.
# Usage: scripts/test-minimal-build.sh   (as root)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
jobs=${TARNEX_JOBS:-$(nproc)}

fail() {
  echo "test-minimal-build: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "the throwaway root needs root (chroot): run it as root or with sudo"
scripts/deps-roots.sh
work=$source_dir/build/minimal
root=$work/root
log=$work/log
rm -rf "$work"
mkdir -p "$work"

step() {
  echo "=== minimal build: $1"
}

# Runs the shell commands $2 in the root, the output to the log; on failure the log's end.
in_root() {
  local what=$1 script=$2
  echo "--- $what" >>"$log"
  if ! scripts/in-root.sh "$root" sh -euc "$script" >>"$log" 2>&1; then
    tail -n 30 "$log" >&2
    fail "$what failed (the whole log: $log; the root is left in $root until the next run)"
  fi
}

step "a fresh Debian 12 root with cmake make g++ pkg-config"
scripts/root.sh "$root" cmake make g++ pkg-config >>"$log" 2>&1 || { cat "$log" >&2; fail "could not make the root"; }

mkdir -p "$root/src"
if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  step "the source tree copied in (git ls-files)"
  git ls-files -z --cached --others --exclude-standard |
    tar -c --null --no-recursion --ignore-failed-read -T - -f - 2>/dev/null | tar -x -C "$root/src" ||
    fail "could not copy the source tree into $root/src"
else
  # A tree unpacked from an archive, or a machine without git: everything but the builds.
  step "the source tree copied in (all but build/)"
  tar -c --exclude=./build --exclude=./.git -f - . | tar -x -C "$root/src" ||
    fail "could not copy the source tree into $root/src"
fi
touch "$root/copied"

step "configure: cmake -S src -B build"
in_root "configure" "cmake -S /src -B /build"
# Every optional part is missing here: each whose packages are missing says so in one line (the
# parts that need them follow quietly), and the library is all that is built.
for part in "the tests" "the command-line tool" "the Calc extension"; do
  grep -q "^-- Skipping $part: " "$log" || fail "configuring did not say it skips $part (the log: $log)"
done
grep -q "^-- Building: the library$" "$log" || fail "configuring builds more than the library (the log: $log)"
if grep -q "CMake Warning" "$log"; then
  fail "configuring warned (the log: $log)"
fi

step "build: cmake --build build -j $jobs"
in_root "build" "cmake --build /build -j $jobs"

step "install: cmake --install build --prefix /opt/tarnex"
in_root "install" "cmake --install /build --prefix /opt/tarnex"
for f in include/tarnex.h lib/libtarnex.so lib/cmake/tarnex/tarnex-config.cmake lib/pkgconfig/tarnex.pc; do
  [ -e "$root/opt/tarnex/$f" ] || fail "the install has no $f"
done
changed=$(cd "$root" && find src -newer copied ! -type d | head -n 5)
[ -z "$changed" ] || fail "the build wrote into the source tree: $changed"

# The consumer: the example the development package carries, as a project of its own.
mkdir -p "$root/consumer"
cp examples/c/frequency.c "$root/consumer/"
cat >"$root/consumer/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(consumer C)
find_package(tarnex 1 REQUIRED)
add_executable(frequency frequency.c)
target_link_libraries(frequency PRIVATE tarnex::tarnex)
EOF

step "the C example with find_package(tarnex)"
in_root "find_package consumer" "
  cmake -S /consumer -B /consumer/build -DCMAKE_PREFIX_PATH=/opt/tarnex
  cmake --build /consumer/build
  /consumer/build/frequency >/consumer/cmake.out"
[ "$(cat "$root/consumer/cmake.out")" = "3 1 1" ] ||
  fail "the example built with find_package printed '$(cat "$root/consumer/cmake.out")', not '3 1 1'"
echo "3 1 1"

step "the C example with pkg-config"
in_root "pkg-config consumer" "
  export PKG_CONFIG_PATH=/opt/tarnex/lib/pkgconfig
  cc /consumer/frequency.c \$(pkg-config --cflags --libs tarnex) -o /consumer/frequency-pc
  LD_LIBRARY_PATH=\$(pkg-config --variable=libdir tarnex) /consumer/frequency-pc >/consumer/pc.out"
[ "$(cat "$root/consumer/pc.out")" = "3 1 1" ] ||
  fail "the example built with pkg-config printed '$(cat "$root/consumer/pc.out")', not '3 1 1'"
echo "3 1 1"

rm -rf "$work"
echo "=== minimal build: passed"

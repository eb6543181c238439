#!/usr/bin/env bash
# Makes the Debian packages and uses them as a user would: lintian on them; the
# build tree installed into a prefix with `cmake --install`, linked against
# with pkg-config and with find_package; then the four packages installed into
# this machine with dpkg -i, and outside the source tree the documentation's C example
# built both ways and run, the tool and its manual page, and the Python module
# under Debian's python3; last the packages purged, with nothing left behind.
# Whatever happens, the packages are purged again on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
packages=(libtarnex1 libtarnex-dev tarnex python3-tarnex)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

fail() {
  echo "test-packaging: $*" >&2
  exit 1
}

for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "installed"; then
    fail "$p is already installed; this test installs and removes the packages itself: first $sudo dpkg --purge ${packages[*]}"
  fi
done

echo "=== Debian packages"
scripts/debs.sh
debs=("$source_dir"/build/debs/*.deb)
[ ${#debs[@]} -eq ${#packages[@]} ] || fail "expected ${#packages[@]} packages in build/debs, found ${#debs[@]}"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarnex-packaging.XXXXXX")
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then
    $sudo dpkg --purge "${packages[@]}" >/dev/null || echo "test-packaging: could not purge ${packages[*]}" >&2
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

echo "=== lintian"
status=0
# lintian leaves its mldbm-* files in TMPDIR.
TMPDIR=$tmp lintian --fail-on error "${debs[@]}" >"$tmp/lintian" 2>&1 || status=$?
grep -v "^running with root privileges" "$tmp/lintian" || true
[ $status -eq 0 ] || fail "lintian found errors in the packages"

# The example the development package carries is the one the documentation shows.
example=$source_dir/examples/c/frequency.c
/usr/bin/python3 - "$example" "$source_dir"/README.md "$source_dir"/docs/*.md <<'EOF'
import pathlib, re, sys
example = pathlib.Path(sys.argv[1]).read_text()
blocks = [b for f in sys.argv[2:] if pathlib.Path(f).exists()
          for b in re.findall(r"^```c\n(.*?)^```$", pathlib.Path(f).read_text(), re.S | re.M)]
if example not in blocks:
    sys.exit(f"{sys.argv[1]} is not the C example of the documentation (README.md, docs/)")
EOF
expected="3 1 1"

# A project outside the source tree: one C file, linked by pkg-config and by CMake.
mkdir "$tmp/project"
cp "$example" "$tmp/project/"
cat >"$tmp/project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(frequency_example C)
find_package(tarnex 1 REQUIRED)
add_executable(frequency frequency.c)
target_link_libraries(frequency PRIVATE tarnex::tarnex)
EOF

# link_both_ways LABEL LIBDIR [CMAKE-PREFIX]: builds and runs the example, and checks it loads LIBDIR's library.
link_both_ways() {
  local label=$1 libdir=$2 out=$tmp/build-$1 program loaded
  mkdir -p "$out"
  echo "--- $label: cc frequency.c \$(pkg-config --cflags --libs tarnex)"
  (cd "$tmp/project" && cc -o "$out/by-pkg-config" frequency.c $(pkg-config --cflags --libs tarnex))
  echo "--- $label: find_package(tarnex)"
  cmake -S "$tmp/project" -B "$out/cmake-build" -G Ninja ${3:+-DCMAKE_PREFIX_PATH="$3"} >/dev/null
  cmake --build "$out/cmake-build" >/dev/null
  for program in "$out/by-pkg-config" "$out/cmake-build/frequency"; do
    [ "$(cd "$tmp" && "$program")" = "$expected" ] || fail "$label: $program printed '$("$program")', not '$expected'"
    loaded=$(ldd "$program" | awk '$1 == "libtarnex.so.1" {print $3}')
    [ -n "$loaded" ] && [ "$(realpath "$loaded")" = "$(realpath "$libdir/libtarnex.so.1")" ] ||
      fail "$label: $program loads '$loaded', not $libdir/libtarnex.so.1"
  done
  echo "$label: both print $expected"
}

echo "=== cmake --install into a prefix"
prefix=$tmp/prefix
cmake --install build/debs-build --prefix "$prefix" >/dev/null
prefix_libdir=$(dirname "$(find "$prefix" -name libtarnex.so.1)")
PKG_CONFIG_PATH=$prefix_libdir/pkgconfig LD_LIBRARY_PATH=$prefix_libdir link_both_ways prefix "$prefix_libdir" "$prefix"

echo "=== dpkg -i"
# Every path the packages hold, and which of them were there before, for the check after removal.
for deb in "${debs[@]}"; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$'
done | sort -u >"$tmp/paths"
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <"$tmp/paths" >"$tmp/before"
installed=1
$sudo dpkg -i "${debs[@]}"
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" | grep -qx "install ok installed" || fail "$p is not installed"
done

system_libdir=$(dirname "$(dpkg -L libtarnex1 | grep '/libtarnex.so.1$')")
link_both_ways installed "$system_libdir"

echo "=== the tool"
[ "$(command -v tarnex)" = /usr/bin/tarnex ] || fail "tarnex on PATH is '$(command -v tarnex)', not /usr/bin/tarnex"
printf '1\n2\n2\n3\n5\n' >"$tmp/data.csv"
printf '2\n4\n' >"$tmp/bins.csv"
counts=$(cd "$tmp" && tarnex frequency data.csv bins.csv | tr '\n' ' ')
[ "$counts" = "$expected " ] || fail "tarnex frequency printed '$counts', not '$expected'"
echo "tarnex frequency data.csv bins.csv: $counts"
# The pictures come from the plotting part, which the tool loads from where the package put it.
part=$(dpkg -L tarnex | grep '/libtarnex-plot\.so$') || fail "the tarnex package holds no plotting part"
(cd "$tmp" && tarnex frequency data.csv bins.csv --plot counts.svg >/dev/null) || fail "tarnex --plot failed"
grep -q "<svg" "$tmp/counts.svg" || fail "tarnex --plot wrote no SVG picture"
echo "tarnex frequency --plot counts.svg: drawn by $part"

echo "=== man tarnex"
# The page shows, line for line, what `tarnex --help` and every `tarnex COMMAND --help` print.
MANWIDTH=200 LC_ALL=C.UTF-8 man tarnex >"$tmp/man.txt" 2>"$tmp/man.err" || fail "man tarnex: $(cat "$tmp/man.err")"
[ ! -s "$tmp/man.err" ] || fail "man tarnex warned: $(cat "$tmp/man.err")"
grep -q "^NAME" "$tmp/man.txt" && grep -q "^ *tarnex - " "$tmp/man.txt" || fail "man tarnex has no NAME line"
commands=$(tarnex --help | sed -n '/^Subcommands:/,/^$/{/^  [a-z]/{s/^  *//;s/ .*//;p;};}')
[ -n "$commands" ] || fail "tarnex --help lists no commands"
sed 's/^ *//; s/ *$//' "$tmp/man.txt" >"$tmp/man.lines"
for c in "" $commands; do
  tarnex $c --help | sed 's/^ *//; s/ *$//' | grep -v '^$' | while IFS= read -r line; do
    grep -qxF -- "$line" "$tmp/man.lines" || fail "man tarnex lacks the line of 'tarnex $c --help': $line"
  done
done
echo "man tarnex: $(wc -l <"$tmp/man.txt") lines, holding the help of tarnex and of: $(echo $commands)"

echo "=== python3 -c 'import tarnex'"
(cd "$tmp" && env -u TARNEX_LIBRARY -u PYTHONPATH /usr/bin/python3 -B - "$system_libdir/libtarnex.so.1") <<'EOF'
import os, sys, tarnex
assert tarnex.__file__.startswith("/usr/lib/python3/dist-packages/tarnex/"), tarnex.__file__
counts = [float(c) for c in tarnex.frequency([1, 2, 2, 3, 5], [2, 4])]
assert counts == [3.0, 1.0, 1.0], counts
with open("/proc/self/maps") as maps:
    loaded = {line.split()[-1] for line in maps if "libtarnex" in line}
assert loaded == {os.path.realpath(sys.argv[1])}, loaded
print(f"tarnex.frequency: {counts}, from {tarnex.__file__} over {sys.argv[1]}")
EOF

echo "=== dpkg --purge"
# Byte-code written by an import (not a -B one) must go with the package too.
(cd "$tmp" && env -u PYTHONPATH -u PYTHONDONTWRITEBYTECODE /usr/bin/python3 -c "import tarnex")
$sudo dpkg --purge "${packages[@]}"
installed=0
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <"$tmp/paths" >"$tmp/after"
left=$(comm -13 "$tmp/before" "$tmp/after")
[ -z "$left" ] || fail "left behind after dpkg --purge: $left"
! /sbin/ldconfig -p | grep libtarnex >/dev/null || fail "the loader's cache still lists libtarnex"
echo "purged: none of the $(wc -l <"$tmp/paths") paths of the packages is left"

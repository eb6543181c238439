#!/usr/bin/env bash
# Makes the Debian packages and uses them as a user would, in a throwaway Debian 12
# minbase root (scripts/root.sh) that has nothing but C build tools, pkg-config and
# man: lintian on the packages (on this machine); in the root, the build tree
# installed into a prefix with `cmake --install` and the documentation's C example
# linked against it with pkg-config and with find_package; then the four packages
# installed with `apt-get install ./x.deb`, which fetches from Debian's archive only
# what they depend on, the example built both ways again, the tool, its pictures
# (PNG and SVG) and its manual page, and the Python module under Debian's python3;
# last the packages purged, with nothing left behind. This machine's own package
# database is the same afterwards; the root is removed on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
packages=(libtarnex1 libtarnex-dev tarnex python3-tarnex)
# What the root has before the packages come: the consumers' tools, nothing of ours.
root_packages=(cmake gcc libc6-dev make man-db pkg-config)

fail() {
  echo "test-packaging: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "the test installs the packages into a chroot, which needs root: run it as root or with sudo"

echo "=== Debian packages"
scripts/debs.sh
debs=("$source_dir"/build/debs/*.deb)
[ ${#debs[@]} -eq ${#packages[@]} ] || fail "expected ${#packages[@]} packages in build/debs, found ${#debs[@]}"
# From here on nothing may be installed into or removed from this machine.
machine_packages() { dpkg-query -W -f='${Package}:${Architecture} ${Version} ${db:Status-Abbrev}\n' | sort; }
machine_before=$(machine_packages)

work=$source_dir/build/packaging-test
root=$work/root
# Refuses to remove a root that still has something mounted in it (the machine's /dev).
remove_root() {
  local mounts
  mounts=$(findmnt -rn -o TARGET | grep -F "$root/" || true)
  [ -z "$mounts" ] || umount -R $mounts 2>/dev/null || true
  mounts=$(findmnt -rn -o TARGET | grep -F "$root/" || true)
  [ -z "$mounts" ] || fail "still mounted in $root, left in place: $mounts"
  rm -rf --one-file-system "$work"
}
trap remove_root EXIT
remove_root
mkdir -p "$work"

echo "=== lintian"
status=0
# Its temporary files (it leaves some) go with the work folder.
mkdir "$work/lintian-tmp"
TMPDIR=$work/lintian-tmp lintian --fail-on error "${debs[@]}" >"$work/lintian" 2>&1 || status=$?
grep -v "^running with root privileges" "$work/lintian" || true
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

echo "=== a fresh Debian 12 root"
scripts/root.sh "$root" "${root_packages[@]}"
test_dir=$root/tmp/test   # /tmp/test inside
mkdir -p "$test_dir/debs" "$test_dir/project" "$test_dir/pictures"
cp "${debs[@]}" "$test_dir/debs/"
cp "$example" "$test_dir/project/"
cat >"$test_dir/project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(frequency_example C)
find_package(tarnex 1 REQUIRED)
add_executable(frequency frequency.c)
target_link_libraries(frequency PRIVATE tarnex::tarnex)
EOF
printf '1\n2\n2\n3\n5\n' >"$test_dir/data.csv"
printf '2\n4\n' >"$test_dir/bins.csv"
# Every path the packages hold, for the check after removal.
for deb in "${debs[@]}"; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$'
done | sort -u >"$test_dir/paths"
# The build tree installed into /opt/tarnex of the root, as `cmake --install --prefix /opt/tarnex` would there.
DESTDIR=$root cmake --install build/debs-build --prefix /opt/tarnex >/dev/null

cat >"$test_dir/check.sh" <<'EOF'
set -euo pipefail
cd /tmp/test
packages=(libtarnex1 libtarnex-dev tarnex python3-tarnex)
expected="3 1 1"
fail() {
  echo "test-packaging (in the root): $*" >&2
  exit 1
}

# link_both_ways LABEL LIBDIR [CMAKE-PREFIX]: builds and runs the example, and checks it loads LIBDIR's library.
link_both_ways() {
  local label=$1 libdir=$2 out=/tmp/test/build-$1 program loaded
  mkdir -p "$out"
  echo "--- $label: cc frequency.c \$(pkg-config --cflags --libs tarnex)"
  (cd project && cc -o "$out/by-pkg-config" frequency.c $(pkg-config --cflags --libs tarnex))
  echo "--- $label: find_package(tarnex)"
  cmake -S project -B "$out/cmake-build" ${3:+-DCMAKE_PREFIX_PATH="$3"} >/dev/null
  cmake --build "$out/cmake-build" >/dev/null
  for program in "$out/by-pkg-config" "$out/cmake-build/frequency"; do
    [ "$("$program")" = "$expected" ] || fail "$label: $program printed '$("$program")', not '$expected'"
    loaded=$(ldd "$program" | awk '$1 == "libtarnex.so.1" {print $3}')
    [ -n "$loaded" ] && [ "$(realpath "$loaded")" = "$(realpath "$libdir/libtarnex.so.1")" ] ||
      fail "$label: $program loads '$loaded', not $libdir/libtarnex.so.1"
  done
  echo "$label: both print $expected"
}

echo "=== cmake --install into a prefix"
prefix_libdir=$(dirname "$(find /opt/tarnex -name libtarnex.so.1)")
PKG_CONFIG_PATH=$prefix_libdir/pkgconfig LD_LIBRARY_PATH=$prefix_libdir link_both_ways prefix "$prefix_libdir" /opt/tarnex
rm -rf /opt/tarnex

echo "=== apt-get install ./*.deb"
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <paths >paths-before
export DEBIAN_FRONTEND=noninteractive
# No recommends: what the packages depend on must be enough.
if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends ./debs/*.deb; } </dev/null >apt.log 2>&1; then
  tail -n 20 apt.log >&2
  fail "apt-get could not install the packages"
fi
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" | grep -qx "install ok installed" || fail "$p is not installed"
done
echo "installed, with what they pulled in: $(grep -c '^Setting up' apt.log) packages set up"

system_libdir=$(dirname "$(dpkg -L libtarnex1 | grep '/libtarnex.so.1$')")
link_both_ways installed "$system_libdir"

echo "=== the tool"
[ "$(command -v tarnex)" = /usr/bin/tarnex ] || fail "tarnex on PATH is '$(command -v tarnex)', not /usr/bin/tarnex"
counts=$(tarnex frequency data.csv bins.csv | tr '\n' ' ')
[ "$counts" = "$expected " ] || fail "tarnex frequency printed '$counts', not '$expected'"
echo "tarnex frequency data.csv bins.csv: $counts"
# The pictures come from the plotting part, which the tool loads from where the package put it;
# the output stays the CSV alone, and nothing is asked on the terminal.
part=$(dpkg -L tarnex | grep '/libtarnex-plot\.so$') || fail "the tarnex package holds no plotting part"
for picture in counts.png counts.svg; do
  status=0
  tarnex frequency data.csv bins.csv --plot "pictures/$picture" </dev/null >plot.out 2>plot.err || status=$?
  [ $status -eq 0 ] || fail "tarnex --plot $picture failed (exit $status): $(head -c 500 plot.err)"
  [ "$(tr '\n' ' ' <plot.out)" = "$expected " ] || fail "tarnex --plot $picture printed more than the counts: $(head -c 500 plot.out)"
  [ ! -s plot.err ] || fail "tarnex --plot $picture wrote to standard error: $(head -c 500 plot.err)"
done
echo "tarnex frequency --plot counts.png, --plot counts.svg: drawn by $part"

echo "=== man tarnex"
# The page shows, line for line, what `tarnex --help` and every `tarnex COMMAND --help` print.
MANWIDTH=200 man tarnex >man.txt 2>man.err || fail "man tarnex: $(cat man.err)"
[ ! -s man.err ] || fail "man tarnex warned: $(cat man.err)"
grep -q "^NAME" man.txt && grep -q "^ *tarnex - " man.txt || fail "man tarnex has no NAME line"
commands=$(tarnex --help | sed -n '/^Subcommands:/,/^$/{/^  [a-z]/{s/^  *//;s/ .*//;p;};}')
[ -n "$commands" ] || fail "tarnex --help lists no commands"
sed 's/^ *//; s/ *$//' man.txt >man.lines
for c in "" $commands; do
  tarnex $c --help | sed 's/^ *//; s/ *$//' | grep -v '^$' | while IFS= read -r line; do
    grep -qxF -- "$line" man.lines || fail "man tarnex lacks the line of 'tarnex $c --help': $line"
  done
done
echo "man tarnex: $(wc -l <man.txt) lines, holding the help of tarnex and of: $(echo $commands)"

echo "=== python3 -c 'import tarnex'"
/usr/bin/python3 -B - "$system_libdir/libtarnex.so.1" <<'PY'
import os, sys, tarnex
assert tarnex.__file__.startswith("/usr/lib/python3/dist-packages/tarnex/"), tarnex.__file__
counts = [float(c) for c in tarnex.frequency([1, 2, 2, 3, 5], [2, 4])]
assert counts == [3.0, 1.0, 1.0], counts
with open("/proc/self/maps") as maps:
    loaded = {line.split()[-1] for line in maps if "libtarnex" in line}
assert loaded == {os.path.realpath(sys.argv[1])}, loaded
print(f"tarnex.frequency: {counts}, from {tarnex.__file__} over {sys.argv[1]}")
PY

echo "=== dpkg --purge"
# Byte-code written by an import (not a -B one) must go with the package too.
/usr/bin/python3 -c "import tarnex"
dpkg --purge "${packages[@]}" >/dev/null
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <paths >paths-after
# A folder the packages share with what they pulled in (/usr/lib/python3) stays with its owner.
left=$(comm -13 paths-before paths-after | while read -r path; do
  dpkg -S "$path" >/dev/null 2>&1 || echo "$path"
done)
[ -z "$left" ] || fail "left behind after dpkg --purge: $left"
! /sbin/ldconfig -p | grep libtarnex >/dev/null || fail "the loader's cache still lists libtarnex"
echo "purged: none of the $(wc -l <paths) paths of the packages is left"
EOF
scripts/in-root.sh "$root" /bin/bash /tmp/test/check.sh

echo "=== the pictures"
# Read here, where Python is sure to be: the PNG decoded chunk by chunk, the SVG parsed.
/usr/bin/python3 - "$test_dir/pictures/counts.png" "$test_dir/pictures/counts.svg" <<'EOF'
import struct, sys, zlib
import xml.etree.ElementTree as ET

png_path, svg_path = sys.argv[1:]
data = open(png_path, "rb").read()
if not data.startswith(b"\x89PNG\r\n\x1a\n"):
    sys.exit(f"{png_path} is no PNG: it starts {data[:16]!r}")
at, chunks, idat = 8, [], b""
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    crc, = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
    if zlib.crc32(kind + body) != crc:
        sys.exit(f"{png_path}: chunk {kind!r} at byte {at} has a wrong CRC")
    chunks.append(kind)
    if kind == b"IHDR":
        width, height, depth, colour, _, _, interlaced = struct.unpack(">IIBBBBB", body)
    elif kind == b"IDAT":
        idat += body
    at += 12 + length
if chunks[0] != b"IHDR" or chunks[-1] != b"IEND" or b"IDAT" not in chunks:
    sys.exit(f"{png_path}: chunks {chunks} are not IHDR ... IDAT ... IEND")
channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
row = 1 + (width * channels * depth + 7) // 8
pixels = zlib.decompress(idat)
if not interlaced and len(pixels) != height * row:
    sys.exit(f"{png_path}: {len(pixels)} bytes of pixels, not the {height * row} of {width} x {height}")
svg = ET.parse(svg_path).getroot()
if svg.tag != "{http://www.w3.org/2000/svg}svg" or len(svg) == 0:
    sys.exit(f"{svg_path}: the document is <{svg.tag}>, not a drawing in <svg>")
print(f"counts.png: {width} x {height}, {depth}-bit, decoded; counts.svg: well-formed, <svg> of {len(list(svg.iter()))} elements")
EOF

[ "$(machine_packages)" = "$machine_before" ] ||
  fail "this machine's packages changed: $(diff <(echo "$machine_before") <(machine_packages) | head -n 20)"
echo "this machine's packages: $(echo "$machine_before" | wc -l), the same as before"

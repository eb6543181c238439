#!/usr/bin/env bash
# Makes the four Debian packages in build/debs/: libtarnex1, libtarnex-dev,
# tarnex and python3-tarnex (install them with `dpkg -i build/debs/*.deb`).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps-packaging.sh   # the common packages and the packaging tools
build=build/debs-build
# Debian's hardening: read-only relocations bound at load, checked string and
# memory functions. The code generation stays the Release build's.
export DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow
ldflags=$(dpkg-buildflags --get LDFLAGS)
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DTARNEX_DEBIAN_LAYOUT=ON -DTARNEX_BUILD_TESTS=OFF -DTARNEX_BUILD_CLI=ON -DTARNEX_BUILD_PLOT=ON -DTARNEX_WERROR=ON \
      -DCMAKE_C_FLAGS="$cppflags" -DCMAKE_CXX_FLAGS="$cppflags" \
      -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
jobs=$(nproc); [ "$jobs" -le 4 ] || jobs=4
cmake --build "$build" -j "$jobs"
rm -rf "$build/packages" build/debs
(cd "$build" && cpack -G DEB >/dev/null)
mkdir -p build/debs
mv "$build"/packages/*.deb build/debs/
ls build/debs/*.deb

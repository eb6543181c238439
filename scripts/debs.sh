#!/usr/bin/env bash
# Makes the four Debian packages in build/debs/: libtarnex1, libtarnex-dev,
# tarnex and python3-tarnex (install them with `dpkg -i build/debs/*.deb`).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/deps-packaging.sh
build=build/debs-build
# Debian's hardening flags for the linker; the compiler flags stay the Release build's.
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DTARNEX_DEBIAN_LAYOUT=ON -DTARNEX_BUILD_TESTS=OFF -DTARNEX_WERROR=ON \
      -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -rf "$build/packages" build/debs
(cd "$build" && cpack -G DEB >/dev/null)
mkdir -p build/debs
mv "$build"/packages/*.deb build/debs/
ls build/debs/*.deb

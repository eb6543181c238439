#!/usr/bin/env bash
# Builds and runs every test: the fuzz targets for a bounded time, the many-tasks
# suite under ThreadSanitizer, the optimised build (warnings as errors, benchmarks
# compiled) and the address + undefined-behaviour sanitizer build, then the
# Python module's tests against the optimised build's library and tool, then
# TARNEX.DLL for 64-bit and 32-bit Windows, tested under Wine.
# TARNEX_SKIP_WINDOWS=1 leaves the Windows builds out (and installs neither
# mingw-w64 nor Wine).
set -euo pipefail
cd "$(dirname "$0")/.."

windows=()
scripts/deps.sh
if [ "${TARNEX_SKIP_WINDOWS:-0}" != 1 ]; then
  scripts/deps-windows.sh
  windows=(windows-x86_64 windows-i686)
fi
jobs=$(nproc)

build_and_test() {
  echo "=== $1 build"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  echo "=== $1 tests"
  ctest --preset "$1" -j "$jobs"
}

# The hardening runs first, so that the full suites close the output: every
# fuzz target for a bounded time, then the many-tasks suite under ThreadSanitizer.
fuzz/run.sh --seconds "${TARNEX_FUZZ_SECONDS:-30}"
echo "=== tsan build"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
echo "=== tsan tests"
ctest --preset tsan

for preset in ci asan; do
  build_and_test "$preset"
done

scripts/test-python.sh ci   # the module's wheel installed into a virtual environment, tested there
/usr/bin/python3 -m pytest -q -p no:cacheprovider tests/docs   # every link of README.md and docs/ resolves
scripts/test-calc.sh ci

scripts/test-packaging.sh   # the .debs: lintian, dpkg -i, used outside the tree, purged
scripts/test-golden.sh   # the golden table on every compiler, optimisation level and aarch64

for preset in "${windows[@]}"; do
  build_and_test "$preset"
done
scripts/test-web.sh
scripts/test-makefiles.sh   # a plain configure with Unix Makefiles and no preset, built and tested

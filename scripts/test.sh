#!/usr/bin/env bash
# Builds and runs every test: the fuzz targets for a bounded time, the many-tasks
# suite under ThreadSanitizer, the optimised build (warnings as errors, benchmarks
# compiled) and the address + undefined-behaviour sanitizer build, then the
# Python module's tests against the optimised build's library and tool.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
jobs=$(nproc)

# The hardening runs first, so that the full suites close the output: every
# fuzz target for a bounded time, then the many-tasks suite under ThreadSanitizer.
fuzz/run.sh --seconds "${TARNEX_FUZZ_SECONDS:-30}"
echo "=== tsan build"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
echo "=== tsan tests"
ctest --preset tsan

for preset in ci asan; do
  echo "=== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

echo "=== python tests (ci build)"
# Debian's interpreter, which has python3-numpy and python3-pytest.
TARNEX_LIBRARY="$PWD/build/ci/libtarnex.so" TARNEX_TOOL="$PWD/build/ci/cli/tarnex" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests

#!/usr/bin/env bash
# Builds and runs every test: the optimised build (warnings as errors, benchmarks
# compiled) and the address + undefined-behaviour sanitizer build, then the
# Python module's tests against the optimised build's library and tool.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
jobs=$(nproc)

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

#!/usr/bin/env bash
# The Calc extension's tests: builds tarnex.oxt in the ci build and runs the suite
# in calc/tests, which installs it into a throwaway Calc and drives it headless.
# Usage: scripts/test-calc.sh [PRESET] (ci by default; the preset must be configured).
# pytest's temporary folders go to build/pytest-calc, where each run replaces the last.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-ci}
scripts/deps-calc.sh
cmake --preset "$preset" -DTARNEX_BUILD_CALC=ON >/dev/null
cmake --build --preset "$preset" --target tarnex_oxt
echo "=== calc tests ($preset build)"
TARNEX_OXT="$PWD/build/$preset/calc/tarnex.oxt" TARNEX_LIBRARY="$PWD/build/$preset/libtarnex.so" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider --basetemp=build/pytest-calc calc/tests

#!/usr/bin/env bash
# Builds tarnex.oxt, installs it into a throwaway Calc profile and recalculates the
# example workbook examples/calc/tarnex.fods, printing every formula's results.
# Any arguments go to calc/recalc.py (--save COPY.ods keeps the recalculated workbook).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/own-tmpdir.sh

scripts/deps-calc.sh
# Said outright: a build folder configured before the office SDK was installed has the extension off.
cmake --preset release -DTARNEX_BUILD_CALC=ON >/dev/null
cmake --build --preset release --target tarnex_oxt
/usr/bin/python3 calc/recalc.py build/release/calc/tarnex.oxt examples/calc/tarnex.fods "$@"

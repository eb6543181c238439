#!/usr/bin/env bash
# Runs a build's tests on processors this machine may not be: every program of
# the build under qemu-x86_64, once as a Haswell (AVX2, no AVX-512) and once as a
# Nehalem (no AVX). Every pinned path such a processor cannot run must be skipped,
# saying which instruction set it lacks; one that ran would stop its program.
# Usage: scripts/test-processors.sh [PRESET]   (ci by default; built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-ci}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
scripts/deps.sh qemu-user
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs" >/dev/null
status=0
for processor in Haswell:AVX-512F Nehalem:AVX; do
  echo "=== the $preset build's tests on an emulated ${processor%%:*} (no ${processor#*:})"
  /usr/bin/python3 tests/processors/run_emulated.py "build/$preset" "${processor%%:*}" "${processor#*:}" "$jobs" ||
    status=1
done
exit $status

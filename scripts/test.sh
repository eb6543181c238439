#!/usr/bin/env bash
# Builds and runs every test: the optimised build (warnings as errors, benchmarks
# compiled) and the address + undefined-behaviour sanitizer build.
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

#!/usr/bin/env bash
# Installs what scripts/coverage.sh needs beyond the build's packages, when missing:
# llvm-14 for llvm-profdata-14 and llvm-cov-14 (clang comes with scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/deps.sh llvm-14

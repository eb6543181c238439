#!/usr/bin/env bash
# Installs what scripts/test-golden.sh needs, when any is missing: clang (in
# scripts/deps.sh already), and the aarch64 cross-compiler with its run-time
# libraries and qemu-user to run what it builds.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/deps.sh g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user

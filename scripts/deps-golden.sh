#!/usr/bin/env bash
# Installs what the golden test's extra targets need, when any is missing: the
# aarch64 cross-compiler with its run-time libraries and qemu-user to run it,
# clang (in scripts/deps.sh already) and lld for the 32-bit Windows caller that
# clang builds.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/deps.sh g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user lld-14

#!/usr/bin/env bash
# The long-lived host, for a bounded time: threads created and ended without
# pause, 64 alive at most, every export called and checked (tests/hardening/soak.cpp).
# ctest runs a 5-second form; this runs it for longer, on the optimised build.
#
# Usage: scripts/soak.sh [MINUTES [REPORT_EVERY_SECONDS]]   (default 5 and 15)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-5}"
every="${2:-15}"
cmake --preset ci >/dev/null
cmake --build --preset ci -j 4 --target tarnex_soak
build/ci/tests/hardening/tarnex_soak "$(( minutes * 60 ))" "$every"

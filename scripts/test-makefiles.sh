#!/usr/bin/env bash
# The build as a developer first types it: a plain configure with Unix Makefiles
# and no preset (every part the machine has the packages for), built and tested
# with ctest, and the source tree left as it was: nothing written outside the
# build folder.
# Usage: scripts/test-makefiles.sh
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TARNEX_JOBS:-$(nproc)}
dir=build/makefiles

fail() {
  echo "test-makefiles: $*" >&2
  exit 1
}

# What git sees of the tree, ignored files included, outside build/; without git
# (a tree copied in) every file's name, size and time.
tree_state() {
  if command -v git >/dev/null && git rev-parse --git-dir >/dev/null 2>&1; then
    git status --porcelain --ignored --untracked-files=all | grep -v ' build/' || true
  else
    find . -path ./build -prune -o -type f -printf '%P %s %T@\n' | sort
  fi
}

before=$(tree_state)
echo "=== makefiles build"
cmake -S . -B "$dir" -G "Unix Makefiles" >/dev/null
cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1 || { tail -n 40 "$dir/build.log" >&2; fail "the build failed"; }
echo "=== makefiles tests"
ctest --test-dir "$dir" -j "$jobs" --output-on-failure
after=$(tree_state)
[ "$before" = "$after" ] || fail "the build or its tests wrote into the source tree:
$(diff <(echo "$before") <(echo "$after") | grep '^>')"

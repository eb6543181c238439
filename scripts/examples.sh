#!/usr/bin/env bash
# Builds the tarnex tool and runs every function on the shipped examples.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tarnex_cli
tool=build/release/cli/tarnex

run() {
  echo "\$ tarnex $*"
  "$tool" "$@"
  echo
}

# Each example folder's run.sh says which commands to show.
for f in examples/*/run.sh; do
  . "$f"
done

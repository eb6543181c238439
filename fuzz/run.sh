#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz) and runs each one for a bounded time,
# several at once, starting from the seeds in fuzz/corpus/<target>.
#
# Usage: fuzz/run.sh [--seconds N | --minutes N] [--jobs J] [TARGET...]
#   default: 30 seconds each, as many at once as there are cores (at most 8),
#   every target the build lists in build/fuzz/fuzz/targets.txt (one per
#   export of the manifest, and csv: the tool's reader and command line).
# What a run finds is kept under build/fuzz/: corpus/<target> (new inputs),
# artifacts/ (an input that failed, to reproduce with build/fuzz/fuzz/fuzz_<target> FILE),
# logs/<target>.log. Exits 1 when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
. fuzz/parallel.sh

seconds=30
jobs=$(nproc)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --minutes) seconds=$(( $2 * 60 )); shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    -*) echo "fuzz/run.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
[ ${#targets[@]} -gt 0 ] || mapfile -t targets <build/fuzz/fuzz/targets.txt
[ "$jobs" -le ${#targets[@]} ] || jobs=${#targets[@]}

out=build/fuzz
mkdir -p "$out/artifacts" "$out/logs"
runOne() {
  local t="$1" rc=0 seeds=()
  mkdir -p "$out/corpus/$t"
  # A new target has no seeds until a campaign keeps some.
  [ -d "fuzz/corpus/$t" ] && seeds=("fuzz/corpus/$t")
  # The first folder collects what the run finds; the seeds are only read.
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$t-" "$out/corpus/$t" "${seeds[@]}" >"$out/logs/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$out/logs/$t.status"
}

echo "=== fuzzing ${#targets[@]} targets for $seconds s each, $jobs at once"
for t in "${targets[@]}"; do
  [ -x "$out/fuzz/fuzz_$t" ] || { echo "fuzz/run.sh: no target $t" >&2; exit 2; }
  rm -f "$out/logs/$t.status"
done
runEach runOne "${targets[@]}"

failed=0
total=0
for t in "${targets[@]}"; do
  log="$out/logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  corpus=$(find "$out/corpus/$t" -type f | wc -l)
  if [ "$(cat "$out/logs/$t.status" 2>/dev/null)" = 0 ]; then
    total=$((total + ${runs:-0}))
    printf '%-14s %9s executions, corpus %s inputs\n' "$t" "${runs:-?}" "$corpus"
  else
    failed=$((failed + 1))
    printf '%-14s FAILED (log: %s)\n' "$t" "$log"
    grep -E "fuzz check failed|ERROR: |runtime error|SUMMARY|Test unit written" "$log" | head -8 | sed 's/^/    /'
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: $failed of ${#targets[@]} targets failed"
  exit 1
fi
echo "fuzz: every target ran clean, $total executions in all"

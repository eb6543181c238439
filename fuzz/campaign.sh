#!/usr/bin/env bash
# A long fuzzing campaign: each target runs until it has made its number of
# executions (10 million; DIAGONALIZE, slow by nature, 1 million), at low
# priority and a few at once, resuming from the corpus a previous run kept
# under build/campaign/corpus/<target>. At the end each grown corpus is
# minimized (-merge=1) into fuzz/corpus/<target>, where CI's runs start.
#
# Usage: fuzz/campaign.sh [--jobs J] [--workers W] [--runs N] [--hours H] [--no-merge] [TARGET...]
#   default: 6 targets at once, one process each, every target of fuzz/run.sh,
#   each run at most 8 hours (a later campaign goes on where it stopped).
#   --workers W shares a target's remaining executions among W processes on one corpus.
# Logs: build/campaign/logs/<target>.<n>.log, one a run; the executions of
# every run a target so far add up in build/campaign/logs/<target>.total.
set -euo pipefail
cd "$(dirname "$0")/.."
. fuzz/parallel.sh

jobs=6
workers=1
runs=
seconds=28800
merge=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --workers) workers="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --hours) seconds=$(( $2 * 3600 )); shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --no-merge) merge=0; shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    -*) echo "fuzz/campaign.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

cmake --preset fuzz >/dev/null
nice -n 19 cmake --build --preset fuzz -j 4
[ ${#targets[@]} -gt 0 ] || mapfile -t targets <build/fuzz/fuzz/targets.txt

out=build/campaign
mkdir -p "$out/bin" "$out/logs" "$out/artifacts"
# Copies, so that a rebuild during the campaign does not change what runs.
for t in "${targets[@]}"; do cp "build/fuzz/fuzz/fuzz_$t" "$out/bin/"; done

goal() {
  if [ -n "$runs" ]; then echo "$runs"; elif [ "$1" = diagonalize ]; then echo 1000000; else echo 10000000; fi
}

runOne() {
  local t="$1" done=0 n want w made=0 got seeds=()
  [ -f "$out/logs/$t.total" ] && done=$(cat "$out/logs/$t.total")
  want=$(( $(goal "$t") - done ))
  [ "$want" -gt 0 ] || return 0
  n=$(ls "$out/logs" | grep -c "^$t\.[0-9]*\.log$" || true)
  mkdir -p "$out/corpus/$t"
  # A new target has no seeds until its first merge.
  [ -d "fuzz/corpus/$t" ] && seeds=("fuzz/corpus/$t")
  for ((w = 0; w < workers; w++)); do
    nice -n 19 "$out/bin/fuzz_$t" -runs=$(( (want + workers - 1) / workers )) -max_total_time="$seconds" -timeout=30 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/artifacts/$t-" "$out/corpus/$t" "${seeds[@]}" \
      >"$out/logs/$t.$((n + w)).log" 2>&1 &
  done
  wait || true
  for ((w = 0; w < workers; w++)); do
    got=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$t.$((n + w)).log" | tail -1)
    made=$(( made + ${got:-0} ))
  done
  echo $(( done + made )) >"$out/logs/$t.total"
  echo "$t: $made executions this run, $(cat "$out/logs/$t.total") in all"
}

runEach runOne "${targets[@]}"

if ls "$out/artifacts" | grep -q .; then
  echo "campaign: failing inputs in $out/artifacts:" >&2
  ls "$out/artifacts" >&2
fi
if [ "$merge" = 1 ]; then
  for t in "${targets[@]}"; do
    # Merged over the seeds, so that only inputs reaching further are added to them.
    rm -rf "$out/merged/$t"
    mkdir -p "$out/merged" "fuzz/corpus/$t"
    cp -r "fuzz/corpus/$t" "$out/merged/$t"
    nice -n 19 "$out/bin/fuzz_$t" -merge=1 -timeout=30 -rss_limit_mb=2048 "$out/merged/$t" \
      "$out/corpus/$t" >"$out/logs/$t.merge.log" 2>&1
    for f in "$out/merged/$t"/*; do
      [ -e "fuzz/corpus/$t/$(basename "$f")" ] || cp "$f" "fuzz/corpus/$t/"
    done
    echo "$t: $(ls "fuzz/corpus/$t" | wc -l) inputs kept, $(du -sh "fuzz/corpus/$t" | cut -f1)"
  done
fi

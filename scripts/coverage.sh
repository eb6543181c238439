#!/usr/bin/env bash
# Source coverage of src/ from the unit tests plus the fuzz corpus: clang's
# -fprofile-instr-generate -fcoverage-mapping, every ctest suite run, every fuzz
# target replayed once on its kept corpus (fuzz/corpus/<target>, and the grown
# corpus of a campaign or a fuzz/run.sh run when one is there), then llvm-cov's report.
#
# Usage: scripts/coverage.sh [--show]   (--show also lists every line no region reaches)
# The report: build/coverage/report.txt; every function with a region never run, its
# regions marked: build/coverage/unreached-full.txt; the lines never run: build/coverage/unreached.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps-coverage.sh

out=build/coverage
profiles="$PWD/$out/profiles"
llvm_cov=$(command -v llvm-cov-14 || command -v llvm-cov)
llvm_profdata=$(command -v llvm-profdata-14 || command -v llvm-profdata)
flags="-fprofile-instr-generate -fcoverage-mapping"

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
  -DTARNEX_BUILD_FUZZ=ON -DTARNEX_FUZZ_REPLAY=ON -DTARNEX_BUILD_BENCH=OFF -DTARNEX_BUILD_PYTHON_TESTS=OFF -DTARNEX_BUILD_WEB=OFF >/dev/null
# Test discovery runs the test programs too: what it writes is not kept.
LLVM_PROFILE_FILE=/dev/null cmake --build "$out" -j 4

rm -rf "$profiles"
mkdir -p "$profiles"
export LLVM_PROFILE_FILE="$profiles/%p-%m.profraw"
echo "=== unit tests"
# Coverage is measured whatever the outcome; the suites' own runs are the other builds'.
ctest --test-dir "$out" -j 4 2>&1 | grep -E "tests passed|^\s+[0-9]+ - " || true
echo "=== fuzz corpus"
mapfile -t targets <"$out/fuzz/targets.txt"
for t in "${targets[@]}"; do
  dirs=()
  for grown in "fuzz/corpus/$t" "build/campaign/corpus/$t" "build/fuzz/corpus/$t"; do
    [ -d "$grown" ] && dirs+=("$grown")
  done
  "$out/fuzz/fuzz_$t" "${dirs[@]}" 2>/dev/null | sed 's|^.*/||'
done
unset LLVM_PROFILE_FILE

# A tool run under a file-size limit (the hardening tests' `ulimit -f`) leaves a
# cut profile; those few are skipped, any other failure still stops the report.
"$llvm_profdata" merge -sparse -failure-mode=all "$profiles"/*.profraw -o "$out/merged.profdata"
objects=()
while IFS= read -r binary; do objects+=(-object "$binary"); done < <(
  find "$out" -type f -executable \( -name '*_tests' -o -name 'fuzz_*' -o -name tarnex_soak -o -name tarnex \) | sort)
"$llvm_cov" report "${objects[@]:1}" -instr-profile "$out/merged.profdata" "$PWD/src" | tee "$out/report.txt"
# llvm-cov's "N functions have mismatched data": each a copy of an inline function
# (from a header) that a translation unit includes but never calls, mapped with no
# counters (hash 0); the copies that run are counted, so no figure changes. A
# mismatch of any other hash would mean counts lost: that stops the report.
lost=$("$llvm_cov" report -dump "${objects[@]:1}" -instr-profile "$out/merged.profdata" "$PWD/src" 2>&1 >/dev/null |
  grep 'hash-mismatch' | grep -v 'with hash = 0x0$' || true)
if [ -n "$lost" ]; then
  echo "counts that match no function of the build:" >&2
  echo "$lost" >&2
  exit 1
fi
echo "(the mismatched functions are unused inline copies with no counters: see docs/reliability.md)"
"$llvm_cov" show "${objects[@]:1}" -instr-profile "$out/merged.profdata" -show-line-counts-or-regions \
  -region-coverage-lt=100 "$PWD/src" | c++filt >"$out/unreached-full.txt"
# Every line never run: its function (and file, for one of a file's own), its number and its text.
awk '/^[^ ].*:$/ { file = $0; sub(/:$/, "", file) } /^ *[0-9]+\| *0\|/ { print file ":" $0 }' \
  "$out/unreached-full.txt" | sed "s|$PWD/||" >"$out/unreached.txt"
echo "lines never run: $(wc -l <"$out/unreached.txt") (build/coverage/unreached.txt)"
if [ "${1:-}" = --show ]; then cat "$out/unreached.txt"; fi

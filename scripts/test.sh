#!/usr/bin/env bash
# Builds and runs every test: the fuzz targets for a bounded time, the many-tasks
# suite under ThreadSanitizer, the optimised build (warnings as errors, benchmarks
# compiled) and the address + undefined-behaviour sanitizer build, the optimised
# build's tests again on processors without AVX-512 and without AVX (emulated),
# then the Python module's tests against the optimised build's library and tool,
# Calc, the Debian packages, the golden table, TARNEX.DLL for 64-bit and 32-bit
# Windows under Wine, and the web page.
# TARNEX_SKIP_WINDOWS=1 leaves the Windows builds out (and installs neither
# mingw-w64 nor Wine). CMAKE_BUILD_PARALLEL_LEVEL caps the jobs (default: every core).
#
# Every suite runs, whatever the one before gave; each one's output is shown and
# kept in build/test-logs/NAME.log. The run ends with a line per suite and a last
# line "N passed, M failed" (", K skipped" when some were), over the tests of all
# of them, and exits 1 when any failed. The tests are counted from ctest's, pytest's
# and node's summaries, or from a line "tests: N passed, M failed[, K skipped]"
# that a script prints; a suite that prints none of these counts as one test.
# Everything runs with a TMPDIR of its own, which must be empty at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/own-tmpdir.sh
trap 'rm -rf "$own_tmpdir"' EXIT   # the last suite says what was left

scripts/deps.sh || exit 1
windows=()
if [ "${TARNEX_SKIP_WINDOWS:-0}" != 1 ]; then
  scripts/deps-windows.sh || exit 1
  windows=(windows-x86_64 windows-i686)
fi
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

lines=()
passed=0 failed=0 skipped=0

# countsOf LOG STATUS: prints "passed failed skipped" for the suite's log.
countsOf() {
  awk -v status="$2" '
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ {      # ctest
      split($0, w, " "); p += w[NF] - w[4]; f += w[4]; seen = 1 }
    /^[ \t]+[0-9]+ - .* \(Skipped\)$/ { s++; p-- }                     # ctest: counted as passed
    /^=* *[0-9]+ (passed|failed|skipped|errors?|warnings?|deselected|xfailed|xpassed)(, [0-9]+ [a-z]+)* in [0-9.]+s/ {
      seen = 1                                                          # pytest
      for (i = 1; i <= NF; i++) {
        word = $(i + 1); sub(/,$/, "", word)
        if ($i !~ /^[0-9]+$/) continue
        if (word == "passed" || word == "xfailed") p += $i
        else if (word == "failed" || word ~ /^errors?$/ || word == "xpassed") f += $i
        else if (word == "skipped") s += $i
      } }
    /^# (pass|fail|skipped) [0-9]+$/ {                                  # node --test
      seen = 1
      if ($2 == "pass") p += $3; else if ($2 == "fail") f += $3; else s += $3 }
    /^tests: [0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$/ {        # a script of ours
      seen = 1; p += $2; f += $4; if (NF >= 7) s += $6 }
    END {
      if (!seen) { if (status == 0) p = 1; else f = 1 }
      else if (status != 0 && f == 0) f = 1    # it failed outside its tests (a build, a check)
      print p + 0, f + 0, s + 0 }' "$1"
}

# suite NAME COMMAND...: runs COMMAND (stopping at its first failing step), shows and
# logs its output, and records its counts.
suite() {
  local name=$1 log=$logs/$1.log start=$SECONDS status p f s line
  shift
  echo "=== $name"
  (set -euo pipefail; "$@") 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  read -r p f s < <(countsOf "$log" "$status")
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
  line=$(printf '%-22s %5d passed, %d failed' "$name" "$p" "$f")
  [ "$s" -eq 0 ] || line+=", $s skipped"
  lines+=("$line   ($((SECONDS - start)) s, $log)")
}

buildAndTest() {  # PRESET
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs"
}

tsan() {  # the many-tasks suite under ThreadSanitizer
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs"
  ctest --preset tsan
}

# pytestOf NAME TESTS [ENV...]: Debian's interpreter, which has python3-numpy and python3-pytest;
# the tests' temporary folders go under build/, where each run replaces the last.
pytestOf() {
  local name=$1 tests=$2
  shift 2
  env "$@" /usr/bin/python3 -m pytest -q -p no:cacheprovider --basetemp="build/pytest-$name" "$tests"
}

# Nothing the suites ran may leave a file in the temporary folder.
nothingLeft() {
  local left
  left=$(leftInOwnTmpdir)
  [ -z "$left" ] || { echo "left in TMPDIR ($TMPDIR):"; echo "$left"; return 1; }
  echo "TMPDIR is empty"
}

# The hardening runs first, so that the full suites close the output.
suite fuzz fuzz/run.sh --seconds "${TARNEX_FUZZ_SECONDS:-30}" --jobs "$jobs"
suite tsan tsan
suite ci buildAndTest ci
suite asan buildAndTest asan
suite processors scripts/test-processors.sh ci
suite python scripts/test-python.sh ci   # the wheel installed into a virtual environment, tested there
suite docs pytestOf docs tests/docs   # every link of README.md and docs/ resolves
suite calc scripts/test-calc.sh ci
suite packaging scripts/test-packaging.sh   # the .debs: lintian, then installed, used and purged in a throwaway root
suite golden scripts/test-golden.sh   # every compiler, optimisation level and aarch64
for preset in "${windows[@]}"; do
  suite "$preset" buildAndTest "$preset"
done
suite web scripts/test-web.sh
suite makefiles scripts/test-makefiles.sh   # a plain configure with Unix Makefiles and no preset
suite minimal-build scripts/test-minimal-build.sh   # the library alone, in a root with only cmake, make, g++, pkg-config
suite nothing-left nothingLeft

echo "=== summary"
printf '%s\n' "${lines[@]}"
summary="$passed passed, $failed failed"
[ "$skipped" -eq 0 ] || summary+=", $skipped skipped"
echo "$summary"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Builds the library and the golden test for every extra target, each into
# build/golden-<name>, and runs the golden table there with every run-time
# choice pinned in turn: GCC and Clang at -O0, -O2, -O3 and with
# -march=x86-64-v3, and GCC for aarch64 under qemu-user. Each build's commands
# must say -ffp-contract=off. Last, one build with contraction turned on must
# fail the table. (The Windows DLLs run the same table in their own presets.)
# Usage: scripts/test-golden.sh [NAME...]   (default: every target)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps-golden.sh
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
table="$PWD/tests/golden/golden.txt"

configure_and_build() {  # NAME CMAKE-ARG...
  local name=$1
  shift
  cmake -S . -B "build/golden-$name" -G Ninja -DTARNEX_BUILD_TESTS=OFF -DTARNEX_BUILD_CLI=OFF -DTARNEX_BUILD_CALC=OFF \
        -DTARNEX_BUILD_GOLDEN=ON -DTARNEX_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "build/golden-$name" -j "$jobs" --target tarnex_golden_test >/dev/null
}

# Every compile command of the library and the test carries -ffp-contract=off.
check_contract_off() {  # NAME
  python3 - "build/golden-$1/compile_commands.json" <<'PY'
import json, sys
commands = json.load(open(sys.argv[1]))
missing = [c["file"] for c in commands if "-ffp-contract=off" not in c["command"].split()]
if missing or not commands:
    sys.exit("compiled without -ffp-contract=off: " + ", ".join(missing or ["(no commands)"]))
PY
}

# NAME RUNNER C-COMPILER CXX-COMPILER FLAGS [CMAKE-ARG...]
target() {
  local name=$1 runner=$2 cc=$3 cxx=$4 flags=$5
  shift 5
  case " ${selected[*]} " in *" $name "*) ;; *) [ ${#selected[@]} -eq 0 ] || return 0 ;; esac
  echo "=== golden: $name ($cxx $flags)"
  local start=$SECONDS
  configure_and_build "$name" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_FLAGS_RELEASE="$flags" -DCMAKE_CXX_FLAGS_RELEASE="$flags" -DTARNEX_GOLDEN_TARGET="$name" "$@"
  check_contract_off "$name"
  local output="build/golden-$name/output.txt" status=0
  $runner "build/golden-$name/tests/golden/tarnex_golden_test" "$table" "$name" --paths >"$output" || status=$?
  tail -n 30 "$output"
  echo "    ($((SECONDS - start)) s)"
  [ $status = 0 ] || failed+=("$name")
}

selected=("$@")
failed=()
native() { "$@"; }
aarch64() { qemu-aarch64 -L /usr/aarch64-linux-gnu "$@"; }

for cc in gcc clang; do
  cxx=g++
  [ $cc = clang ] && cxx=clang++
  target "$cc-O0" native $cc $cxx "-O0"
  target "$cc-O2" native $cc $cxx "-O2 -DNDEBUG"
  target "$cc-O3" native $cc $cxx "-O3 -DNDEBUG"
  target "$cc-x86-64-v3" native $cc $cxx "-O2 -DNDEBUG -march=x86-64-v3"
done
target aarch64-O2 aarch64 aarch64-linux-gnu-gcc aarch64-linux-gnu-g++ "-O2 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake"

# The rule proven necessary: the same build with contraction on must fail.
name=gcc-x86-64-v3-contract-on
case " ${selected[*]} " in *" $name "*|"  ") run=1 ;; *) run=0 ;; esac
if [ $run = 1 ]; then
  echo "=== golden: $name (g++ -O2 -march=x86-64-v3, the library with -ffp-contract=fast), must fail"
  configure_and_build "$name" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG -march=x86-64-v3" -DTARNEX_GOLDEN_TARGET="$name" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$PWD/cmake/contract-on.sh"
  if "build/golden-$name/tests/golden/tarnex_golden_test" "$table" "$name" >"build/golden-$name/output.txt"; then
    echo "the golden table passed with fused multiply-adds: it no longer sees them" >&2
    exit 1
  fi
  tail -n 2 "build/golden-$name/output.txt"
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "golden: failed on ${failed[*]}" >&2
  exit 1
fi

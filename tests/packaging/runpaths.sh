#!/bin/sh
# Every program and library the build made, and every one it installs, looks for
# libraries in absolute folders only: a RUNPATH or RPATH entry that is empty or
# relative is a folder the loader takes from wherever the program is started.
# Usage: runpaths.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnex-runpaths-XXXXXX")
trap 'rm -rf "$work"' EXIT

checked=0
bad=0
# check FILE...: every ELF file among them.
check() {
  for file in "$@"; do
    [ -f "$file" ] && [ ! -L "$file" ] || continue
    head -c 4 "$file" | grep -q "$(printf '\177ELF')" || continue
    checked=$((checked + 1))
    paths=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
    [ -n "$paths" ] || continue
    # A leading, trailing or doubled ':' is an empty entry.
    for entry in $(printf '%s\n' "$paths" | sed 's/^:/<empty>:/; s/:$/:<empty>/; s/::/:<empty>:/g' | tr ':' ' '); do
      case "$entry" in
        /* | '$ORIGIN' | '$ORIGIN/'*) ;;
        *) echo "$file: RUNPATH [$paths] has the entry '$entry'"; bad=$((bad + 1)) ;;
      esac
    done
  done
}

check $(find "$build" -path '*/CMakeFiles' -prune -o -type f \( -perm -u+x -o -name '*.so*' \) -print)
built=$checked
[ -x "$build/cli/tarnex" ] && [ "$built" -gt 0 ] || { echo "no tool among the $built programs of $build"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
check $(find "$work/prefix" -type f)
installed=$((checked - built))
[ -x "$work/prefix/bin/tarnex" ] || { echo "the install made no bin/tarnex"; exit 1; }
# Installed, nothing points back into the build tree.
if readelf -d "$work/prefix/bin/tarnex" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
  echo "the installed tool looks for libraries in the build tree: $(readelf -d "$work/prefix/bin/tarnex" | grep PATH)"
  bad=$((bad + 1))
fi
# The installed tool runs and draws (its library and plotting part found as installed).
printf '1\n2\n3\n' >"$work/data.csv"
"$work/prefix/bin/tarnex" frequency "$work/data.csv" "$work/data.csv" >/dev/null || { echo "the installed tool fails"; bad=$((bad + 1)); }

echo "$built ELF files built, $installed installed, $bad bad RUNPATH entries"
[ "$bad" -eq 0 ]

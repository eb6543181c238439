#!/bin/sh
# libtarnex.so's dynamic symbols are exactly the functions tarnex.h declares,
# and its SONAME carries the interface's version.
# Usage: exports.sh LIBRARY SONAME HEADER...
set -eu
library=$1 soname=$2
shift 2
[ -f "$library" ] || { echo "no library at $library"; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarnex-exports.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# The symbol versions' own entries (TARNEX_1.0 ...) are no functions.
nm -D --defined-only "$library" | awk '{print $NF}' | sed 's/@.*//' | grep -v '^TARNEX_[0-9]' | sort -u >"$tmp/exported"
# The name before the parameter list of every TARNEX_API declaration, outside
# comments and preprocessor lines.
cat "$@" | grep -v '^ *#' | sed 's%//.*%%' | tr '\n' ' ' | sed -E 's%/\*([^*]|\*+[^*/])*\*+/%%g' |
    grep -o 'TARNEX_API[^;(]*(' | sed 's/ *($//; s/.*[ *]//' | sort -u >"$tmp/declared"
[ -s "$tmp/declared" ] || { echo "no TARNEX_API declarations found in $*"; exit 1; }

status=0
if grep -e '^_Z' -e 'std' "$tmp/exported" >"$tmp/cxx"; then
    echo "C++ symbols exported:"; cat "$tmp/cxx"; status=1
fi
if ! diff -u "$tmp/declared" "$tmp/exported" >"$tmp/diff"; then
    echo "exported symbols (+) differ from tarnex.h's declarations (-):"; cat "$tmp/diff"; status=1
fi
actual=$(objdump -p "$library" | awk '$1 == "SONAME" {print $2}')
if [ "$actual" != "$soname" ]; then
    echo "SONAME is '$actual', not '$soname'"; status=1
fi
[ $status -ne 0 ] || echo "$(wc -l <"$tmp/exported") exports, all declared in tarnex.h; SONAME $actual"
exit $status

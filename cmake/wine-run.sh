#!/bin/sh
# Runs a Windows program under Wine for ctest and exits with its status.
# Usage: wine-run.sh PROGRAM.exe [ARG...]   (WINEPREFIX: the prefix the wine_prefix fixture made)
#
# Wine's helper processes inherit the program's standard output and error and
# keep them open for seconds after it ends, and ctest waits until every writer
# has closed them. So the program writes to files, and they are passed on here
# once it has exited.
set -u
if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-run.sh: WINEPREFIX is not set" >&2
    exit 2
fi
export WINEDEBUG="${WINEDEBUG:--all}"
out=$(mktemp) || exit 2
err=$(mktemp) || exit 2
# The TMPDIR of every Wine command of the tests (wine-prefix.sh says why).
TMPDIR=/tmp wine "$@" >"$out" 2>"$err" </dev/null
status=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $status

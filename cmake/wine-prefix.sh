#!/bin/sh
# The throwaway Wine prefix of a Windows build's tests (ctest fixtures).
# Usage: wine-prefix.sh create DIR   makes a fresh 64-bit prefix (it runs 32-bit
#                                    programs too) with the null graphics driver
#        wine-prefix.sh remove DIR   stops its wine server and deletes it
set -u
action=${1:?create or remove}
dir=${2:?prefix directory}
export WINEPREFIX="$dir" WINEDEBUG=-all
log="$dir.log"

case "$action" in
create)
    if [ -d "$dir" ]; then wineserver -k 2>/dev/null; rm -rf "$dir"; fi
    mkdir -p "$dir" || exit 1
    # No Mono or Gecko: nothing here needs them, and there is no network to fetch them.
    if ! WINEARCH=win64 WINEDLLOVERRIDES="mscoree=;mshtml=" wineboot -i </dev/null >"$log" 2>&1; then
        cat "$log"
        echo "wine-prefix.sh: wineboot failed in $dir" >&2
        exit 1
    fi
    # The null driver makes real windows without a display: a message box is
    # created and blocks until it is answered, as on a desktop.
    if ! wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >>"$log" 2>&1; then
        cat "$log"
        echo "wine-prefix.sh: could not select the null graphics driver" >&2
        exit 1
    fi
    # The desktop process that wineboot started has no driver: end it with its
    # server, which saves the registry.
    wineserver -k 2>/dev/null
    wineserver -w
    # A fresh server that outlives each test by a minute, so that the tests do
    # not each start one; its output goes nowhere, or ctest would wait on it.
    wineserver -p60 </dev/null >/dev/null 2>&1
    rm -f "$log"
    echo "Wine prefix ready: $dir"
    ;;
remove)
    # Stop the server (and with it every Wine process left in the prefix, such
    # as a test that timed out on a box) and wait until it has gone.
    if [ -d "$dir" ]; then
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
    fi
    rm -rf "$dir" "$log"
    ;;
*)
    echo "wine-prefix.sh: unknown action $action" >&2
    exit 2
    ;;
esac

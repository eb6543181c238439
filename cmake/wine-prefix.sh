#!/bin/sh
# The throwaway Wine prefix of a Windows build's tests (ctest fixtures).
# Usage: wine-prefix.sh create DIR   makes a fresh 64-bit prefix (it runs 32-bit
#                                    programs too) with the null graphics driver
#        wine-prefix.sh remove DIR   stops its wine server and deletes it with the
#                                    server's folder
set -u
action=${1:?create or remove}
dir=${2:?prefix directory}
# The server's socket lies under TMPDIR, about 40 bytes deeper: under a deep
# TMPDIR its path passes the 107 bytes a Unix socket allows. Every Wine command
# of the tests (wine-run.sh too) uses /tmp, and remove deletes what it made there.
export WINEPREFIX="$dir" WINEDEBUG=-all TMPDIR=/tmp
log="$dir.log"

# The server's folder of the prefix: named in the prefix (Debian's Wine), else
# Wine's own place for it, from the prefix's device and inode.
serverFolder() {
    if [ -f "$dir/wineserver" ]; then
        name=$(cat "$dir/wineserver")
        case "$name" in wine-?*) echo "$TMPDIR/$name" ;; esac
    elif [ -d "$dir" ]; then
        printf '/tmp/.wine-%s/server-%s-%x\n' "$(id -u)" "$(stat -c %D "$dir")" "$(stat -c %i "$dir")"
    fi
}

# Ends the prefix's server, waits until it has gone and deletes the server's folder.
stopServer() {
    [ -d "$dir" ] || return 0
    folder=$(serverFolder)
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    if [ -n "$folder" ]; then rm -rf "$folder"; fi
}

case "$action" in
create)
    stopServer
    rm -rf "$dir"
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
    folder=$(serverFolder)
    stopServer
    rm -rf "$dir" "$log"
    if [ -n "$folder" ] && [ -e "$folder" ]; then
        echo "wine-prefix.sh: the server's folder $folder is still there" >&2
        exit 1
    fi
    ;;
*)
    echo "wine-prefix.sh: unknown action $action" >&2
    exit 2
    ;;
esac

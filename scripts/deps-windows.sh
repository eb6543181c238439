#!/usr/bin/env bash
# Installs what the Windows build and its tests need, when any is missing:
# mingw-w64 for both targets and Wine, whose 32-bit half needs Debian's i386
# architecture, and lld (ld.lld on PATH) for the clang-built caller of the 32-bit tests.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture (for 32-bit Wine)"
    $sudo dpkg --add-architecture i386
fi
# A newly added architecture has no package lists yet: deps.sh updates them before installing.
exec scripts/deps.sh g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32 wine wine64 wine32:i386 lld-14 lld

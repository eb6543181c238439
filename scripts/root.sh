#!/usr/bin/env bash
# Makes a fresh, throwaway Debian 12 (minbase) root in DIR with the packages
# given installed, for tests that must see a machine with nothing else on it.
# The root is unpacked from a tarball under build/roots/ (TARNEX_ROOTS to put
# them elsewhere) keyed by the package list: the first run with a list makes it
# with mmdebstrap (a minute or two, from Debian's archive), later ones only
# unpack it (seconds). DIR must not exist or be empty; the caller removes it.
# Run commands in it with scripts/in-root.sh DIR COMMAND...
# Usage: scripts/root.sh DIR [PKG...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

fail() {
  echo "root.sh: $*" >&2
  exit 1
}

[ $# -ge 1 ] || fail "usage: root.sh DIR [PKG...]"
dir=$1
shift
[ "$(id -u)" -eq 0 ] || fail "making a root needs root (mmdebstrap and chroot): run it as root or with sudo"
command -v mmdebstrap >/dev/null || fail "mmdebstrap is missing: run scripts/deps-roots.sh"
if [ -e "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
  fail "$dir is not empty: give a new or empty folder"
fi

suite=bookworm
mirror="http://deb.debian.org/debian"
# The key: the suite, the variant and the sorted package list.
packages=$(printf '%s\n' "$@" | sort -u | grep -v '^$' | paste -sd, || true)
key=$(printf '%s minbase %s\n' "$suite" "$packages" | sha256sum | cut -c1-16)
cache=${TARNEX_ROOTS:-$here/build/roots}
tarball=$cache/$suite-$key.tar
mkdir -p "$cache"

# Two tests asking for the same root at once: the second waits for the first's tarball.
exec 9>"$tarball.lock"
flock 9
if [ ! -s "$tarball" ]; then
  echo "root.sh: making the $suite root with ${packages:-no extra packages} (cached as $tarball)"
  log=$tarball.log
  include=()
  [ -z "$packages" ] || include=(--include="$packages")
  if ! mmdebstrap --quiet --variant=minbase "${include[@]}" --format=tar "$suite" "$tarball.part" \
       "deb $mirror $suite main" "deb $mirror $suite-updates main" \
       "deb http://deb.debian.org/debian-security $suite-security main" </dev/null >"$log" 2>&1; then
    rm -f "$tarball.part"
    tail -n 20 "$log" >&2
    fail "mmdebstrap could not make the root (the whole log: $log)"
  fi
  printf '%s\n' "${packages//,/ }" >"$tarball.packages"
  mv "$tarball.part" "$tarball"
  rm -f "$log"
fi
flock -u 9

mkdir -p "$dir"
tar -xf "$tarball" -C "$dir" --numeric-owner --exclude='./dev/*' ||
  fail "could not unpack $tarball into $dir"
echo "root.sh: fresh root in $dir${packages:+ with $packages}"

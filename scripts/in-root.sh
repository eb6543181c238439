#!/usr/bin/env bash
# Runs COMMAND as root inside the root DIR that scripts/root.sh made, with /proc
# and /dev mounted for it and unmounted again however the command ends. The
# command gets a plain environment (HOME=/root, a standard PATH, C.UTF-8).
# Usage: scripts/in-root.sh DIR COMMAND [ARG...]
set -euo pipefail

fail() {
  echo "in-root.sh: $*" >&2
  exit 1
}

[ $# -ge 2 ] || fail "usage: in-root.sh DIR COMMAND [ARG...]"
dir=$(cd "$1" && pwd) || fail "no root at $1"
shift
[ -x "$dir/bin/sh" ] || fail "$dir holds no root (no /bin/sh): make it with scripts/root.sh"

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" ||
      echo "in-root.sh: could not unmount ${mounted[i]}" >&2
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$dir/proc" "$dir/dev"
mount -t proc proc "$dir/proc" || fail "could not mount /proc in $dir"
mounted+=("$dir/proc")
mount --rbind /dev "$dir/dev" || fail "could not bind /dev into $dir"
mount --make-rslave "$dir/dev"
mounted+=("$dir/dev")

status=0
env -i HOME=/root LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  chroot "$dir" "$@" || status=$?
exit $status

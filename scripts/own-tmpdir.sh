# Sourced by a script that must leave nothing in the temporary folder: everything
# it runs gets a TMPDIR of its own, a fresh folder under the caller's (or /tmp),
# which goes when the script exits. Whatever is still in it then is named, and
# fails the script.
own_tmpdir=$(mktemp -d "${TMPDIR:-/tmp}/tarnex.XXXXXX")
export TMPDIR=$own_tmpdir

# What is in the script's TMPDIR, one name a line.
leftInOwnTmpdir() {
  (cd "$own_tmpdir" && ls -A)
}

removeOwnTmpdir() {
  local status=$? left
  left=$(leftInOwnTmpdir | tr '\n' ' ')
  if [ -n "$left" ]; then
    echo "$(basename "$0"): left in TMPDIR: $left" >&2
    [ "$status" -ne 0 ] || status=1
  fi
  rm -rf "$own_tmpdir"
  exit "$status"
}
trap removeOwnTmpdir EXIT

#!/bin/sh
# Writes the tool's manual page, tarnex(1), from its own help: `tarnex --help`
# as the description and every command's `--help` as a section of its own, so
# the page says what the tool says, word for word.
# Usage: man-page.sh TOOL VERSION OUTPUT
set -eu
tool=$1 version=$2 output=$3

# One line of help as roff text that is shown as it stands.
escape() {
    sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

verbatim() {
    text=$("$@")
    echo ".nf"
    printf '%s\n' "$text" | escape
    echo ".fi"
}

help=$("$tool" --help)
# "tarnex: what it is." on the first line gives the page's one-line summary.
summary=$(printf '%s\n' "$help" | sed -n '1{s/^tarnex: *//;s/\.$//;p;}' | escape)
commands=$(printf '%s\n' "$help" | sed -n '/^Subcommands:/,/^$/{/^  [a-z]/{s/^  *//;s/ .*//;p;};}')
[ -n "$commands" ] || { echo "man-page.sh: no commands in '$tool --help'" >&2; exit 1; }
date=$(date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" +%Y-%m-%d)

{
    printf '%s\n' ".TH TARNEX 1 \"$date\" \"tarnex $version\" \"User Commands\"" \
        '.SH NAME' "tarnex \\- $summary" \
        '.SH SYNOPSIS' \
        '.B tarnex' '.I COMMAND' '[\fIOPTIONS\fR] \fIFILE\fR...' '.br' \
        '.B tarnex' '[\fICOMMAND\fR] \fB\-\-help\fR' \
        '.SH DESCRIPTION'
    verbatim "$tool" --help
    echo ".SH COMMANDS"
    for c in $commands; do
        echo ".SS $c"
        verbatim "$tool" "$c" --help
    done
    printf '%s\n' '.SH SEE ALSO' \
        'The same functions for C and C++: the header \fBtarnex.h\fR, in the package libtarnex\-dev.'
} >"$output.tmp"
mv "$output.tmp" "$output"

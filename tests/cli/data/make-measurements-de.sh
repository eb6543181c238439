#!/bin/sh
# Writes measurements-de.csv as Calc exports a sheet whose numbers are in the
# German locale: ';' between cells, ',' as the decimal mark, the first row of
# names. Usage: make-measurements-de.sh OUTDIR (a fresh profile is made there).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$1
mkdir -p "$out/home"
HOME="$out/home" soffice --headless "-env:UserInstallation=file://$out/profile" \
  --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1,,1031,false,true,true' \
  --outdir "$out" "$here/measurements-de.fods" >/dev/null 2>&1

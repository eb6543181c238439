#!/usr/bin/env bash
# Installs what making, checking and installing the Debian packages needs, when
# any is missing: the package tools, lintian, and mmdebstrap for the throwaway
# root the packaging test installs them into (scripts/root.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/deps.sh dpkg-dev lintian mmdebstrap

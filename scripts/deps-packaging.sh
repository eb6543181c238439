#!/usr/bin/env bash
# Installs what making, checking and installing the Debian packages needs, when
# any is missing: the package tools, lintian, and man and pkg-config for the
# installed packages' test.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/deps.sh dpkg-dev lintian man-db pkg-config

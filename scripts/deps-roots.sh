#!/usr/bin/env bash
# Installs what making the throwaway Debian roots of the tests needs
# (scripts/root.sh), when it is missing: mmdebstrap.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/deps.sh mmdebstrap

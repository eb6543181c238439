#!/usr/bin/env bash
# Installs what installing the Python module with pip into a virtual environment
# needs (scripts/test-python.sh), when any is missing: venv with its bundled pip,
# and setuptools and wheel, which build the wheel without build isolation.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/deps.sh python3-venv python3-setuptools python3-wheel

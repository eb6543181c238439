#!/usr/bin/env bash
# Installs what installing the Python module with pip into a virtual environment
# needs (scripts/test-python.sh), when any is missing: venv with its bundled pip,
# and setuptools and wheel, which build the wheel without build isolation; pandas, whose
# Series and DataFrames the module takes and gives, and Dask's distributed scheduler, on
# which the tests run examples/dask.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/deps.sh python3-venv python3-setuptools python3-wheel python3-pandas python3-dask python3-distributed

#!/usr/bin/env bash
# Installs what the Calc extension's build and tests need, when any is missing:
# Calc itself, the Python-UNO bridge its add-in runs on (and that the tests drive
# it with), and the office SDK whose unoidl-write compiles the add-in's interface.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/deps.sh libreoffice-calc libreoffice-core python3-uno libreoffice-dev

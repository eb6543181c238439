#!/usr/bin/env bash
# Installs what the Calc extension's build and tests need, when any is missing:
# Calc itself, the Python-UNO bridge its add-in runs on (and that the tests drive
# it with), the office SDK whose unoidl-write compiles the add-in's interface, and a
# virtual X display for the test of the message box.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/deps.sh libreoffice-calc libreoffice-core python3-uno libreoffice-dev xvfb

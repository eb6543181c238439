#!/usr/bin/env bash
# Installs what the Calc extension's build and tests need, when any is missing:
# Calc itself, the office SDK (unoidl-write compiles the add-in's interface, cppumaker
# makes its C++ headers, and its headers and libraries build the component), the
# Python-UNO bridge the tests and scripts/calc.sh drive Calc with, and a virtual X
# display for the test of the message box.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/deps.sh libreoffice-calc libreoffice-core python3-uno libreoffice-dev xvfb

#!/usr/bin/env bash
# Installs what the web page needs, when it is missing: emscripten (which brings
# Node.js) to build it; with --test also Debian's chromium and npm, for its tests.
# Commands are checked rather than packages, so that a Node.js installed from
# elsewhere, which carries its own npm, is used as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v emcc >/dev/null || need+=(emscripten)
command -v node >/dev/null || need+=(nodejs)
if [ "${1:-}" = --test ]; then
  command -v chromium >/dev/null || need+=(chromium)
  command -v npm >/dev/null || need+=(npm)
fi
[ ${#need[@]} -eq 0 ] || exec scripts/deps.sh "${need[@]}"

#!/usr/bin/env bash
# Builds the web page into build/web/ (open build/web/index.html): the library's
# own sources compiled to WebAssembly with Debian's emscripten by the CMake build
# (TARNEX_BUILD_WEB, in build/web-wasm/), the page's HTML, CSS and JavaScript
# beside it. Installs emscripten and Node.js first when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps-web.sh

# emscripten's JavaScript optimiser needs Debian's node-acorn, which a Node.js
# from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's emscripten ships its system libraries prebuilt in a read-only cache;
# the build only reads them, so it works as root and as any user.
wasm=build/web-wasm
out=build/web
emcmake cmake -S . -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARNEX_BUILD_TESTS=OFF -DTARNEX_BUILD_CLI=OFF -DTARNEX_BUILD_CALC=OFF -DTARNEX_BUILD_WEB=ON \
  -DTARNEX_WEB_OUTPUT="$PWD/$out" -DTARNEX_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -Wno-dev >/dev/null
cmake --build "$wasm" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
echo "Built $out/index.html"

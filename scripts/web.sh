#!/usr/bin/env bash
# Builds the tarnex npm package into build/web-package/ and the web page from it
# into build/web/index.html (one file: open it from disk): the library's own
# sources compiled to WebAssembly with Debian's emscripten by the CMake build
# (TARNEX_BUILD_WEB, in build/web-wasm/), bundled by web/build.mjs with esbuild
# from web/node_modules, installed from web/package-lock.json (npm ci) when it
# changed. Installs emscripten and Node.js first when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps-web.sh

# emscripten's JavaScript optimiser needs Debian's node-acorn, which a Node.js
# from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's emscripten ships its system libraries prebuilt in a read-only cache;
# the build only reads them, so it works as root and as any user.
# The lock file pins every package; a copy already in place is kept. The
# workplace's own certificate authorities, where it has some, are trusted too.
locals=(/usr/local/share/ca-certificates/*.crt)
if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "${locals[0]}" ]; then
  mkdir -p build
  cat "${locals[@]}" >build/extra-ca-certificates.pem
  export NODE_EXTRA_CA_CERTS=$PWD/build/extra-ca-certificates.pem
fi
if ! cmp -s web/package-lock.json web/node_modules/.installed-lock.json 2>/dev/null; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock.json)
fi
wasm=build/web-wasm
out=build/web
emcmake cmake -S . -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARNEX_BUILD_TESTS=OFF -DTARNEX_BUILD_CLI=OFF -DTARNEX_BUILD_CALC=OFF -DTARNEX_BUILD_WEB=ON \
  -DTARNEX_WEB_OUTPUT="$PWD/$out" -DTARNEX_WEB_PACKAGE_OUTPUT="$PWD/build/web-package" -DTARNEX_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -Wno-dev >/dev/null
cmake --build "$wasm" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
echo "Built $out/index.html and the package in build/web-package/"

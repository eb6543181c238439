#!/usr/bin/env bash
# Builds the web page (scripts/web.sh) and runs its tests: the ranges as text,
# the WebAssembly build against the native library bit for bit in Node, and the
# package (npm pack, installed offline, type-checked) and the page itself in
# Debian's chromium, driven by puppeteer-core. The native library
# is TARNEX_LIBRARY, else build/ci's or build/release's (built when missing).
# Screenshots go to build/web-test/screenshots/ (TARNEX_WEB_SCREENSHOTS).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/deps-web.sh --test
scripts/web.sh
# Every command that compiled the library for the page forbade contraction.
node -e '
  const commands = require("./build/web-wasm/compile_commands.json");
  const loose = commands.filter((c) => !/(^| )-ffp-contract=off( |$)/.test(c.command));
  if (commands.length < 20 || loose.length) { console.error("without -ffp-contract=off:", loose.map((c) => c.file)); process.exit(1); }'

library=${TARNEX_LIBRARY:-}
if [ -z "$library" ]; then
  for preset in ci release; do
    [ -f "build/$preset/libtarnex.so" ] && library=$PWD/build/$preset/libtarnex.so && break
  done
fi
if [ -z "$library" ]; then
  echo "=== release build of libtarnex.so (for the native results)"
  cmake --preset release >/dev/null
  cmake --build --preset release --target tarnex -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
  library=$PWD/build/release/libtarnex.so
fi
mkdir -p build/web-test
# The runner's calls are written from the export manifest by the web build.
cc -O1 -Wall -Wextra -Werror -Iinclude -Ibuild/web-wasm/exports web/test/native_cases.c web/src/host.c "$library" -Wl,-rpath,"$(dirname "$library")" \
  -o build/web-test/native_cases


echo "=== web tests (Node and chromium)"
cd web
node --test test/ranges.test.js test/chart.test.js test/bits.test.js test/package.test.mjs test/browser.test.js

#!/usr/bin/env bash
# Builds the web page into build/web/ (open build/web/index.html): the library's
# own sources compiled to WebAssembly with Debian's emscripten, embedded in the
# page's folder together with the page's HTML, CSS and JavaScript. Installs
# emscripten and Node.js first when they are missing.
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
  -DTARNEX_BUILD_TESTS=OFF -DTARNEX_BUILD_CLI=OFF -DTARNEX_BUILD_CALC=OFF -DTARNEX_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -Wno-dev >/dev/null
cmake --build "$wasm" --target tarnex_static -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

exports=_malloc,_free,_web_install_host,_web_messages,_web_clear_messages
for f in FREQUENCY DIAGONALIZE POLYCURVEFIT CUBICSPLINES CALCSPLINE SMOOTHSG SMOOTHWEIGHTS EXITTARNEX \
         tarnex_diagonalize_accurate; do
  exports+=",_$f"
done
# The reason for a null result, where the library has it.
grep -q 'tarnex_last_reason' include/tarnex.h && exports+=,_tarnex_last_reason

emcc -O2 -ffp-contract=off -Wall -Wextra -Werror -Iinclude -c web/src/host.c -o "$wasm/host.o"
em++ -O2 "$wasm/host.o" "$wasm/libtarnex_static.a" \
  -o "$wasm/tarnex.js" \
  -sMODULARIZE=1 -sEXPORT_NAME=createTarnexModule -sENVIRONMENT=web,node \
  -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_FUNCTIONS="$exports" -sFILESYSTEM=0

rm -rf "$out"
mkdir -p "$out"
cp web/src/index.html web/src/style.css web/src/ranges.js web/src/library.js web/src/chart.js web/src/app.js "$out/"
node web/examples.js "$out/examples.js"
# The wasm travels inside a script, because browsers refuse to fetch a file
# beside a page opened from disk; the page hands the bytes to the module itself.
{
  cat "$wasm/tarnex.js"
  printf '\ncreateTarnexModule.wasmBase64 = "%s";\n' "$(base64 -w0 "$wasm/tarnex.wasm")"
} >"$out/tarnex-wasm.js"
echo "Built $out/index.html"

// The native library's answers to calls, through build/web-test/native_cases
// (or TARNEX_NATIVE_CASES), which scripts/test-web.sh compiles against libtarnex.so.
"use strict";
const { execFileSync } = require("node:child_process");
const path = require("node:path");
const { bits } = require("../src/library.js");

const root = path.join(__dirname, "..", "..");
const runner = process.env.TARNEX_NATIVE_CASES || path.join(root, "build", "web-test", "native_cases");
const web = process.env.TARNEX_WEB_DIR || path.join(root, "build", "web");
// What each export takes, as the page's build wrote it from the export manifest.
const { signatures } = require(path.join(web, "tarnex-wasm.js"));
// The runner's calls beside the exports: the eigen-solvers on arrays, a matrix each.
const arrayCalls = { tarnex_diagonalize_array: ["record"], tarnex_diagonalize_accurate_array: ["record"] };

function encode(fn, args) {
  const tokens = args.map((a, j) => {
    const kind = (signatures[fn] || arrayCalls[fn])[j];
    if (kind === "record") return `a:${a.rows}:${a.columns}:${a.values.map(bits).join(",")}`;
    return kind === "double_ref" ? `d:${bits(a)}` : `i:${a}`;
  });
  return [fn, ...tokens].join(" ");
}

// calls: [{fn, args}]; returns [{messages, result: {rows, columns, bits} | null, inputs}].
function runNative(calls) {
  const input = calls.map((c) => encode(c.fn, c.args)).join("\n") + "\n";
  const out = execFileSync(runner, { input, maxBuffer: 1 << 28 }).toString().trim().split("\n").map(JSON.parse);
  if (out.length !== calls.length) throw new Error(`native_cases answered ${out.length} of ${calls.length} calls`);
  return out;
}

module.exports = { runNative, root, web, signatures };

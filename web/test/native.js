// The native library's answers to calls, through build/web-test/native_cases
// (or TARNEX_NATIVE_CASES), which scripts/test-web.sh compiles against libtarnex.so.
"use strict";
const { execFileSync } = require("node:child_process");
const path = require("node:path");
const { bits, SIGNATURES } = require("../src/library.js");

const root = path.join(__dirname, "..", "..");
const runner = process.env.TARNEX_NATIVE_CASES || path.join(root, "build", "web-test", "native_cases");

function encode(fn, args) {
  const tokens = args.map((a, j) => {
    const kind = SIGNATURES[fn][j];
    if (kind === "array") return `a:${a.rows}:${a.columns}:${a.values.map(bits).join(",")}`;
    return kind === "double" ? `d:${bits(a)}` : `i:${a}`;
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

module.exports = { runNative, root };

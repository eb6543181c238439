// Every call of the case table through the page's WebAssembly build, in Node,
// against the native library: the same bits in every cell, the same messages,
// the same refusals and reasons, and the records left as the native call leaves them.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { load, isNaNBits } = require("../src/library.js");
const { cases } = require("./cases.js");
const { runNative, root, web, signatures } = require("./native.js");
const { readGolden } = require("./golden.js");

// A NaN's sign and payload are the processor's, not part of the promise: every NaN reads as one.
const cell = (hex) => (isNaNBits(hex) ? "nan" : hex);
const shape = (r) => r && { rows: r.rows, columns: r.columns, bits: r.bits.map(cell) };

test("the web build gives the native library's bits", async () => {
  const expected = runNative(cases);
  const library = await load(require(path.join(web, "tarnex-wasm.js")));
  let cells = 0;
  cases.forEach((c, i) => {
    const got = library.call(c.fn, c.args);
    const want = expected[i];
    assert.deepEqual(got.messages, want.messages, `${c.label}: messages`);
    assert.deepEqual(got.reason, want.reason, `${c.label}: reason`);
    assert.deepEqual(shape(got.result), shape(want.result), `${c.label}: result`);
    assert.deepEqual(got.inputs.map(shape), want.inputs.map(shape), `${c.label}: records after the call`);
    cells += want.result ? want.result.bits.length : 0;
  });
  // The table must reach its paths: results, refusals and messages; and every export the page binds.
  assert.deepEqual([...new Set(cases.map((c) => c.fn))].sort(), Object.keys(signatures).sort());
  assert.ok(cells > 5000, `only ${cells} cells compared`);
  assert.ok(expected.some((e) => e.result === null && e.reason.code !== 0));
  assert.ok(expected.some((e) => e.messages.length > 0));
});

const golden = process.env.TARNEX_GOLDEN || path.join(root, "tests", "golden", "golden.txt");

test("the golden table, through the web build", { skip: !fs.existsSync(golden) && "this tree has no golden table" }, async (t) => {
  const library = await load(require(path.join(web, "tarnex-wasm.js")));
  const cases = readGolden(golden);
  // The C types the table's integers are passed as.
  const int16 = (n) => ((n + 32768) & 0xffff) - 32768;
  const uint16 = (n) => n & 0xffff;
  let cells = 0, nanBits = 0;
  for (const c of cases) {
    const label = `${c.fn} "${c.name}" (line ${c.line})`;
    const args = c.args.map((a, i) => {
      const kind = signatures[c.fn][i];
      return kind === "int16" ? int16(a) : kind === "uint16" ? uint16(a) : a;
    });
    const got = library.call(c.fn, args);
    assert.deepEqual(got.messages, c.expected.boxes.map((b) => b.slice(5)), `${label}: boxes`);
    assert.deepEqual(shape(got.result), shape(c.expected.result), `${label}: result`);
    if (c.expected.after) assert.deepEqual(shape(got.inputs[0]), shape(c.expected.after), `${label}: matrix after the call`);
    if (got.result) {
      cells += got.result.bits.length;
      nanBits += got.result.bits.filter((b, i) => isNaNBits(b) && b !== c.expected.result.bits[i]).length;
    }
  }
  t.diagnostic(`${cases.length} cases, ${cells} cells; ${nanBits} NaN cells with other bits than the table's`);
  assert.ok(cases.length > 100 && cells > 10000);
});

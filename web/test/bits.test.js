// Every call of the case table through the page's WebAssembly build, in Node,
// against the native library: the same bits in every cell, the same messages,
// the same refusals and reasons, and the records left as the native call leaves them.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { load } = require("../src/library.js");
const { cases } = require("./cases.js");
const { runNative, root } = require("./native.js");

const web = process.env.TARNEX_WEB_DIR || path.join(root, "build", "web");

const shape = (r) => r && { rows: r.rows, columns: r.columns, bits: r.bits };

test("the web build gives the native library's bits", async () => {
  const expected = runNative(cases);
  const library = await load(require(path.join(web, "tarnex-wasm.js")));
  let cells = 0;
  cases.forEach((c, i) => {
    const got = library.call(c.fn, c.args);
    const want = expected[i];
    assert.deepEqual(got.messages, want.messages, `${c.label}: messages`);
    assert.deepEqual(got.reason, want.reason, `${c.label}: reason`);
    assert.deepEqual(shape(got.result), want.result, `${c.label}: result`);
    assert.deepEqual(got.inputs.map(shape), want.inputs, `${c.label}: records after the call`);
    cells += want.result ? want.result.bits.length : 0;
  });
  // The table must reach its paths: results, refusals and messages.
  assert.ok(cells > 5000, `only ${cells} cells compared`);
  assert.ok(expected.some((e) => e.result === null && e.reason.code !== 0));
  assert.ok(expected.some((e) => e.messages.length > 0));
});

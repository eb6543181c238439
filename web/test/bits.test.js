// Every call of the case table through the page's WebAssembly build, in Node,
// as the page computes it (the functions on plain arrays), against the native
// library's record exports: the same bits in every cell, the same messages,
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
    const got = library.compute(c.fn, c.args);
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

test("the golden table, through the web build as the page computes it", { skip: !fs.existsSync(golden) && "this tree has no golden table" }, async (t) => {
  const library = await load(require(path.join(web, "tarnex-wasm.js")));
  const cases = readGolden(golden);
  // The C types the table's integers are passed as.
  const int16 = (n) => ((n + 32768) & 0xffff) - 32768;
  const uint16 = (n) => n & 0xffff;
  const TOO_LARGE = 4; // TARNEX_REASON_TOO_LARGE
  let cells = 0, nanBits = 0, unlimited = 0;
  for (const c of cases) {
    const label = `${c.fn} "${c.name}" (line ${c.line})`;
    const args = c.args.map((a, i) => {
      const kind = signatures[c.fn][i];
      return kind === "int16" ? int16(a) : kind === "uint16" ? uint16(a) : a;
    });
    const got = library.compute(c.fn, args);
    assert.deepEqual(got.messages, c.expected.boxes.map((b) => b.slice(5)), `${label}: boxes`);
    // The record's size limits are gone from the page: a case the record refused for them alone gets a result.
    if (!c.expected.result && got.result && library.call(c.fn, args).reason.code === TOO_LARGE) {
      ++unlimited;
      continue;
    }
    assert.deepEqual(shape(got.result), shape(c.expected.result), `${label}: result`);
    if (c.expected.after) assert.deepEqual(shape(got.inputs[0]), shape(c.expected.after), `${label}: matrix after the call`);
    if (got.result) {
      cells += got.result.bits.length;
      nanBits += got.result.bits.filter((b, i) => isNaNBits(b) && b !== c.expected.result.bits[i]).length;
    }
  }
  t.diagnostic(`${cases.length} cases, ${cells} cells; ${nanBits} NaN cells with other bits than the table's; ` +
    `${unlimited} past a record's size, answered`);
  assert.ok(cases.length > 100 && cells > 10000);
});

// Past the record's limits the page runs the same algorithm: held to the record
// exports on pieces a record takes.
test("a range longer than a record holds: the record's bits on its pieces", async () => {
  const library = await load(require(path.join(web, "tarnex-wasm.js")));
  let state = 12345;
  const next = () => ((state = (Math.imul(state, 1103515245) + 12345) >>> 0) / 2 ** 32);
  const n = 100000;
  const data = Array.from({ length: n }, (_, i) => Math.sin(i / 300) + next() - 0.5);
  const column = (values) => ({ rows: values.length, columns: 1, values });
  const bounds = column([-1, -0.5, 0, 0.25, 0.5, 1]);

  // FREQUENCY: the sum of the counts of 8191-value pieces.
  const whole = library.compute("FREQUENCY", [column(data), bounds]);
  assert.equal(whole.reason.code, 0);
  const sums = new Array(7).fill(0);
  for (let at = 0; at < n; at += 8191) {
    const piece = library.call("FREQUENCY", [column(data.slice(at, at + 8191)), bounds]);
    piece.result.values.forEach((v, i) => (sums[i] += v));
  }
  assert.deepEqual(Array.from(whole.result.values), sums);

  // SMOOTHSG and SMOOTHWEIGHTS: every point away from a piece's ends as a record of the piece gives it.
  const weights = column([1, -2, 4, 9, 4, -2, 1]);
  const long = {
    sg: library.compute("SMOOTHSG", [column(data), 5, 1]).result.bits,
    w: library.compute("SMOOTHWEIGHTS", [column(data), weights, 15]).result.bits,
  };
  assert.equal(long.sg.length, n);
  for (const at of [0, 8000, 50000, n - 8191]) {
    const piece = column(data.slice(at, at + 8191));
    const sg = library.call("SMOOTHSG", [piece, 5, 1]).result.bits;
    const w = library.call("SMOOTHWEIGHTS", [piece, weights, 15]).result.bits;
    for (let i = 6; i < 8191 - 6; ++i) {
      assert.equal(long.sg[at + i], sg[i], `SMOOTHSG at ${at + i}`);
      assert.equal(long.w[at + i], w[i], `SMOOTHWEIGHTS at ${at + i}`);
    }
  }

  // CALCSPLINE at 20 000 t on a spline the record takes, against one record call a t.
  const knots = column(Array.from({ length: 300 }, (_, i) => i + next()));
  const table = library.compute("CUBICSPLINES", [knots, column(knots.values.map(Math.cos))]).result;
  const ts = Array.from({ length: 20000 }, () => -5 + 310 * next());
  const many = library.splineAt(knots, table, ts);
  for (let i = 0; i < ts.length; i += 97)
    assert.equal(many.bits[i], library.call("CALCSPLINE", [knots, table, ts[i]]).result.bits[0], `t = ${ts[i]}`);
});

// Past 90 x 90, where a record holds no result: the native array functions' bits, the rotated
// matrix as they give it, and the refusal past the largest order.
test("a matrix past a record's 90 x 90: the native array functions' bits", async () => {
  const library = await load(require(path.join(web, "tarnex-wasm.js")));
  let state = 9090;
  const next = () => ((state = (Math.imul(state, 1103515245) + 12345) >>> 0) / 2 ** 32);
  const n = 120;
  const values = new Array(n * n);
  // A diagonal of ones takes the 45-degree rotations, where the two solvers part.
  for (let r = 0; r < n; ++r) for (let c = r; c < n; ++c) values[r * n + c] = values[c * n + r] = r === c ? 1 : 2 * next() - 1;
  const matrix = { rows: n, columns: n, values };
  const [plain, accurate] = runNative([
    { fn: "tarnex_diagonalize_array", args: [matrix] },
    { fn: "tarnex_diagonalize_accurate_array", args: [matrix] },
  ]);
  for (const [fn, want] of [["DIAGONALIZE", plain], ["tarnex_diagonalize_accurate", accurate]]) {
    const got = library.compute(fn, [matrix]);
    assert.deepEqual(got.messages, [], fn);
    assert.deepEqual(got.reason, { code: 0, text: "" }, fn);
    assert.deepEqual(shape(got.result), shape(want.result), `${fn}: result`);
    assert.deepEqual(got.inputs.map(shape), want.inputs.map(shape), `${fn}: the matrix after the call`);
  }
  assert.notDeepEqual(plain.result.bits, accurate.result.bits, "no 45-degree rotation: the accurate solver untested");

  const most = 1024, over = most + 1;
  const refused = library.compute("DIAGONALIZE", [{ rows: over, columns: over, values: new Float64Array(over * over) }]);
  assert.equal(refused.result, null);
  assert.match(refused.reason.text, new RegExp(`a ${over} x ${over} matrix; the solver takes at most ${most} x ${most}`));
});

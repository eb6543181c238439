// Reading ranges as people paste them, and writing them back for a spreadsheet.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { parseRange, parseScalar, parseInteger, formatNumber, formatRange } = require("../src/ranges.js");

test("ranges read from every way a spreadsheet or a CSV file gives them", () => {
  const cases = [
    // [text, decimal, rows, columns, values]
    ["1\t2\n3\t4\n", "auto", 2, 2, [1, 2, 3, 4]],                      // a spreadsheet's copy
    ["1\t2\r\n3\t4\r\n\r\n", "auto", 2, 2, [1, 2, 3, 4]],              // CRLF, a trailing blank line
    ["1,5\t-2,25\n1e3\t.5\n", "auto", 2, 2, [1.5, -2.25, 1000, 0.5]],  // decimal commas beside tabs
    ["1.5,2\n3,4e-2\n", "auto", 2, 2, [1.5, 2, 3, 0.04]],              // CSV
    ["1,5;2\n3;4,75\n", "auto", 2, 2, [1.5, 2, 3, 4.75]],              // semicolon CSV, decimal commas
    ['"1,5",2\n3,"4"\n', "auto", 2, 2, [1.5, 2, 3, 4]],                // quoted cells
    ["0\n0,25\n1,5\n", "auto", 3, 1, [0, 0.25, 1.5]],                  // a column of decimal commas
    ["1,5\n2,25\n", "comma", 2, 1, [1.5, 2.25]],                       // the same, said outright
    ["1,5\n2,25\n", "auto", 2, 2, [1, 5, 2, 25]],                      // ... else it reads as CSV
    ["1,5\n", "point", 1, 2, [1, 5]],
    ["1 2  3\n", "auto", 1, 3, [1, 2, 3]],                             // spaces
    ["\uFEFF-0\tinf\t-Infinity\tNaN\t\u22122\n", "auto", 1, 5, [-0, Infinity, -Infinity, NaN, -2]],
    ["0.1\n0.30000000000000004\n5e-324\n1.7976931348623157e308\n", "auto", 4, 1,
      [0.1, 0.30000000000000004, 5e-324, 1.7976931348623157e308]],
  ];
  // Past a record's 8191 values and 65535 rows: a range is as long as it is pasted.
  const long = Array.from({ length: 70000 }, (_, i) => i / 8);
  cases.push([long.join("\n"), "auto", 70000, 1, long]);
  for (const [text, decimal, rows, columns, values] of cases) {
    const r = parseRange(text, "Range", decimal);
    assert.deepEqual({ rows: r.rows, columns: r.columns, values: r.values }, { rows, columns, values }, JSON.stringify(text));
  }
});

test("what cannot be read is said with the range, row and column", () => {
  const cases = [
    ["", "auto", "Data is empty: paste or type its numbers"],
    ["1\t2\n3\n", "auto", "Data, row 2 has 1 values where the first row has 2"],
    ["1\n\n2\n", "auto", "Data, row 2 is empty"],
    ["1\t\t2\n", "auto", "Data, row 1, column 2 is empty"],
    ["1\nabc\n", "auto", 'Data, row 2, column 1: "abc" is not a number'],
    ["1e999\n", "auto", 'Data, row 1, column 1: "1e999" is out of the range of a double'],
    ["1.5\n", "comma", 'Data, row 1, column 1: "1.5" is not a number'],
  ];
  for (const [text, decimal, message] of cases) {
    assert.throws(() => parseRange(text, "Data", decimal), { message }, JSON.stringify(text));
  }
  assert.throws(() => parseScalar("", "Divisor"), { message: "Divisor is empty" });
  assert.equal(parseScalar("9,5", "Divisor"), 9.5);
  assert.throws(() => parseInteger("40000", "Degree", -32768, 32767), { message: "Degree must be from -32768 to 32767, not 40000" });
});

test("a result is written as tab-separated rows of texts that read back to the same doubles", () => {
  const values = [0.1 + 0.2, -0, 5e-324, -1.7976931348623157e308, Infinity, NaN, 1e21, 123456789.125];
  const text = formatRange(2, 4, values);
  assert.equal(text, "0.30000000000000004\t-0\t4.9406564584124654e-324\t-1.7976931348623157e+308\n" +
                     "inf\tnan\t1e+21\t123456789.125\n");
  const back = parseRange(text, "copy", "point").values;
  back.forEach((v, i) => assert.ok(Object.is(v, values[i]), `${values[i]} read back as ${v}`));
  assert.equal(formatRange(1, 2, [1.5, -0.1], true), "1,5\t-0,10000000000000001\n");
  assert.equal(parseRange(formatRange(1, 2, [1.5, 1e-7], true), "copy", "comma").values[1], 1e-7);
  assert.equal(formatNumber(-Infinity), "-inf");
});

// printf's own text, from build/web-test/printf17g (scripts/test-web.sh compiles it).
function printf17g(hexes) {
  const program = process.env.TARNEX_PRINTF17G || path.join(__dirname, "..", "..", "build", "web-test", "printf17g");
  return execFileSync(program, { input: hexes.join("\n") + "\n", maxBuffer: 1 << 26 }).toString().split("\n").slice(0, -1);
}

test("a number is written as C's printf(\"%.17g\") writes it", () => {
  // The form, where a shorter text would also read back.
  const table = [[0.1, "0.10000000000000001"], [4, "4"], [1e-5, "1.0000000000000001e-05"], [1e21, "1e+21"],
                 [1e-4, "0.0001"], [1e16, "10000000000000000"], [1e17, "1e+17"], [-2.5, "-2.5"],
                 [1000000000000000.25, "1000000000000000.2"], [1000000000000000.75, "1000000000000000.8"]];
  for (const [v, want] of table) assert.equal(formatNumber(v), want);

  // Random bit patterns over every exponent, subnormals, extremes, the edges of the
  // fixed form and exact ties at the 17th digit (printf breaks them to the even digit).
  const view = new DataView(new ArrayBuffer(8));
  const fromBits = (b) => (view.setBigUint64(0, b), view.getFloat64(0));
  const hex = (v) => (view.setFloat64(0, v), view.getBigUint64(0).toString(16).padStart(16, "0"));
  let state = 0x9e3779b97f4a7c15n;
  const random = () => {
    state ^= (state << 13n) & 0xffffffffffffffffn;
    state ^= state >> 7n;
    state ^= (state << 17n) & 0xffffffffffffffffn;
    return state;
  };
  const values = [5e-324, 2.2250738585072014e-308, 2.225073858507201e-308, 1.7976931348623157e308, 2 ** 53,
                  2 ** 53 - 1, 9.999999999999999e-5, 1e-4, 99999999999999990, 1e17 - 16, 0.5, 1 / 3];
  for (let i = 0; i < 20000; ++i) {
    const b = random();
    values.push(fromBits(b));                                  // anything
    values.push(fromBits(b & 0x800fffffffffffffn));            // subnormal
    values.push(fromBits((b & 0x800fffffffffffffn) | ((1023n - 70n + (b >> 20n) % 140n) << 52n)));
    values.push((2 ** 52 + Number(b % 2n ** 51n) * 2 + 1) / 4);  // x.25 or x.75: 18 digits, a tie
  }
  const finite = values.filter((v) => Number.isFinite(v));
  const want = printf17g(finite.map(hex));
  assert.equal(want.length, finite.length);
  let ties = 0;
  finite.forEach((v, i) => {
    if (formatNumber(v) !== want[i]) assert.fail(`${hex(v)}: ${formatNumber(v)}, printf ${want[i]}`);
    if (v >= 1e15 && v < 1e16 && want[i] !== v.toPrecision(17)) ++ties;  // toPrecision rounded the tie up
  });
  assert.ok(ties > 1000, `only ${ties} ties were broken to the even digit`);
});

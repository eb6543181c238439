// Reading ranges as people paste them, the one format a page's ranges agree
// on, and writing numbers back for people and spreadsheets.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { formatById, parseRange, parseScalar, parseList, parseInteger, detectFormat, largestAsymmetry,
  formatNumber, formatRange, quoteText } = require("../src/ranges.js");

const F = formatById;

test("ranges read in every format a spreadsheet or a CSV file gives them", () => {
  const cases = [
    // [text, format, header, rows, columns, values, names]
    ["1\t2\n3\t4\n", "point-tab", "none", 2, 2, [1, 2, 3, 4]],                  // a spreadsheet's copy
    ["1\t2\r\n3\t4\r\n\r\n", "point-tab", "none", 2, 2, [1, 2, 3, 4]],          // CRLF, a trailing blank line
    ["1,5\t-2,25\n1e3\t,5\n", "comma-tab", "none", 2, 2, [1.5, -2.25, 1000, 0.5]],
    ["1.5,2\n3,4e-2\n", "point-comma", "none", 2, 2, [1.5, 2, 3, 0.04]],        // CSV
    ["1,5;2\n3;4,75\n", "comma-semicolon", "none", 2, 2, [1.5, 2, 3, 4.75]],
    ['"1.5",2\n3,"4"\n', "point-comma", "none", 2, 2, [1.5, 2, 3, 4]],          // quoted cells
    ['"1,5";2\n', "comma-semicolon", "none", 1, 2, [1.5, 2]],
    ["1,5\n2,25\n", "comma-tab", "none", 2, 1, [1.5, 2.25]],
    ["1,5\n2,25\n", "point-comma", "none", 2, 2, [1, 5, 2, 25]],
    [" 1 2  3\n", "point-space", "none", 1, 3, [1, 2, 3]],
    ["\uFEFF-0\tinf\t-Infinity\tNaN\t\u22122\n", "point-tab", "none", 1, 5, [-0, Infinity, -Infinity, NaN, -2]],
    ["0.1\n0.30000000000000004\n5e-324\n1.7976931348623157e+308\n", "point-tab", "none", 4, 1,
      [0.1, 0.30000000000000004, 5e-324, 1.7976931348623157e308]],
    // A first row of names: recognised when none of its cells is a number, or said to be names.
    ["Zeit (s);Temperatur\n0;20,1\n0,5;21,3\n", "comma-semicolon", "auto", 2, 2, [0, 20.1, 0.5, 21.3], ["Zeit (s)", "Temperatur"]],
    ["\ttime\n1\t2\n", "point-tab", "auto", 1, 2, [1, 2], ["", "time"]],
    ["1\t2\n3\t4\n", "point-tab", "auto", 2, 2, [1, 2, 3, 4]],
    ["1\t2\n3\t4\n", "point-tab", "names", 1, 2, [3, 4], ["1", "2"]],
  ];
  // Past a record's 8191 values and 65535 rows: a range is as long as it is pasted.
  const long = Array.from({ length: 70000 }, (_, i) => i / 8);
  cases.push([long.join("\n"), "point-tab", "none", 70000, 1, long]);
  for (const [text, format, header, rows, columns, values, names = null] of cases) {
    const r = parseRange(text, "Range", F(format), header);
    assert.deepEqual({ rows: r.rows, columns: r.columns, values: r.values, names: r.names },
      { rows, columns, values, names }, `${JSON.stringify(text)} as ${format}`);
  }
  assert.deepEqual(parseRange("1\t2\n3\t4\n", "x", F("point-tab"), "names").notes,
    ["x: its first row holds only numbers, and is skipped as the columns' names"]);
});

test("what cannot be read is said with the range, row and column", () => {
  const cases = [
    ["", "point-tab", "none", "Data is empty: paste or type its numbers"],
    ["1\t2\n3\n", "point-tab", "none", "Data, row 2 has 1 values where the first row has 2"],
    ["1\n\n2\n", "point-tab", "none", "Data, row 2 is empty"],
    ["1\t\t2\n", "point-tab", "none", "Data, row 1, column 2 is empty"],
    ["1\nabc\n", "point-tab", "auto", 'Data, row 2, column 1: "abc" is not a number'],
    ["1e999\n", "point-tab", "none", 'Data, row 1, column 1: "1e999" is out of the range of a double'],
    ["1.5\n", "comma-tab", "none", 'Data, row 1, column 1: "1.5" is not a number'],
    ["1,5\n", "point-tab", "none", 'Data, row 1, column 1: "1,5" is not a number'],
    ["time\n1\n", "point-tab", "none", 'Data, row 1, column 1: "time" is not a number; if the first row names the columns, choose "First row: names"'],
    ["1\tabc\n2\t3\n", "point-tab", "auto", 'Data, row 1, column 2: "abc" is not a number'], // a typo is no name
    ["a\tb\n", "point-tab", "auto", 'Data has only a row of names ("a", "b") and no numbers below it'],
    ["a\tb\tc\n1\t2\n", "point-tab", "auto", "Data, row 1, the names, has 3 cells where the row below has 2 values"],
    ["\n\nx\n1\n\n2\n", "point-tab", "auto", "Data, row 5 is empty"],           // rows as the text numbers them
  ];
  for (const [text, format, header, message] of cases) {
    assert.throws(() => parseRange(text, "Data", F(format), header), { message }, JSON.stringify(text));
  }
  assert.throws(() => parseScalar("", "Divisor", "point"), { message: "Divisor is empty" });
  assert.equal(parseScalar("9,5", "Divisor", "comma"), 9.5);
  assert.throws(() => parseScalar("9,5", "Divisor", "point"), { message: 'Divisor: "9,5" is not a number' });
  assert.deepEqual(parseList("-1 2,5; 4\t7", "t", "comma"), [-1, 2.5, 4, 7]);
  assert.throws(() => parseList("1 x", "t", "point"), { message: 't, number 2: "x" is not a number' });
  assert.throws(() => parseInteger("40000", "Degree", -32768, 32767), { message: "Degree must be from -32768 to 32767, not 40000" });
});

// The page's fields as detectFormat takes them: a range read with a first row of
// names where it has one; a number ({number: text}) or numbers ({list: text}) typed in a field.
const ranges = (texts) => Object.entries(texts).map(([name, text]) => {
  if (typeof text === "string") return { name, text, read: (format) => parseRange(text, name, format, "auto") };
  const [read, typed] = text.number ? [parseScalar, text.number] : [parseList, text.list];
  return { name, text: typed, read: (format) => read(typed, name, format.decimal) };
});
const lines = (...cells) => cells.join("\n") + "\n";

test("one format for all the ranges, detected from them together, or a question", () => {
  const x = lines("0", "0,5", "1", "1,5", "2", "2,5", "3", "3,5", "4");
  const y = lines("20,1", "21,3", "22,8", "24,0", "25,9", "27,1", "29,4", "31,0", "33,2");
  const cases = [
    // [label, fields, format or status, question]
    ["x 0 / 0,5 / 1 makes y 20,1 / 21,3 decimal commas too", { x, y }, "comma-tab"],
    ["... whichever range comes first", { y, x }, "comma-tab"],
    ["a spreadsheet's copy of integers", { Data: "1\t2\n3\t4\n" }, "point-tab"],
    ["CSV", { Data: "1.5,2\n3,4\n" }, "point-comma"],
    ["a semicolon sheet with names", { Data: "Zeit (s);Temperatur\n0;20,1\n" }, "comma-semicolon"],
    ["decimal commas beside tabs", { Data: "1,5\t2\n", Bins: "2\n" }, "comma-tab"],
    ["spaces", { Data: "1 2\n3 4\n" }, "point-space"],
    ["a row of bounds", { Data: "5\n15\n", Bins: "10,20,30,40\n" }, "point-comma"],
    ["y alone could be either", { x: lines("0", "1", "2"), y: lines("20,1", "21,3", "22,8") }, "ambiguous",
      "y reads as 3 × 2 (decimal points, separated by commas) or as 3 × 1 (decimal commas)"],
    ["x and y disagree", { x, y: y.replace(/,/g, ".") }, "disagree",
      "x reads only with decimal commas; y reads only with decimal points: one way must read them all"],
    ["tabs against semicolons", { x: "1\t2\n", y: "1;2\n" }, "disagree",
      "x reads only separated by tabs; y reads only separated by semicolons: one way must read them all"],
    ["an unreadable range is left to its own message", { Data: lines("1", "abc"), Bins: "2\n" }, "point-tab"],
    ["nothing pasted", {}, "empty"],
    ["a divisor with a decimal comma", { Series: "1\n2\n", Divisor: { number: "2,5" } }, "comma-tab"],
    ["t with decimal points makes the knots CSV", { x: "1,2\n", t: { list: "2.5; 3" } }, "point-comma"],
  ];
  for (const [label, texts, want, question] of cases) {
    const got = detectFormat(ranges(texts));
    if (got.format) assert.equal(got.format.id, want, label);
    else assert.deepEqual([got.status, got.question], [want, question ?? ""], label);
  }
});

test("a number is shown as the shortest text that reads back to the same double", () => {
  const values = [0.1, 0.1 + 0.2, 1.5187500000000007, -0, 5e-324, -1.7976931348623157e308, 1e21, 1e-7, 123456789.125,
    2 ** 53 + 2, Infinity, -Infinity, NaN];
  const want = ["0.1", "0.30000000000000004", "1.5187500000000007", "-0", "5e-324", "-1.7976931348623157e+308", "1e+21",
    "1e-7", "123456789.125", "9007199254740994", "inf", "-inf", "nan"];
  assert.deepEqual(values.map((v) => formatNumber(v)), want);
  assert.equal(formatNumber(-0.1, true), "-0,1");
  // A spreadsheet's copy of them reads back to the same doubles, with either mark.
  for (const [comma, format] of [[false, "point-tab"], [true, "comma-tab"]]) {
    const text = formatRange(1, values.length, values, comma);
    assert.ok(text.endsWith("\n") && !text.slice(0, -1).includes("\n"));
    const back = parseRange(text, "copy", F(format)).values;
    back.forEach((v, i) => assert.ok(Object.is(v, values[i]), `${values[i]} read back as ${v} (${format})`));
  }
  // And so do random doubles of every exponent.
  const view = new DataView(new ArrayBuffer(8));
  let state = 0x9e3779b97f4a7c15n;
  for (let i = 0; i < 20000; ++i) {
    state ^= (state << 13n) & 0xffffffffffffffffn;
    state ^= state >> 7n;
    state ^= (state << 17n) & 0xffffffffffffffffn;
    view.setBigUint64(0, state);
    const v = view.getFloat64(0);
    if (Number.isNaN(v)) continue;
    for (const [comma, decimal] of [[false, "point"], [true, "comma"]]) {
      const back = parseScalar(formatNumber(v, comma), "v", decimal);
      if (!Object.is(back, v)) assert.fail(`${state.toString(16)}: ${formatNumber(v, comma)} reads back as ${back}`);
    }
  }
});

test("the largest asymmetry of a matrix, beyond a few units of rounding", () => {
  const eps = 2 ** -52;
  const cases = [
    // [label, n, values row after row, [row, column, upper, lower] or null]
    ["symmetric", 2, [1, 2, 2, 1], null],
    ["the issue's kind", 2, [2, 1, 1.5, 3], [1, 2, 1, 1.5]],
    ["4 units of 1 apart: the same", 2, [0, 1, 1 + 4 * eps, 0], null],
    ["6 units of 1 apart: differs", 2, [0, 1, 1 + 6 * eps, 0], [1, 2, 1, 1 + 6 * eps]],
    ["0.1 + 0.2 against 0.3", 2, [0, 0.1 + 0.2, 0.3, 0], null],
    ["-0 against 0", 2, [0, -0, 0, 0], null],
    ["both NaN: the same", 2, [0, NaN, NaN, 0], null],
    ["an infinity against itself: the same", 2, [0, Infinity, Infinity, 0], null],
    ["an infinity against a number differs", 2, [0, Infinity, 1e308, 0], [1, 2, Infinity, 1e308]],
    ["an infinity against the other differs", 2, [0, -Infinity, Infinity, 0], [1, 2, -Infinity, Infinity]],
    ["the largest of several", 3, [0, 1, 5, 1.5, 0, 7, 2, 7.5, 0], [1, 3, 5, 2]],
    ["the first of equal ones", 3, [0, 1, 2, 2, 0, 5, 3, 6, 0], [1, 2, 1, 2]],
    ["a NaN against a number outranks any difference", 3, [0, 1, 1e300, 2, 0, NaN, -1e300, 3, 0], [2, 3, NaN, 3]],
    ["the first NaN among NaNs", 3, [0, NaN, 1, 2, 0, 4, NaN, NaN, 0], [1, 2, NaN, 2]],
    ["one by one", 1, [7], null],
  ];
  for (const [label, n, values, want] of cases) {
    const got = largestAsymmetry(values, n);
    assert.deepEqual(got && [got.row, got.column, got.upper, got.lower], want, label);
  }
});

test("a text in a message is quoted as the tool quotes a cell: escaped, and cut after 40 bytes", () => {
  const cases = [
    ["abc", '"abc"'],
    ['a"b\\c', '"a\\"b\\\\c"'],
    ["tab\there\r\n\u001b\u007f", '"tab\\there\\r\\n\\x1B\\x7F"'],
    ["x".repeat(40), `"${"x".repeat(40)}"`],
    ["x".repeat(41), `"${"x".repeat(40)}..." (41 bytes)`],
    // Never inside a character: 20 two-byte characters fill 40 bytes, the 21st is left out whole.
    ["é".repeat(25), `"${"é".repeat(20)}..." (50 bytes)`],
    ["a" + "€".repeat(20), `"a${"€".repeat(13)}..." (61 bytes)`],
    ["1".repeat(5_000_000), `"${"1".repeat(40)}..." (5000000 bytes)`],
  ];
  for (const [text, quoted] of cases) assert.equal(quoteText(text), quoted, JSON.stringify(text.slice(0, 50)));
  assert.throws(() => parseRange(`1\n${"z".repeat(100000)}\n`, "Data", F("point-tab")),
    { message: `Data, row 2, column 1: "${"z".repeat(40)}..." (100000 bytes) is not a number` });
  assert.throws(() => parseInteger("9".repeat(60), "Degree", 0, 10), { message: `Degree must be from 0 to 10, not "${"9".repeat(40)}..." (60 bytes)` });
});

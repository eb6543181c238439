// The page in Debian's chromium, used as a person uses it: opened from disk,
// ranges pasted in, a function picked, run from the keyboard or the button;
// the number format it shows read, the result table read back and checked to
// the bit against the native library, refusals read in words, and no request
// ever leaving the disk.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const puppeteer = require("puppeteer-core");
const { parseRange, formatById } = require("../src/ranges.js");
const { bits, fromBits, isNaNBits } = require("../src/library.js");
const { runNative, root } = require("./native.js");

const web = process.env.TARNEX_WEB_DIR || path.join(root, "build", "web");
const shots = process.env.TARNEX_WEB_SCREENSHOTS || path.join(root, "build", "web-test", "screenshots");
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

const { exampleText: example } = require("../examples.js");
// A range as a spreadsheet's copy gives it: tab-separated rows, CRLF line ends.
const asCopied = (csv) => csv.trim().split("\n").map((l) => l.split(",").join("\t")).join("\r\n") + "\r\n";
// The same, from a spreadsheet that writes decimal commas and separates CSV cells by semicolons.
const asSemicolons = (csv) => csv.trim().split("\n").map((l) => l.split(",").map((c) => c.replace(".", ",")).join(";")).join("\n");
// A column with decimal commas, as a spreadsheet set to such a language copies it.
const withCommas = (csv) => csv.replace(/\./g, ",");
// A record of CSV text (commas between cells, decimal points).
const record = (text) => {
  const r = parseRange(text, "range", formatById("point-comma"));
  return { rows: r.rows, columns: r.columns, values: r.values };
};
const column = (values) => ({ rows: values.length, columns: 1, values });

// The export a case runs: the function's own, or its accurate form when the case chooses it.
const ACCURATE = { DIAGONALIZE: "tarnex_diagonalize_accurate", POLYCURVEFIT: "tarnex_polycurvefit_accurate" };
const exportOf = (c) => (c.method === "accurate" ? ACCURATE[c.fn] : c.fn);
const labelOf = (c) => (c.method === "accurate" ? `${c.fn} (accurate)` : c.fn);

const noisy = example("smooth/noisy.csv");
const knots = example("spline/x.csv");
const table = example("spline/table.csv");
// How each function is used, and what the native library makes of the same numbers.
const CASES = [
  { fn: "FREQUENCY", a: asCopied(example("frequency/data.csv")), b: asCopied(example("frequency/bins.csv")), run: "click",
    args: () => [record(example("frequency/data.csv")), record(example("frequency/bins.csv"))] },
  { fn: "DIAGONALIZE", a: asSemicolons(example("diagonalize/matrix.csv")), run: "ctrl-enter",
    args: () => [record(example("diagonalize/matrix.csv"))] },
  { fn: "POLYCURVEFIT", a: withCommas(example("polycurvefit/time.csv")), b: withCommas(example("polycurvefit/height.csv")),
    scalars: { degree: "2" }, comma: true, run: "enter:degree",
    args: () => [record(example("polycurvefit/time.csv")), record(example("polycurvefit/height.csv")), 2] },
  { fn: "CUBICSPLINES", a: knots, b: example("spline/y.csv"), run: "click",
    args: () => [record(knots), record(example("spline/y.csv"))] },
  { fn: "CALCSPLINE", a: asCopied(knots), b: table, scalars: { t: "-1 2.5; 4.25 7 16" }, run: "enter:t",
    warns: "2 abscissas lie outside the knots 0 to 15 (the first: -1): evaluated on the last interval's cubic",
    args: () => [-1, 2.5, 4.25, 7, 16].map((t) => [record(knots), record(table), t]) },
  { fn: "SMOOTHSG", a: asCopied(noisy), scalars: { window: "3", order: "1" }, run: "click",
    args: () => [record(noisy), 3, 1] },
  { fn: "SMOOTHWEIGHTS", a: withCommas(noisy), b: "1\t2\t3\t2\t1\n", scalars: { divisor: "9,0" }, comma: true, run: "enter:divisor",
    args: () => [record(noisy), record("1,2,3,2,1"), 9] },
];

// What a person gets wrong, and the words the page must show for it: the
// library's own reason for a refusal (args: the call it refuses), or the page's
// line naming the field at fault.
const REFUSALS = [
  { fn: "DIAGONALIZE", a: "1\t2\t3\n4\t5\t6\n", args: [record("1,2,3\n4,5,6")] },
  { fn: "POLYCURVEFIT", a: "1\n2\n3\n4\n", b: "2\n4\n", scalars: { degree: "1" },
    args: [record("1\n2\n3\n4"), record("2\n4"), 1] },
  { fn: "POLYCURVEFIT", a: "1\n2\n3\n", b: "1\n2\n3\n", scalars: { degree: "0" }, args: [record("1\n2\n3"), record("1\n2\n3"), 0] },
  { fn: "DIAGONALIZE", method: "accurate", a: "1\t2\t3\n4\t5\t6\n", args: [record("1,2,3\n4,5,6")] },
  { fn: "POLYCURVEFIT", method: "accurate", a: "1\n2\n3\n", b: "1\n2\n3\n", scalars: { degree: "0" },
    args: [record("1\n2\n3"), record("1\n2\n3"), 0] },
  { fn: "CALCSPLINE", a: "1\n2\n3\n", b: "1\t2\t3\t4\n", scalars: { t: "1" },
    args: [record("1\n2\n3"), record("1,2,3,4"), 1] },
  { fn: "FREQUENCY", a: "1\n2\nabc\n", b: "2\n", says: ['Data, row 3, column 1: "abc" is not a number'] },
  { fn: "SMOOTHWEIGHTS", a: "1\n2\n3\n", b: "", scalars: { divisor: "1" }, says: ["Weights (an odd number) is empty: paste or type its numbers"] },
  { fn: "POLYCURVEFIT", a: "1\n2\n3\n", b: "1\n2\n3\n", scalars: { degree: "1.5" }, says: ['Degree: "1.5" is not a whole number'] },
];

let browser, page, profile, singleton;
const requests = [];
const errors = []; // uncaught exceptions and console errors (a refused script, a CSP violation)

before(async () => {
  profile = fs.mkdtempSync(path.join(process.env.TMPDIR || os.tmpdir(), "tarnex-chromium-"));
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  // chromium's one-instance socket goes in a folder under TMPDIR, about 40 bytes deeper: under a
  // deep TMPDIR it passes the 107 bytes of a Unix socket's path and chromium stops. So it gets
  // /tmp, and the folder (the profile links to it) is removed after, should chromium not.
  const env = { ...process.env, TMPDIR: "/tmp" };
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args, env });
  try {
    singleton = path.dirname(fs.readlinkSync(path.join(profile, "SingletonSocket")));
  } catch {
    singleton = undefined; // this chromium made none
  }
  page = await browser.newPage();
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    requests.push(request.url());
    if (request.url().startsWith("file://")) request.continue();
    else request.abort();
  });
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
  await page.setViewport({ width: 1100, height: 900 });
  await page.goto(pathToFileURL(path.join(web, "index.html")).href);
  await page.waitForSelector("body[data-ready=true]", { timeout: 10000 });
  assert.deepEqual(errors, []);
  fs.mkdirSync(shots, { recursive: true });
});

after(async () => {
  if (browser) await browser.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
  if (singleton?.startsWith("/tmp/")) fs.rmSync(singleton, { recursive: true, force: true });
});

// Fills the form as a person pastes: each range's text lands in its box at
// once; the number format is left to the page to detect, the first row to be
// recognised and the defined function to run, unless the case chooses them
// (format, header, method).
async function fill(c) {
  await page.select("#function", c.fn);
  if (!(await page.$eval("#detect", (el) => el.hidden))) await page.click("#detect");
  await page.select("#header", c.header ?? "auto");
  const typed = (el, value) => {
    el.value = value;
    el.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertFromPaste" }));
  };
  for (const [id, text] of [["range-a", c.a], ["range-b", c.b ?? ""]]) await page.$eval(`#${id}`, typed, text);
  for (const [id, value] of Object.entries(c.scalars ?? {})) {
    const tag = await page.$eval(`#${id}`, (el) => el.tagName);
    if (tag === "SELECT") await page.select(`#${id}`, value);
    else await page.$eval(`#${id}`, typed, value);
  }
  if (c.format) await page.select("#format", c.format);
  if (!(await page.$eval("#method-field", (el) => el.hidden))) await page.select("#method", c.method ?? "defined");
  else assert.equal(c.method, undefined, `${c.fn} has one method`);
}

// What the form shows of the reading: the format chosen and its note, and the line under each range.
const shown = () => page.evaluate(() => {
  const $ = (id) => document.getElementById(id);
  return { format: $("format").value, note: $("format-note").textContent, a: $("range-a-info").textContent, b: $("range-b-info").textContent };
});

async function run(how = "click") {
  if (how === "click") await page.click("#run");
  else if (how === "ctrl-enter") {
    await page.focus("#range-a");
    await page.keyboard.down("Control");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Control");
  } else {
    await page.focus(`#${how.split(":")[1]}`);
    await page.keyboard.press("Enter");
  }
}

const resultTable = () => page.$$eval("#result tbody tr", (rows) =>
  rows.map((tr) => Array.from(tr.querySelectorAll("td"), (td) => ({ bits: td.dataset.bits, value: td.dataset.value }))));

for (const c of CASES) {
  test(`${c.fn}: the table holds the native library's bits, and its copy reads back to them`, async () => {
    await fill(c);
    await run(c.run);
    const messages = await page.$eval("#messages", (el) => el.textContent);
    assert.equal(messages, c.warns ?? "");
    assert.equal(await page.$eval("#result-section", (el) => el.hidden), false);

    const calls = c.fn === "CALCSPLINE" ? c.args().map((args) => ({ fn: c.fn, args })) : [{ fn: c.fn, args: c.args() }];
    const native = runNative(calls);
    const want = c.fn === "CALCSPLINE"
      ? { rows: native.length, columns: 1, bits: native.map((n) => n.result.bits[0]) }
      : native[0].result;
    const rows = await resultTable();
    assert.equal(rows.length, want.rows);
    assert.ok(rows.every((r) => r.length === want.columns));
    assert.deepEqual(rows.flat().map((cell) => cell.bits), want.bits);

    // The copy: tab-separated rows, with the page's decimal mark, whose texts read back to the same doubles.
    const copy = await page.$eval("#result-text", (el) => el.value);
    const copied = parseRange(copy, "copy", formatById(c.comma ? "comma-tab" : "point-tab"));
    const shown = parseRange(rows.map((r) => r.map((cell) => cell.value).join("\t")).join("\n"), "data-value", formatById("point-tab"));
    const seen = await page.$$eval("#result tbody td", (tds) => tds.map((td) => td.textContent).join("\n"));
    assert.ok(!seen.includes(c.comma ? "." : ","), "the table's decimal mark");
    assert.equal(copied.rows, want.rows);
    assert.equal(copied.columns, want.columns);
    // Each text reads back to the native double (a NaN to a NaN: text carries no payload).
    const same = (values) => values.map((v, i) => (Number.isNaN(v) && isNaNBits(want.bits[i]) ? want.bits[i] : bits(v)));
    assert.deepEqual(same(copied.values), want.bits, "the copy");
    assert.deepEqual(same(shown.values), want.bits, "data-value");

    // Every chart has its series, each with points to draw.
    const series = await page.$eval("#chart", (el) => el.charts.map((u) => u.data.slice(1).map((y) => y.filter((v) => v != null).length)));
    assert.ok(series.length >= 1 && series.every((s) => s.length > 0 && s.every((n) => n > 0)), `chart series: ${JSON.stringify(series)}`);
    await page.screenshot({ path: path.join(shots, `${c.fn.toLowerCase()}.png`), fullPage: true });
  });
}

// What a person pastes from their own exports, what the form must show of its
// reading, and the call the table must then hold the native bits of (null:
// no table, and the error the page says instead).
const lines = (...cells) => cells.join("\n") + "\n";
const X = lines("0", "0,5", "1", "1,5", "2", "2,5", "3", "3,5", "4");
const Y = lines("20,1", "21,3", "22,8", "24,0", "25,9", "27,1", "29,4", "31,0", "33,2");
const XS = [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4], YS = [20.1, 21.3, 22.8, 24, 25.9, 27.1, 29.4, 31, 33.2];
const INTEGERS = lines("0", "1", "2", "3", "4", "5", "6", "7", "8");
const AMBIGUOUS = "y reads as 9 × 2 (decimal points, separated by commas) or as 9 × 1 (decimal commas)";
const READINGS = [
  { label: "x 0 / 0,5 / 1 and y 20,1 / 21,3: both with decimal commas", fn: "POLYCURVEFIT", a: X, b: Y, scalars: { degree: "2" },
    shows: { format: "comma-tab", note: "Detected from x and y.", a: "9 × 1, decimal commas", b: "9 × 1, decimal commas" },
    call: [column(XS), column(YS), 2], comma: true },
  { label: "the same with a first row of names", fn: "POLYCURVEFIT", a: "Zeit (s)\n" + X, b: "Temperatur\r\n" + Y, scalars: { degree: "2" },
    shows: { format: "comma-tab", a: '9 × 1, decimal commas, under the names "Zeit (s)"', b: '9 × 1, decimal commas, under the names "Temperatur"' },
    call: [column(XS), column(YS), 2], comma: true },
  { label: "a first row of names said to be numbers", fn: "POLYCURVEFIT", a: "Zeit (s)\n" + X, b: "Temperatur\n" + Y, header: "none",
    scalars: { degree: "2" }, shows: { format: "point-tab" }, says: 'x, row 1, column 1: "Zeit (s)" is not a number; if the first row names the columns, choose "First row: names"' },
  { label: "y alone reads two ways: the page asks", fn: "POLYCURVEFIT", a: INTEGERS, b: Y, scalars: { degree: "2" },
    shows: { format: "", note: `Choose one: ${AMBIGUOUS}.`, a: "9 × 1" },
    says: `Choose how the numbers are written, under Numbers: ${AMBIGUOUS}.` },
  { label: "... answered with decimal commas", fn: "POLYCURVEFIT", a: INTEGERS, b: Y, format: "comma-tab", scalars: { degree: "2" },
    shows: { format: "comma-tab", note: "As you chose.", b: "9 × 1, decimal commas" },
    call: [column([0, 1, 2, 3, 4, 5, 6, 7, 8]), column(YS), 2], comma: true },
  { label: "... answered with CSV: the table is of what the form shows", fn: "POLYCURVEFIT", a: INTEGERS, b: Y, format: "point-comma",
    scalars: { degree: "2" }, shows: { format: "point-comma", b: "9 × 2, separated by commas" },
    call: [column([0, 1, 2, 3, 4, 5, 6, 7, 8]), record(Y), 2] },
  { label: "x with decimal commas, y with points: the page asks", fn: "POLYCURVEFIT", a: X, b: Y.replace(/,/g, "."), scalars: { degree: "2" },
    shows: { format: "", a: "It reads only with decimal commas: choose under Numbers.", b: "It reads only with decimal points: choose under Numbers." },
    says: "Choose how the numbers are written, under Numbers: x reads only with decimal commas; y reads only with decimal points: one way must read them all." },
  { label: "a chosen format that a range doesn't read in", fn: "POLYCURVEFIT", a: X, b: Y, format: "point-tab", scalars: { degree: "2" },
    shows: { format: "point-tab", a: 'x, row 2, column 1: "0,5" is not a number' }, says: 'x, row 2, column 1: "0,5" is not a number' },
  { label: "a semicolon sheet's column and a divisor with a decimal comma", fn: "SMOOTHWEIGHTS", a: "Höhe;Zeit\n1,5;0\n2;1\n2,5;2\n3;3\n",
    b: "1;1;1\n", scalars: { divisor: "2,5" }, shows: { format: "comma-semicolon", a: '4 × 2, separated by semicolons, decimal commas, under the names "Höhe", "Zeit"' },
    call: [{ rows: 4, columns: 2, values: [1.5, 0, 2, 1, 2.5, 2, 3, 3] }, record("1,1,1"), 2.5], comma: true },
  { label: "weights typed with tabs beside a semicolon sheet: the page asks", fn: "SMOOTHWEIGHTS", a: "1,5;0\n2;1\n2,5;2\n",
    b: "1\t1\t1\n", scalars: { divisor: "3" }, shows: { format: "" },
    says: "Choose how the numbers are written, under Numbers: Series reads only with decimal commas, separated by semicolons; " +
      "Weights (an odd number) reads only separated by tabs: one way must read them all." },
  { label: "a row of bounds is a list of bounds", fn: "FREQUENCY", a: lines(5, 15, 15, 25, 35, 45, 12, 38), b: "10,20,30,40\n",
    shows: { format: "point-comma", b: "1 × 4, separated by commas" },
    call: [column([5, 15, 15, 25, 35, 45, 12, 38]), column([10, 20, 30, 40])] },
  { label: "data as a row are all counted", fn: "FREQUENCY", a: "1\t2\t3\t4\t5\n", b: "2\n4\n",
    call: [column([1, 2, 3, 4, 5]), column([2, 4])] },
  { label: "bounds in two columns: a list each, said in a note", fn: "FREQUENCY", a: lines(0.5, 1.5, 2.2, 2.7, 3.5), b: "1\t2\n2.5\t3\n",
    notes: ["Bins (the bounds, ascending): 2 × 2: each column is a list of 2 bounds, counted into its own column of counts"],
    columns: [[column([0.5, 1.5, 2.2, 2.7, 3.5]), column([1, 2.5])], [column([0.5, 1.5, 2.2, 2.7, 3.5]), column([2, 3])]] },
  { label: "a matrix that is not symmetric: said, and computed on its upper triangle", fn: "DIAGONALIZE", a: "2\t1\n1,5\t3\n",
    shows: { format: "comma-tab" }, notes: ["Matrix: not symmetric: row 1, column 2 holds 1 but row 2, column 1 holds 1,5; the upper triangle is used"],
    call: [{ rows: 2, columns: 2, values: [2, 1, 1.5, 3] }], comma: true },
  { label: "a NaN against a number is the largest asymmetry", fn: "DIAGONALIZE", a: "1\t2\t3\n2.5\t1\tnan\n3\t1e300\t1\n",
    notes: ["Matrix: not symmetric: row 2, column 3 holds nan but row 3, column 2 holds 1e+300; the upper triangle is used",
      'Matrix, row 2, column 3: "nan" is not a finite number: the results that depend on it are not either'],
    call: [{ rows: 3, columns: 3, values: [1, 2, 3, 2.5, 1, NaN, 3, 1e300, 1] }] },
];

test("the page reads what was meant: one number format shown for every range, asked for when they read two ways", async () => {
  for (const r of READINGS) {
    await fill(r);
    const form = await shown();
    for (const [k, v] of Object.entries(r.shows ?? {})) assert.equal(form[k], v, `${r.label}: ${k}`);
    await run();
    const errors = await page.$$eval("#messages p.error", (ps) => ps.map((p) => p.textContent));
    const warnings = await page.$$eval("#messages p.warning", (ps) => ps.map((p) => p.textContent));
    const hidden = await page.$eval("#result-section", (el) => el.hidden);
    if (r.says) {
      assert.deepEqual([errors, hidden], [[r.says], true], r.label);
      continue;
    }
    assert.deepEqual([errors, warnings], [[], r.notes ?? []], r.label);
    // The table holds the native bits of the call as the form showed it, a column a list of bounds.
    const want = r.call ? runNative([{ fn: r.fn, args: r.call }])[0].result
      : { bits: runNative(r.columns.map((args) => ({ fn: r.fn, args }))).map((n) => n.result.bits) };
    const rows = await resultTable();
    const bitsShown = r.call ? rows.flat().map((cell) => cell.bits) : want.bits.map((_, c) => rows.map((row) => row[c].bits));
    assert.deepEqual(bitsShown, want.bits, r.label);
    const texts = await page.$$eval("#result tbody td", (tds) => tds.map((td) => td.textContent));
    assert.ok(texts.every((t) => !t.includes(r.comma ? "." : ",")), `${r.label}: the decimal mark`);
    const copy = parseRange(await page.$eval("#result-text", (el) => el.value), "copy", formatById(r.comma ? "comma-tab" : "point-tab"));
    assert.deepEqual(copy.values.map((v) => (Number.isNaN(v) ? "nan" : bits(v))), rows.flat().map((cell) => (isNaNBits(cell.bits) ? "nan" : cell.bits)), `${r.label}: the copy`);
  }
  await fill(READINGS[0]);
  await run();
  await page.screenshot({ path: path.join(shots, "decimal-commas.png"), fullPage: true });
  await fill(READINGS[3]);
  await run();
  await page.screenshot({ path: path.join(shots, "ambiguous.png") });
});

test("the fitted polynomial is drawn from its coefficients across the points", async () => {
  await fill(READINGS[0]);
  await run();
  const chart = await page.$eval("#chart", (el) => {
    const u = el.charts[0];
    const column = (label) => u.data[u.series.findIndex((s) => s.label === label)];
    return { x: u.data[0], curve: column("fitted polynomial"), points: column("points (9)"), labels: u.series.map((s) => s.label) };
  });
  assert.deepEqual(chart.labels.slice(1), ["points (9)", "fitted polynomial"]);
  const curve = chart.x.map((x, i) => [x, chart.curve[i]]).filter(([, y]) => y != null);
  assert.equal(curve.length, 601, "vertices of the curve");
  assert.deepEqual([curve[0][0], curve[600][0]], [Math.min(...XS), Math.max(...XS)], "from the first point to the last");
  // It follows c0 + c1 t + c2 t², where the straight joins of the fitted values would not.
  const c = (await resultTable()).slice(0, 3).map((row) => Number(row[2].value));
  for (const k of [37, 100, 333, 512]) {
    const [t, y] = curve[k];
    const want = c[0] + c[1] * t + c[2] * t * t;
    assert.ok(Math.abs(y - want) < 1e-9 * Math.abs(want), `vertex ${k}: ${y}, the polynomial ${want}`);
  }
});

// Each function with an accurate form, on input where its two methods differ:
// a correlation matrix (equal diagonal values, so 45° rotations) and the example fit.
const CORRELATION = "1\t0.6\t0.3\n0.6\t1\t0.6\n0.3\t0.6\t1\n";
const METHODS = [
  { fn: "DIAGONALIZE", a: CORRELATION, args: () => [record("1,0.6,0.3\n0.6,1,0.6\n0.3,0.6,1")] },
  { fn: "POLYCURVEFIT", a: asCopied(example("polycurvefit/time.csv")), b: asCopied(example("polycurvefit/height.csv")),
    scalars: { degree: "2" }, args: () => [record(example("polycurvefit/time.csv")), record(example("polycurvefit/height.csv")), 2] },
];

test("the method chosen computes the table and the chart, and the page says which ran", async () => {
  for (const m of METHODS) {
    const [defined, accurate] = runNative(["defined", "accurate"].map((method) => ({ fn: exportOf({ ...m, method }), args: m.args() })));
    assert.notDeepEqual(defined.result.bits, accurate.result.bits, `${m.fn}: the two methods differ on this input`);
    for (const [method, native] of [["defined", defined], ["accurate", accurate]]) {
      const c = { ...m, method }, label = labelOf(c);
      await fill(c);
      await run();
      assert.deepEqual(await page.$$eval("#messages p", (ps) => ps.map((p) => p.textContent)), [], label);
      const rows = await resultTable();
      assert.deepEqual(rows.flat().map((cell) => cell.bits), native.result.bits, `${label}: the table`);
      const said = await page.$eval("#result-method", (el) => (el.hidden ? null : el.textContent));
      assert.match(said, method === "accurate" ? /^(Fitted by the accurate fit|Computed by the accurate eigen-solver): / :
        /^(Fitted|Computed) by the defined function: /, label);

      // The chart is of the same numbers: the eigenvalues, or the polynomial of these coefficients and these residuals.
      const charts = await page.$eval("#chart", (el) => el.charts.map((u) => ({
        title: u.root.parentElement.querySelector(".chart-title").textContent, x: u.data[0],
        series: Object.fromEntries(u.series.slice(1).map((s, i) => [s.label, u.data[i + 1]])) })));
      assert.equal(charts[0].title.includes("(accurate)"), method === "accurate", `${label}: ${charts[0].title}`);
      const cells = native.result.bits.map(fromBits);
      const columns = native.result.columns;
      if (m.fn === "DIAGONALIZE") {
        const n = columns;
        assert.deepEqual(charts[0].series["eigenvalues (scree)"].map(bits), native.result.bits.slice(n * n), `${label}: the scree`);
      } else {
        const D = 2, n = m.args()[0].rows;
        const c3 = (row) => cells[row * 3 + 2];
        const [grid, curve] = [charts[0].x, charts[0].series["fitted polynomial"]];
        const vertices = grid.map((t, i) => [t, curve[i]]).filter(([, y]) => y != null);
        assert.equal(vertices.length, 601, label);
        for (const [t, y] of vertices) {
          let p = c3(D);
          for (let k = D - 1; k >= 0; --k) p = p * t + c3(k);
          assert.equal(bits(y), bits(p), `${label}: the curve at ${t}`);
        }
        const residuals = charts[1].series["residuals (fitted − observed)"].filter((v) => v != null);
        assert.deepEqual(residuals.map(bits), Array.from({ length: n }, (_, i) => native.result.bits[i * columns + 1]), `${label}: the residuals`);
      }
      if (m.fn === "POLYCURVEFIT" && method === "accurate") await page.screenshot({ path: path.join(shots, "polycurvefit-accurate.png"), fullPage: true });
    }
  }
});

// Where on the screen the value (x, y) of chart k is drawn.
const screenPoint = (k, x, y) => page.$eval("#chart", (el, k, x, y) => {
  const u = el.charts[k];
  u.root.scrollIntoView({ block: "center" });
  const box = u.over.getBoundingClientRect();
  return { x: box.left + u.valToPos(x, "x"), y: box.top + u.valToPos(y, "y"), top: box.top, height: box.height };
}, k, x, y);
const frames = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const legend = async (k) => (await frames(), page.$eval("#chart", (el, k) => Array.from(el.charts[k].root.querySelectorAll(".u-legend .u-series"),
  (row) => [row.querySelector(".u-label").textContent, row.querySelector(".u-value").textContent]), k));
const xRange = async (k) => (await frames(), page.$eval("#chart", (el, k) => [el.charts[k].scales.x.min, el.charts[k].scales.x.max], k));

test("the charts show the values under the pointer, zoom, pan and come back", async () => {
  await fill(READINGS[0]);
  await run();
  // The fourth point, (1.5, 24): the pointer on it shows its x and y, the residual chart its residual.
  const p = await screenPoint(0, 1.5, 24);
  await page.mouse.move(p.x, p.y);
  const shownValues = Object.fromEntries(await legend(0));
  assert.equal(shownValues["points (9)"], "1.5, 24");
  const residual = (await resultTable())[3][1].value;
  const lower = await screenPoint(1, 1.5, 0);
  await page.mouse.move(lower.x, lower.y);
  assert.equal(Object.fromEntries(await legend(1))["residuals (fitted − observed)"], `1.5, ${residual}`);

  // A drag from x = 1 to x = 3 zooms to it; Shift+drag pans by the same span; a double click shows all again.
  const [from, to] = [await screenPoint(0, 1, 24), await screenPoint(0, 3, 24)];
  const drag = async (a, b, shift) => {
    if (shift) await page.keyboard.down("Shift");
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move((a.x + b.x) / 2, a.y, { steps: 4 });
    await page.mouse.move(b.x, b.y, { steps: 4 });
    await page.mouse.up();
    if (shift) await page.keyboard.up("Shift");
  };
  const all = await xRange(0);
  await drag(from, to);
  const zoomed = await xRange(0);
  assert.ok(Math.abs(zoomed[0] - 1) < 0.05 && Math.abs(zoomed[1] - 3) < 0.05, `zoomed to ${zoomed}`);
  const right = await screenPoint(0, 2.5, 24), left = await screenPoint(0, 2, 24);
  await drag(right, left, true);
  const panned = await xRange(0);
  assert.ok(Math.abs(panned[0] - 1.5) < 0.05 && Math.abs(panned[1] - panned[0] - (zoomed[1] - zoomed[0])) < 1e-9, `panned to ${panned}`);
  await page.mouse.click(p.x, p.y, { clickCount: 2 });
  assert.deepEqual(await xRange(0), all);
});

test("a chart saved as PNG is a whole PNG of the chart", async () => {
  const { decodePng } = require("./png.js");
  await fill(CASES.find((c) => c.fn === "SMOOTHSG"));
  await run();
  const folder = fs.mkdtempSync(path.join(process.env.TMPDIR || os.tmpdir(), "tarnex-download-"));
  try {
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
    const name = await page.$eval("#chart .chart-save", (a) => a.download);
    await page.click("#chart .chart-save");
    const file = path.join(folder, name);
    for (let waited = 0; !fs.existsSync(file) && waited < 10000; waited += 50) await new Promise((r) => setTimeout(r, 50));
    const png = decodePng(fs.readFileSync(file));
    const canvas = await page.$eval("#chart", (el) => [el.charts[0].ctx.canvas.width, el.charts[0].ctx.canvas.height]);
    assert.equal(png.width, canvas[0]);
    assert.ok(png.height > canvas[1], `${png.height} rows: the plot's ${canvas[1]}, a title and a legend`);
    await cdp.detach();
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

// Inputs whose result is plausible but degenerate, and the warnings the tool gives for them.
const THOUSANDTHS = lines(0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007, 0.008, 0.009);
const WARNINGS = [
  { fn: "CUBICSPLINES", a: "1\n3\n2\n4\n", b: "1\n2\n3\n4\n",
    warns: ["x: the knots do not increase (knot 3, 2, follows 3): the table is not a spline through the points"] },
  { fn: "CALCSPLINE", a: "1\n2\n3\n", b: "1\t2\t3\t4\n5\t6\t7\t8\n", scalars: { t: "0 nan 2" },
    warns: ['t, number 2, "nan" is not a finite number: neither is the result',
      "1 abscissa lies outside the knots 1 to 3 (the first: 0): evaluated on the last interval's cubic"] },
  { fn: "SMOOTHWEIGHTS", a: lines(1, 2, 3, 4, 5), b: "1\t1\n", scalars: { divisor: "2" },
    warns: ["2 weights, an even number: the result is all zeros"] },
  { fn: "SMOOTHWEIGHTS", a: lines(1, 2), b: "1\t1\t1\n", scalars: { divisor: "3" },
    warns: ["the series has 2 values, fewer than the 3 weights: the result is all zeros"] },
  { fn: "SMOOTHWEIGHTS", a: lines(1, 2, 3, 4, 5), b: "1\t1\t1\n", scalars: { divisor: "0" },
    warns: ["Divisor is 0: the result is infinities or nan"] },
  { fn: "SMOOTHSG", a: lines(1, 2, 3), scalars: { window: "2", order: "0" },
    warns: ["the series has 3 values, fewer than the 7 points of the window: the result is all zeros"] },
  { fn: "FREQUENCY", a: lines(1, "nan", 3, "inf"), b: "2\n",
    warns: ['Data, row 2, column 1: "nan" is not a finite number: the results that depend on it are not either'] },
  { fn: "POLYCURVEFIT", a: lines(1, 2), b: lines(1, 2), scalars: { degree: "2" },
    warns: ["2 points are too few for degree 2 (it needs at least 4): every cell is 0 and the flag in row 2D+5 is 1"] },
  { fn: "POLYCURVEFIT", method: "accurate", a: lines(1, 2), b: lines(1, 2), scalars: { degree: "2" },
    warns: ["2 points are too few for degree 2 (it needs at least 4): every cell is 0 and the flag in row 2D+5 is 1"] },
  // x in thousandths: the defined fit's absolute threshold flags it, the accurate fit's scaled one does not.
  { fn: "POLYCURVEFIT", a: THOUSANDTHS, b: lines(3, 1, 4, 1, 5, 9, 2, 6, 5), scalars: { degree: "2" },
    warns: ["the fit is flagged singular: the normal matrix's determinant fell below 1e-7; that threshold is absolute and " +
      "depends on the units of x (x in km instead of m can set it while the coefficients are sound); judge the fit by its standard errors"] },
  { fn: "POLYCURVEFIT", method: "accurate", a: THOUSANDTHS, b: lines(3, 1, 4, 1, 5, 9, 2, 6, 5), scalars: { degree: "2" }, warns: [] },
  // x = ±1 makes x² the constant column: rank deficient at any scale.
  { fn: "POLYCURVEFIT", method: "accurate", a: lines(-1, 1, -1, 1, 1), b: lines(1, 2, 3, 4, 5), scalars: { degree: "2" },
    warns: ["the fit is flagged singular: the design is rank deficient at its own scale (a diagonal of R at most " +
      "n · 2⁻⁵² times the largest, its columns scaled alike): the data do not determine the coefficients, however exactly they are computed"] },
  { fn: "SMOOTHWEIGHTS", a: lines(1, 2, 3, 4, 5), b: "1\t2\t1\n", scalars: { divisor: "4" }, warns: [] },
];

test("a degenerate result comes with the tool's warning, and still shows", async () => {
  for (const w of WARNINGS) {
    await fill(w);
    await run();
    const label = `${labelOf(w)} ${JSON.stringify(w.a)}`;
    assert.deepEqual(await page.$$eval("#messages p.error", (ps) => ps.map((p) => p.textContent)), [], label);
    assert.deepEqual(await page.$$eval("#messages p.warning", (ps) => ps.map((p) => p.textContent)), w.warns, label);
    assert.equal(await page.$eval("#result-section", (el) => el.hidden), false, label);
  }
});

test("a cell of millions of characters is cut in the messages, as the tool cuts it", async () => {
  const cell = "x".repeat(5_000_000);
  await fill({ fn: "SMOOTHSG", a: `1\n${cell}\n3\n`, scalars: { window: "1", order: "0" }, format: "point-tab" });
  const quoted = `"${"x".repeat(40)}..." (5000000 bytes)`;
  assert.equal((await shown()).a, `Series (evenly spaced), row 2, column 1: ${quoted} is not a number`);
  await run();
  const said = await page.$$eval("#messages p", (ps) => ps.map((p) => p.textContent));
  assert.deepEqual(said, [`Series (evenly spaced), row 2, column 1: ${quoted} is not a number`]);
});

test("refusals and unreadable input are said in words, with no table", async () => {
  const refused = runNative(REFUSALS.filter((r) => r.args).map((r) => ({ fn: exportOf(r), args: r.args })));
  for (const r of REFUSALS.filter((r) => r.args)) {
    const native = refused.shift();
    assert.equal(native.result, null);
    r.says = [`${labelOf(r)} returned no result: ${native.reason.text}.`];
  }
  for (const r of REFUSALS) {
    await fill(CASES.find((c) => c.fn === r.fn));
    await run();
    assert.equal(await page.$eval("#result-section", (el) => el.hidden), false, `${r.fn}: no result to start from`);
    await fill(r);
    await run();
    const said = await page.$$eval("#messages p.error", (ps) => ps.map((p) => p.textContent));
    assert.equal(said.length, r.says.length, `${labelOf(r)}: ${said.join(" / ")}`);
    r.says.forEach((s, i) => (s instanceof RegExp ? assert.match(said[i], s) : assert.equal(said[i], s)));
    assert.equal(await page.$eval("#result-section", (el) => el.hidden), true, `${r.fn}: an old result still shows`);
    if (r === REFUSALS[0]) await page.screenshot({ path: path.join(shots, "refusal.png") });
  }
});

test("100 000 pasted values, past what a record holds, give the whole smoothed series", async () => {
  const n = 100000;
  const values = Array.from({ length: n }, (_, i) => Math.round(1e6 * (Math.sin(i / 500) + ((i * 7919) % 101) / 500)) / 1e6);
  await fill({ fn: "SMOOTHSG", a: values.join("\r\n") + "\r\n", scalars: { window: "4", order: "0" } });
  assert.equal(await page.$eval("#range-a-info", (el) => el.textContent), `${n} × 1`);
  await run("click");
  await page.waitForFunction(() => !document.getElementById("result-section").hidden, { timeout: 60000 });
  assert.equal(await page.$eval("#messages", (el) => el.textContent), "");
  assert.equal(await page.$eval("#result-shape", (el) => el.textContent), `(${n} × 1)`);
  // Read inside the page: puppeteer's $$eval holds a handle a cell, too many for 100 000.
  const cells = await page.evaluate(() => Array.from(document.querySelectorAll("#result td"), (td) => td.dataset.bits));
  assert.equal(cells.length, n);
  // Each point, away from a piece's ends, is what the native record export gives on an 8191-value piece around it.
  const pieces = [0, 45000, n - 8191];
  const native = runNative(pieces.map((at) => ({ fn: "SMOOTHSG", args: [record(values.slice(at, at + 8191).join("\n")), 4, 0] })));
  pieces.forEach((at, k) => {
    const from = at === 0 ? 0 : 5, to = at === n - 8191 ? 8191 : 8191 - 5;
    assert.deepEqual(cells.slice(at + from, at + to), native[k].result.bits.slice(from, to), `the piece at ${at}`);
  });
});

test("the copy button puts the tab-separated result on the clipboard", async () => {
  const context = browser.defaultBrowserContext();
  await context.overridePermissions(page.url(), ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  await fill(CASES[0]);
  await run();
  await page.click("#copy");
  await page.waitForFunction(() => document.getElementById("copy-status").textContent !== "");
  assert.equal(await page.$eval("#copy-status", (el) => el.textContent), "Copied: paste it into a spreadsheet.");
  const clip = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(clip, "4\n6\n5\n3\n2\n");
});

test("Tab walks the form in reading order, skipping the fields a function doesn't take", async () => {
  const walk = async (fn, steps) => {
    await page.select("#function", fn);
    if (!(await page.$eval("#detect", (el) => el.hidden))) await page.click("#detect");
    await page.focus("#function");
    const order = [];
    for (let i = 0; i < steps; ++i) {
      await page.keyboard.press("Tab");
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    return order;
  };
  assert.deepEqual(await walk("POLYCURVEFIT", 7), ["range-a", "range-b", "format", "header", "degree", "method", "run"]);
  assert.deepEqual(await walk("DIAGONALIZE", 5), ["range-a", "format", "header", "method", "run"]);
  assert.deepEqual(await walk("SMOOTHSG", 6), ["range-a", "format", "header", "window", "order", "run"]);
});

test("on a phone's width nothing overflows sideways", async () => {
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2 });
  await fill(CASES.find((c) => c.fn === "SMOOTHSG"));
  await run();
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, `the page is ${overflow}px wider than the screen`);
  await page.screenshot({ path: path.join(shots, "phone.png") });
  await page.setViewport({ width: 1100, height: 900 });
});

test("served by a static file server, the page works the same and asks only that server", async () => {
  const http = require("node:http");
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
  const server = http.createServer((req, res) => {
    const file = path.join(web, path.normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)));
    if (!file.startsWith(web) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const served = await browser.newPage();
  const asked = [];
  try {
    await served.setRequestInterception(true);
    served.on("request", (request) => {
      asked.push(request.url());
      if (request.url().startsWith(origin + "/")) request.continue();
      else request.abort();
    });
    await served.goto(`${origin}/index.html`);
    await served.waitForSelector("body[data-ready=true]", { timeout: 10000 });
    await served.select("#function", "CUBICSPLINES");
    await served.click("#example");
    await served.click("#run");
    const cells = await served.$$eval("#result td", (tds) => tds.map((td) => td.dataset.bits));
    const c = CASES.find((k) => k.fn === "CUBICSPLINES");
    assert.deepEqual(cells, runNative([{ fn: c.fn, args: c.args() }])[0].result.bits);
    assert.deepEqual(asked.filter((url) => !url.startsWith(origin + "/")), []);
  } finally {
    await served.close();
    server.closeAllConnections(); // a kept-alive connection would hold close() for seconds
    await new Promise((resolve) => server.close(resolve));
  }
});

test("the page asked for nothing but its own files, and nothing failed in it", () => {
  const foreign = requests.filter((url) => !url.startsWith("file://"));
  assert.deepEqual(foreign, []);
  assert.deepEqual(errors, []);
  // The page is one file: its script, styles and the WebAssembly inside it.
  assert.ok(requests.length > 0 && requests.every((url) => url.endsWith("/index.html")), requests.join(" "));
});

// The tarnex package as its users get it: every function on the golden table bit
// for bit, its warnings and errors as the Python module gives them, and the
// tarball npm pack makes, installed offline into a new project that type-checks a
// TypeScript file against its declarations and runs it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, "..", "..");
const packageDir = process.env.TARNEX_WEB_PACKAGE || path.join(root, "build", "web-package");
const tarnex = await import(pathToFileURL(path.join(packageDir, "tarnex.js")).href);
const { readGolden } = require("./golden.js");
const { bits, isNaNBits } = require("../src/library.js");

// A NaN's sign and payload are the processor's, not part of the promise: every NaN reads as one.
const cell = (hex) => (isNaNBits(hex) ? "nan" : hex);
const cells = (values) => Array.from(values, (v) => cell(bits(v)));
const asMatrix = (r) => Object.defineProperties(Float64Array.from(r.values), { rows: { value: r.rows }, columns: { value: r.columns } });

// Each export of the golden table as the package's function, its answer laid out as the record's.
const int16 = (n) => ((n + 32768) & 0xffff) - 32768;
const uint16 = (n) => n & 0xffff;
const CALLS = {
  FREQUENCY: (d, b) => tarnex.frequency(asMatrix(d), asMatrix(b)),
  DIAGONALIZE: (m) => { const [values, vectors] = tarnex.diagonalize(asMatrix(m)); return [...vectors, ...values]; },
  tarnex_diagonalize_accurate: (m) => { const [values, vectors] = tarnex.diagonalize(asMatrix(m), true); return [...vectors, ...values]; },
  POLYCURVEFIT: (x, y, d) => tarnex.polycurvefit(asMatrix(x), asMatrix(y), int16(d)).table,
  tarnex_polycurvefit_accurate: (x, y, d) => tarnex.polycurvefit(asMatrix(x), asMatrix(y), int16(d), true).table,
  CUBICSPLINES: (x, y) => tarnex.cubicsplines(asMatrix(x), asMatrix(y)),
  CALCSPLINE: (k, t, at) => [tarnex.calcspline(asMatrix(k), asMatrix(t), at)],
  SMOOTHSG: (d, w, o) => tarnex.smoothsg(asMatrix(d), uint16(w), uint16(o)),
  SMOOTHWEIGHTS: (d, w, q) => tarnex.smoothweights(asMatrix(d), asMatrix(w), q),
};
const TOO_LARGE = 4; // TARNEX_REASON_TOO_LARGE: a record's size, which the arrays do not have

const golden = process.env.TARNEX_GOLDEN || path.join(root, "tests", "golden", "golden.txt");
test("every function of the package on the golden table: the record's bits", { skip: !fs.existsSync(golden) && "this tree has no golden table" }, (t) => {
  const { library } = tarnex.records;
  const heard = [];
  const before = tarnex.setWarningHandler((w) => heard.push(w));
  let results = 0, refusals = 0, unlimited = 0;
  try {
    for (const c of readGolden(golden)) {
      const label = `${c.fn} "${c.name}" (line ${c.line})`;
      let got;
      try {
        got = CALLS[c.fn](...c.args);
      } catch (e) {
        assert.ok(e instanceof tarnex.TarnexError || e instanceof RangeError, `${label}: ${e}`);
        assert.equal(c.expected.result, null, `${label}: refused (${e.message}) where the table has a result`);
        if (e instanceof tarnex.TarnexError) assert.deepEqual(e.messages, c.expected.boxes.map((b) => b.slice(5)), `${label}: messages`);
        ++refusals;
        continue;
      }
      if (!c.expected.result) {
        // Refused by the record only for its size: the arrays answer.
        assert.equal(library.call(c.fn, c.args.map((a) => (typeof a === "number" && c.fn !== "SMOOTHWEIGHTS" && c.fn !== "CALCSPLINE" ? (c.fn === "POLYCURVEFIT" ? int16(a) : uint16(a)) : a))).reason.code, TOO_LARGE, label);
        ++unlimited;
        continue;
      }
      assert.deepEqual(cells(got), c.expected.result.bits.map(cell), label);
      ++results;
    }
  } finally {
    tarnex.setWarningHandler(before);
  }
  t.diagnostic(`${results} results to the bit, ${refusals} refusals, ${unlimited} past a record's size answered; ${heard.length} warnings`);
  assert.ok(results > 200);
});

test("inputs as plain arrays, Float64Arrays, arrays of rows and matrices; Float64Arrays out", () => {
  const column = tarnex.smoothsg([0, 1, 4, 9, 16, 25, 36], 1, 2);
  assert.ok(column instanceof Float64Array);
  assert.deepEqual(Array.from(column), [2, 2, 2, 2, 2, 2, 2]);
  assert.deepEqual(Array.from(tarnex.smoothsg(Float64Array.of(0, 1, 4, 9, 16, 25, 36), 1, 2)), Array.from(column));
  const row = tarnex.smoothsg([[0, 1, 4, 9, 16, 25, 36]], 1, 2);
  assert.deepEqual([row.rows, row.columns, Array.from(row)], [1, 7, Array.from(column)]);
  assert.deepEqual(Array.from(tarnex.frequency([1, 2, 2, 3, 5], [2, 4])), [3, 1, 1]);
  // 2-D bins: the first rows values in storage order are the bounds, the columns shape the result (as in Python).
  const counts = tarnex.frequency([1, 2, 2, 3, 5], [[2, 9], [4, 9]]);
  assert.deepEqual([counts.rows, counts.columns, Array.from(counts)], [3, 2, [3, 2, 0, 0, 0, 0]]);
  const [values, vectors] = tarnex.diagonalize([[3, 1], [1, 3]]);
  assert.deepEqual([Array.from(values), vectors.rows, vectors.columns], [[3.999999997889456, 1.9999999989447277], 2, 2]);
  assert.deepEqual(Array.from(tarnex.diagonalize([[3, 1], [1, 3]], true)[0]), [4.000000000000001, 2.0000000000000004]);
  const fit = tarnex.polycurvefit([0, 1, 2, 3], [1, 3, 3, 5], 1);
  assert.deepEqual([fit.degree, fit.singular, fit.table.rows, fit.table.columns], [1, false, 8, 3]);
  assert.equal(fit.at(10), 13.199999999999998);
  assert.deepEqual(Array.from(fit.at([0, 10])), [fit.at(0), fit.at(10)]);
  const table = tarnex.cubicsplines([0, 1, 2], [0, 1, 0]);
  assert.deepEqual([table.rows, table.columns, Array.from(table)], [2, 4, [0, 1.5, 0, -0.5, 1, 0, -1.5, 0.5]]);
  assert.equal(tarnex.calcspline([0, 1, 2], table, 0.5), 0.6875);
  const heard = [];
  const before = tarnex.setWarningHandler((w) => heard.push(w.message));
  try {
    assert.deepEqual(Array.from(tarnex.calcspline([0, 1, 2], table, [0.5, 1.5, 3])), [0.6875, 0.6875, -1]);
  } finally {
    tarnex.setWarningHandler(before);
  }
  assert.deepEqual(heard, ["t outside the knots 0.0 to 2.0 (the first: 3.0): evaluated on the last interval's cubic"]);
  for (const wrong of ["123", [1, "2", 3], [[1, 2], [3]], 5, null])
    assert.throws(() => tarnex.smoothsg(wrong, 1, 0), (e) => e instanceof TypeError || e instanceof RangeError, JSON.stringify(wrong));
  assert.throws(() => tarnex.smoothsg([1, 2, 3], 1.5, 0), TypeError);
});

test("refusals are TarnexErrors with the library's code and sentence", () => {
  const refusals = [
    [() => tarnex.diagonalize([[1, 2, 3], [4, 5, 6]]), "DIAGONALIZE", 5, "Symmetric matrix must be square", ["Symmetric matrix must be square"]],
    [() => tarnex.cubicsplines([1], [1]), "CUBICSPLINES", 2, "x has 1 rows: a spline needs at least 2 points", []],
    [() => tarnex.polycurvefit([1, 2, 3], [1, 2, 3], 0), "POLYCURVEFIT", 3, "the degree must be at least 1, not 0", []],
    [() => tarnex.smoothsg([1, 2, 3, 4, 5, 6, 7], 9, 0), "SMOOTHSG", 3, /window/, []],
  ];
  for (const [call, fn, code, sentence, messages] of refusals) {
    assert.throws(call, (e) => {
      assert.ok(e instanceof tarnex.TarnexError && e instanceof Error);
      assert.deepEqual([e.name, e.function, e.code, [...e.messages]], ["TarnexError", fn, code, messages]);
      if (sentence instanceof RegExp) assert.match(e.sentence, sentence); else assert.equal(e.sentence, sentence);
      assert.equal(e.message, `${fn}: ${e.sentence}`);
      return true;
    });
  }
});

test("the warnings are the Python module's, each heard once", () => {
  const cases = [
    [() => tarnex.smoothsg([1, 2, 3], 2, 0), ["the series has 3 values, fewer than the 7 points of the window: the result is all zeros"]],
    [() => tarnex.smoothweights([1, 2, 3, 4, 5], [1, 1], 2), ["2 weights, an even number: the result is all zeros"]],
    [() => tarnex.smoothweights([1, 2], [1, 1, 1], 3), ["the series has 2 values, fewer than the 3 weights: the result is all zeros"]],
    [() => tarnex.smoothweights([1, 2, 3, 4, 5], [1, 1, 1], Infinity), ["divisor is inf: the result is not finite either"]],
    [() => tarnex.cubicsplines([1, 3, 2, 4], [1, 2, 3, 4]),
      ["the knots do not increase (x[2] = 2.0 follows 3.0): the table is not a spline through the points"]],
    [() => tarnex.frequency([1, NaN, 3], [2]), ["data[1] is nan: the results that depend on it are not finite either"]],
    [() => tarnex.frequency([[1, 2], [-Infinity, 4]], [2]), ["data[1, 0] is -inf: the results that depend on it are not finite either"]],
    [() => tarnex.polycurvefit([1, 2], [1, 2], 2), ["2 points are too few for degree 2 (it needs at least 4): every value is 0 and singular is true"]],
    [() => tarnex.calcspline([0, 1, 2], [[0, 1.5, 0, -0.5], [1, 0, -1.5, 0.5]], [NaN, -1, 5]),
      ["t holds nan: the result there is not finite either",
        "2 values of t lie outside the knots 0.0 to 2.0 (the first: -1.0): evaluated on the last interval's cubic"]],
    [() => tarnex.smoothsg([1, 2, 3, 4, 5, 6, 7], 1, 0), []],
  ];
  for (const [call, want] of cases) {
    const heard = [];
    const before = tarnex.setWarningHandler((w) => { assert.ok(w instanceof tarnex.TarnexWarning); heard.push(w.message); });
    try { call(); } finally { tarnex.setWarningHandler(before); }
    assert.deepEqual(heard, want);
  }
  const repr = [[1, "1.0"], [0.1, "0.1"], [1e-5, "1e-05"], [1e16, "1e+16"], [123456789012345680, "1.2345678901234568e+17"],
    [-2.5, "-2.5"], [1e15, "1000000000000000.0"], [5e-324, "5e-324"], [-0, "-0.0"], [0.0001, "0.0001"]];
  for (const [v, text] of repr) assert.equal(tarnex.pythonRepr(v), text, String(v));
});

test("npm pack's tarball installs offline into a new project, type-checks and runs", { timeout: 120000 }, () => {
  const work = path.join(root, "build", "web-test", "package-project");
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const env = { ...process.env, npm_config_cache: path.join(work, ".npm-cache"), npm_config_update_notifier: "false" };
  const packed = JSON.parse(execFileSync("npm", ["pack", "--json", "--pack-destination", work, packageDir], { env, encoding: "utf8" }));
  const tarball = path.join(work, packed[0].filename);
  assert.deepEqual(packed[0].files.map((f) => f.path).sort(), ["README.md", "package.json", "tarnex.d.ts", "tarnex.js"]);
  fs.writeFileSync(path.join(work, "package.json"), JSON.stringify({ name: "uses-tarnex", private: true, type: "module" }));
  execFileSync("npm", ["install", "--offline", "--no-audit", "--no-fund", "--loglevel=error", tarball], { cwd: work, env });
  fs.writeFileSync(path.join(work, "use.ts"), `import { smoothsg, polycurvefit, diagonalize, TarnexError, type Matrix, type PolyFit } from "tarnex";
const smoothed: Float64Array = smoothsg([1, 2, 4, 7, 11, 16, 22, 29], 1, 0);
const fit: PolyFit = polycurvefit([0, 1, 2, 3], [1, 3, 3, 5], 1);
const [values, vectors]: [Float64Array, Matrix] = diagonalize([[2, 1], [1, 2]], true);
let refused = "";
try { diagonalize([[1, 2, 3]]); } catch (e) { if (e instanceof TarnexError) refused = \`\${e.code} \${e.sentence}\`; }
console.log(JSON.stringify({ smoothed: Array.from(smoothed), c: Array.from(fit.coefficients), r2: fit.r_squared,
  values: Array.from(values), rows: vectors.rows, refused }));
`);
  fs.writeFileSync(path.join(work, "tsconfig.json"), JSON.stringify({ compilerOptions: { target: "es2022", module: "nodenext",
    moduleResolution: "nodenext", strict: true, noEmit: true, types: [], lib: ["es2022", "dom"] }, files: ["use.ts"] }));
  execFileSync(path.join(here, "..", "node_modules", ".bin", "tsc"), ["--noEmit", "-p", work], { cwd: work, encoding: "utf8" });
  // A type the declarations refuse is caught: the check is not vacuous.
  fs.writeFileSync(path.join(work, "wrong.ts"), `import { smoothsg } from "tarnex";\nconst n: number = smoothsg([1], "one", 0);\n`);
  const config = JSON.parse(fs.readFileSync(path.join(work, "tsconfig.json"), "utf8"));
  fs.writeFileSync(path.join(work, "tsconfig.wrong.json"), JSON.stringify({ ...config, files: ["wrong.ts"] }));
  assert.throws(() => execFileSync(path.join(here, "..", "node_modules", ".bin", "tsc"), ["-p", path.join(work, "tsconfig.wrong.json")],
    { cwd: work, encoding: "utf8", stdio: "pipe" }), (e) => /wrong\.ts.*error TS(2345|2322|2769)/.test(e.stdout));
  // Run as a user runs it: compiled by tsc into JavaScript beside it.
  execFileSync(path.join(here, "..", "node_modules", ".bin", "tsc"), ["-p", work, "--noEmit", "false", "--outDir", path.join(work, "out")], { cwd: work });
  const out = JSON.parse(execFileSync(process.execPath, [path.join(work, "out", "use.js")], { cwd: work, encoding: "utf8" }));
  const expected = {
    smoothed: Array.from(tarnex.smoothsg([1, 2, 4, 7, 11, 16, 22, 29], 1, 0)),
    c: Array.from(tarnex.polycurvefit([0, 1, 2, 3], [1, 3, 3, 5], 1).coefficients),
    r2: tarnex.polycurvefit([0, 1, 2, 3], [1, 3, 3, 5], 1).r_squared,
    values: Array.from(tarnex.diagonalize([[2, 1], [1, 2]], true)[0]), rows: 2, refused: "5 Symmetric matrix must be square",
  };
  assert.deepEqual(out, expected);
});

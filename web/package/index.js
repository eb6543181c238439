// The TARNEX worksheet functions for JavaScript, in Node and in browsers: the
// library's own sources compiled to WebAssembly, carried inside this module, so
// nothing is fetched at run time. The functions and their arguments are the
// Python module's; numbers go in as Float64Arrays or plain arrays (a 1-D input
// is a column, an array of rows or a Matrix keeps its shape) and come out as
// Float64Arrays, a 2-D result as a Matrix: a Float64Array row after row with
// rows and columns on it. The page is built from this module, so the two
// compute alike: every call goes through the same record forms (../src/library.js).
import createTarnexModule from "tarnex-wasm";
import TarnexLibrary from "../src/library.js";

const library = await TarnexLibrary.load(createTarnexModule);
const { ArgumentError } = TarnexLibrary;

// A function of the library returned no result: code is the reason's number
// (tarnex.h's TARNEX_REASON_*), sentence the library's reason, messages the
// texts it showed during the call.
export class TarnexError extends Error {
  constructor(fn, sentence, messages = [], code = null) {
    super(`${fn}: ${sentence}`);
    this.name = "TarnexError";
    this.function = fn;
    this.sentence = sentence;
    this.code = code;
    this.messages = Object.freeze([...messages]);
  }
}

// A plausible but degenerate result (too few points, even weights, a NaN in the input), or a
// message the library showed beside a result.
export class TarnexWarning extends Error {
  constructor(text) {
    super(text);
    this.name = "TarnexWarning";
  }
}

const inNode = typeof process === "object" && typeof process.emitWarning === "function";
let warningHandler = null;

// Who hears the warnings: handler(warning) for each, or null for the default
// (process.emitWarning in Node, console.warn in a browser). Returns the one before.
export function setWarningHandler(handler) {
  if (handler !== null && typeof handler !== "function") throw new TypeError("the warning handler must be a function or null");
  const before = warningHandler;
  warningHandler = handler;
  return before;
}

function warn(text) {
  const warning = new TarnexWarning(text);
  if (warningHandler) warningHandler(warning);
  else if (inNode) process.emitWarning(warning);
  else console.warn(`TarnexWarning: ${text}`);
}

// A double as Python's repr writes it (1.0, 1e-05, 1e+16, nan, inf), so that the warnings read as the Python module's.
export function pythonRepr(value) {
  if (Number.isNaN(value)) return "nan";
  if (value === Infinity) return "inf";
  if (value === -Infinity) return "-inf";
  if (value === 0) return Object.is(value, -0) ? "-0.0" : "0.0";
  const [mantissa, exponentText] = value.toExponential().split("e");
  const exponent = Number(exponentText);
  const negative = mantissa.startsWith("-");
  const digits = mantissa.replace(/^-/, "").replace(".", "");
  let text;
  if (exponent < -4 || exponent >= 16) {
    const lead = digits.length > 1 ? `${digits[0]}.${digits.slice(1)}` : digits;
    text = `${lead}e${exponent < 0 ? "-" : "+"}${String(Math.abs(exponent)).padStart(2, "0")}`;
  } else if (exponent < 0) {
    text = `0.${"0".repeat(-exponent - 1)}${digits}`;
  } else if (digits.length > exponent + 1) {
    text = `${digits.slice(0, exponent + 1)}.${digits.slice(exponent + 1)}`;
  } else {
    text = `${digits}${"0".repeat(exponent + 1 - digits.length)}.0`;
  }
  return negative ? `-${text}` : text;
}

// values, row after row, as a Matrix of rows x columns.
function matrix(values, rows, columns) {
  Object.defineProperties(values, { rows: { value: rows, enumerable: true }, columns: { value: columns, enumerable: true } });
  return values;
}

const isNumbers = (x) => ArrayBuffer.isView(x) && !(x instanceof DataView) && !(x instanceof BigInt64Array) && !(x instanceof BigUint64Array);

// An argument as the library's {rows, columns, values, ndim}: a 1-D input a column.
function toValues(x, name) {
  const checkNumber = (v, where) => {
    if (typeof v !== "number") throw new TypeError(`${name}${where} must be a number, not ${v === null ? "null" : typeof v}`);
    return v;
  };
  if (isNumbers(x) && Number.isInteger(x.rows) && Number.isInteger(x.columns)) {
    if (x.rows * x.columns !== x.length)
      throw new RangeError(`${name} is ${x.rows} x ${x.columns} but holds ${x.length} values`);
    return { rows: x.rows, columns: x.columns, values: Float64Array.from(x), ndim: 2 };
  }
  if (isNumbers(x)) return { rows: x.length, columns: 1, values: Float64Array.from(x), ndim: 1 };
  if (!Array.isArray(x)) throw new TypeError(`${name} must be an array of numbers, an array of rows or a Float64Array`);
  if (x.length > 0 && (Array.isArray(x[0]) || isNumbers(x[0]))) {
    const columns = x[0].length;
    const values = new Float64Array(x.length * columns);
    x.forEach((row, r) => {
      if (!(Array.isArray(row) || isNumbers(row)) || row.length !== columns)
        throw new RangeError(`${name}[${r}] has ${row && row.length} values where the first row has ${columns}`);
      for (let c = 0; c < columns; ++c) values[r * columns + c] = checkNumber(row[c], `[${r}][${c}]`);
    });
    return { rows: x.length, columns, values, ndim: 2 };
  }
  const values = new Float64Array(x.length);
  for (let i = 0; i < x.length; ++i) values[i] = checkNumber(x[i], `[${i}]`);
  return { rows: x.length, columns: 1, values, ndim: 1 };
}

const record = (v) => ({ rows: v.rows, columns: v.columns, values: v.values });
const longerSide = (v) => Math.max(v.rows, v.columns);

function integer(value, name, lo, hi) {
  if (typeof value !== "number" || !Number.isInteger(value)) throw new TypeError(`${name} must be a whole number, not ${value}`);
  if (value < lo || value > hi) throw new RangeError(`${name} must be from ${lo} to ${hi}, not ${value}`);
  return value;
}

function real(value, name) {
  if (typeof value !== "number") throw new TypeError(`${name} must be a number, not ${typeof value}`);
  return value;
}

// The Python module's warning for the first value that is not finite, by its place.
function nonFinite(v, name) {
  const i = v.values.findIndex((x) => !Number.isFinite(x));
  if (i < 0) return;
  const place = v.ndim === 1 ? `[${i}]` : `[${Math.floor(i / v.columns)}, ${i % v.columns}]`;
  warn(`${name}${place} is ${pythonRepr(v.values[i])}: the results that depend on it are not finite either`);
}

// export's result for args, or a TarnexError with the library's reason; the
// messages the library showed beside a result become warnings.
function compute(exportName, args, label = exportName) {
  let out;
  try {
    out = library.compute(exportName, args);
  } catch (e) {
    if (e instanceof ArgumentError) throw new RangeError(`${label}: ${e.message}`);
    throw e;
  }
  if (!out.result) {
    const reason = out.reason || { code: null, text: "the library gave no reason" };
    throw new TarnexError(label, reason.text, out.messages, reason.code);
  }
  for (const m of out.messages) warn(`${label}: ${m}`);
  return out.result;
}

// A result in the shape of the input it follows: a Float64Array for a 1-D one.
const shapedLike = (result, v) => (v.ndim === 1 ? result.values : matrix(result.values, result.rows, result.columns));

// Counts of the data values up to, between and above the ascending bounds.
export function frequency(data, bins) {
  const d = toValues(data, "data"), b = toValues(bins, "bins");
  nonFinite(d, "data");
  nonFinite(b, "bins");
  return shapedLike(compute("FREQUENCY", [record(d), record(b)]), b);
}

// [values, vectors] of a real symmetric matrix (its upper triangle read): the
// eigenvalues largest first, and the eigenvectors a column each.
export function diagonalize(matrixArgument, accurate = false) {
  const m = toValues(matrixArgument, "matrix");
  if (typeof accurate !== "boolean") throw new TypeError(`accurate must be true or false, not ${typeof accurate}`);
  nonFinite(m, "matrix");
  const label = accurate ? "tarnex_diagonalize_accurate" : "DIAGONALIZE";
  const result = compute(label, [record(m)]);
  const n = result.columns;
  return [result.values.slice(n * n, n * n + n), matrix(result.values.slice(0, n * n), n, n)];
}

// What POLYCURVEFIT returns, by name, with the record's three-column table;
// at(x) evaluates the polynomial.
export class PolyFit {
  constructor(fields) {
    Object.assign(this, fields);
    Object.freeze(this);
  }

  get degree() {
    return this.coefficients.length - 1;
  }

  // The polynomial at x (a number, or an array of them), by Horner's rule from 0 as the Python module does.
  at(x) {
    const c = this.coefficients;
    const one = (t) => {
      let value = 0;
      for (let k = c.length - 1; k >= 0; --k) value = value * t + c[k];
      return value;
    };
    if (typeof x === "number") return one(x);
    return Float64Array.from(toValues(x, "x").values, one);
  }
}

// The least-squares polynomial of the given degree through the points (x, y).
export function polycurvefit(x, y, degree, accurate = false) {
  const xv = toValues(x, "x"), yv = toValues(y, "y");
  const D = integer(degree, "degree", -0x8000, 0x7fff);
  if (typeof accurate !== "boolean") throw new TypeError(`accurate must be true or false, not ${typeof accurate}`);
  const n = longerSide(xv);
  if (yv.values.length < n) throw new RangeError(`y holds ${yv.values.length} values; x gives ${n} points`);
  nonFinite(xv, "x");
  nonFinite(yv, "y");
  if (D >= 1 && n <= D + 1)
    warn(`${n} points are too few for degree ${D} (it needs at least ${D + 2}): every value is 0 and singular is true`);
  const table = compute(accurate ? "tarnex_polycurvefit_accurate" : "POLYCURVEFIT", [record(xv), record(yv), D]);
  const cell = (row, column) => table.values[row * 3 + column];
  const column = (c, from, count) => Float64Array.from({ length: count }, (_, i) => cell(from + i, c));
  return new PolyFit({
    coefficients: column(2, 0, D + 1),
    standard_errors: column(2, D + 1, D + 1),
    std_error: cell(2 * D + 2, 2),
    r_squared: cell(2 * D + 3, 2),
    r: cell(2 * D + 4, 2),
    singular: cell(2 * D + 5, 2) !== 0,
    fitted: column(0, 0, n),
    residuals: column(1, 0, n),
    table: matrix(table.values, table.rows, 3),
  });
}

// The coefficient table of the natural cubic spline through (x, y): a row a, b, c, d per interval.
export function cubicsplines(x, y) {
  const xv = toValues(x, "x"), yv = toValues(y, "y");
  const n = xv.rows;
  if (yv.values.length < n) throw new RangeError(`y holds ${yv.values.length} values; x gives ${n} points`);
  nonFinite(xv, "x");
  nonFinite(yv, "y");
  const knots = xv.values.subarray(0, n);
  for (let i = 1; i < knots.length; ++i) {
    if (!(knots[i] > knots[i - 1])) {
      warn(`the knots do not increase (x[${i}] = ${pythonRepr(knots[i])} follows ${pythonRepr(knots[i - 1])}): ` +
        "the table is not a spline through the points");
      break;
    }
  }
  const table = compute("CUBICSPLINES", [record(xv), record(yv)]);
  return matrix(table.values, table.rows, 4);
}

// The value at t of the spline whose table cubicsplines made from these knots:
// a number for a number t, else a Float64Array (a Matrix for a 2-D t).
export function calcspline(knots, table, t) {
  const k = toValues(knots, "knots"), tb = toValues(table, "table");
  const n = k.rows;
  if (n >= 2 && tb.values.length < 4 * (n - 1))
    throw new RangeError(`table holds ${tb.values.length} values; ${n} knots need 4 x ${n - 1}`);
  nonFinite(k, "knots");
  nonFinite(tb, "table");
  let values, flat;
  if (typeof t === "number") {
    values = compute("CALCSPLINE", [record(k), record(tb), t]).values[0];
    flat = [t];
  } else {
    const tv = toValues(t, "t");
    flat = tv.values;
    const result = compute("tarnex_calcspline_many", [record(k), record(tb), { rows: flat.length, columns: 1, values: flat }], "CALCSPLINE");
    values = tv.ndim === 1 ? result.values : matrix(result.values, tv.rows, tv.columns);
  }
  const strange = Array.prototype.find.call(flat, (at) => !Number.isFinite(at));
  if (strange !== undefined) warn(`t holds ${pythonRepr(strange)}: the result there is not finite either`);
  const lo = k.values[0], hi = k.values[n - 1];
  const outside = Array.prototype.filter.call(flat, (at) => Number.isFinite(at) && !(lo <= at && at <= hi));
  if (outside.length) {
    const count = outside.length > 1 ? `${outside.length} values of t lie` : "t";
    warn(`${count} outside the knots ${pythonRepr(lo)} to ${pythonRepr(hi)} (the first: ${pythonRepr(outside[0])}): ` +
      "evaluated on the last interval's cubic");
  }
  return values;
}

// Savitzky-Golay smoothing (order 0), or the slope (1) or curvature (2), over windows of 5 to 13 points (window 1 to 5).
export function smoothsg(data, window, order) {
  const d = toValues(data, "data");
  const w = integer(window, "window", 0, 0xffff), o = integer(order, "order", 0, 0xffff);
  nonFinite(d, "data");
  const points = w >= 1 && w <= 5 ? 2 * w + 3 : 0;
  if (points && longerSide(d) < points)
    warn(`the series has ${longerSide(d)} values, fewer than the ${points} points of the window: the result is all zeros`);
  return shapedLike(compute("SMOOTHSG", [record(d), w, o]), d);
}

// A centred filter with the caller's odd number of weights, each weighted sum divided by divisor.
export function smoothweights(data, weights, divisor) {
  const d = toValues(data, "data"), wv = toValues(weights, "weights");
  const q = real(divisor, "divisor");
  nonFinite(d, "data");
  nonFinite(wv, "weights");
  if (!Number.isFinite(q)) warn(`divisor is ${pythonRepr(q)}: the result is not finite either`);
  const count = longerSide(wv);
  if (count % 2 === 0) warn(`${count} weights, an even number: the result is all zeros`);
  else if (longerSide(d) < count)
    warn(`the series has ${longerSide(d)} values, fewer than the ${count} weights: the result is all zeros`);
  return shapedLike(compute("SMOOTHWEIGHTS", [record(d), record(wv), q]), d);
}

// The record-level interface the web page is built on: the loaded library
// (compute, call, splineAt) and its helpers. Not part of the functions' promise.
export const records = Object.freeze({
  library, ArgumentError, DEGENERATE: TarnexLibrary.DEGENERATE,
  bits: TarnexLibrary.bits, fromBits: TarnexLibrary.fromBits, isNaNBits: TarnexLibrary.isNaNBits,
});

export const version = "1.0.0";

// The table of calls that the web build must answer with the native library's
// bits: the examples, random inputs large enough to take every fast path, and
// the inputs the library refuses or answers with a message.
"use strict";
const { exampleRange: example } = require("../examples.js");

// A fixed sequence of doubles in [lo, hi) (mulberry32: 32-bit integer steps).
let state = 0x7a12e3;
function uniform(lo, hi) {
  state = (state + 0x6d2b79f5) | 0;
  let t = Math.imul(state ^ (state >>> 15), 1 | state);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return lo + (hi - lo) * (((t ^ (t >>> 14)) >>> 0) / 4294967296);
}
const column = (values) => ({ rows: values.length, columns: 1, values });
const row = (values) => ({ rows: 1, columns: values.length, values });
const uniforms = (n, lo, hi) => Array.from({ length: n }, () => uniform(lo, hi));
const ascending = (n, lo, hi) => uniforms(n, lo, hi).sort((a, b) => a - b);
const series = (n, f) => Array.from({ length: n }, (_, i) => f(i));
function symmetric(n) {
  const v = new Array(n * n);
  for (let r = 0; r < n; ++r) for (let c = r; c < n; ++c) v[r * n + c] = v[c * n + r] = uniform(-5, 5);
  return { rows: n, columns: n, values: v };
}

const cases = [];
const add = (label, fn, ...args) => cases.push({ label, fn, args });

const data = example("frequency/data.csv");
add("frequency: examples", "FREQUENCY", data, example("frequency/bins.csv"));
add("frequency: 300 values, 40 bounds (sorted copy)", "FREQUENCY", column(uniforms(300, -10, 10)), column(ascending(40, -9, 9)));
add("frequency: two columns of bounds", "FREQUENCY", column(uniforms(50, 0, 4)), { rows: 2, columns: 2, values: [1, 2, 2.5, 3] });
add("frequency: nan, infinities, -0", "FREQUENCY", row([NaN, Infinity, -Infinity, -0, 0, 1]), column([-1, 0, 1]));
add("frequency: no bounds (refused)", "FREQUENCY", data, { rows: 0, columns: 1, values: [] });

add("diagonalize: examples", "DIAGONALIZE", example("diagonalize/matrix.csv"));
for (const n of [1, 3, 9, 10, 24]) add(`diagonalize: random ${n} x ${n}`, "DIAGONALIZE", symmetric(n));
add("diagonalize: 0 x 0", "DIAGONALIZE", { rows: 0, columns: 0, values: [] });
add("diagonalize: not square (message)", "DIAGONALIZE", { rows: 2, columns: 3, values: [1, 2, 3, 4, 5, 6] });
add("diagonalize: a nan", "DIAGONALIZE", { rows: 2, columns: 2, values: [1, NaN, NaN, 2] });

const time = example("polycurvefit/time.csv");
const height = example("polycurvefit/height.csv");
add("polycurvefit: examples, degree 2", "POLYCURVEFIT", time, height, 2);
const xs = ascending(60, -3, 3);
const ys = xs.map((x) => 1 - 2 * x + 0.5 * x * x * x + uniform(-0.1, 0.1));
for (const degree of [1, 3, 6]) add(`polycurvefit: 60 points, degree ${degree}`, "POLYCURVEFIT", column(xs), column(ys), degree);
add("polycurvefit: x as a row", "POLYCURVEFIT", row(xs.slice(0, 9)), column(ys.slice(0, 9)), 2);
add("polycurvefit: too few points (flagged)", "POLYCURVEFIT", column([1, 2, 3]), column([2, 4, 5]), 2);
add("polycurvefit: degree 0 (refused)", "POLYCURVEFIT", time, height, 0);
add("polycurvefit: y shorter than x (refused)", "POLYCURVEFIT", time, column([1, 2]), 1);

const knots = example("spline/x.csv");
const table = example("spline/table.csv");
add("cubicsplines: examples", "CUBICSPLINES", knots, example("spline/y.csv"));
const sx = ascending(200, 0, 50);
add("cubicsplines: 200 random knots", "CUBICSPLINES", column(sx), column(sx.map(Math.sin)));
add("cubicsplines: two knots", "CUBICSPLINES", column([0, 1]), column([3, 5]));
for (const t of [0, 4.25, 5, 10.999, 16, -2, NaN]) add(`calcspline: t = ${t}`, "CALCSPLINE", knots, table, t);

const noisy = example("smooth/noisy.csv");
for (let window = 1; window <= 5; ++window)
  for (let order = 0; order <= 2; ++order) add(`smoothsg: window ${window}, order ${order}`, "SMOOTHSG", noisy, window, order);
add("smoothsg: a row of 3000", "SMOOTHSG", row(series(3000, (i) => Math.sin(i / 40) + uniform(-0.2, 0.2))), 5, 1);
add("smoothsg: shorter than the window", "SMOOTHSG", column([1, 2, 3]), 1, 0);
add("smoothsg: window 6 (refused)", "SMOOTHSG", noisy, 6, 0);

add("smoothweights: examples", "SMOOTHWEIGHTS", noisy, example("smooth/weights.csv"), 9);
add("smoothweights: 3000 values, 13 weights", "SMOOTHWEIGHTS", column(series(3000, () => uniform(-1, 1))), column(uniforms(13, 0, 1)), 3.7);
add("smoothweights: divisor 0", "SMOOTHWEIGHTS", noisy, column([1, 2, 1]), 0);
add("smoothweights: even weights", "SMOOTHWEIGHTS", noisy, column([1, 1]), 2);

// The page's spline goes through tarnex_calcspline_many: t of any shape, and its refusal.
add("calcspline many: t as a 2 x 4 record", "tarnex_calcspline_many", knots, table,
  { rows: 2, columns: 4, values: [0, 4.25, 5, 10.999, 16, -2, NaN, 7] });
add("calcspline many: no t", "tarnex_calcspline_many", knots, table, { rows: 0, columns: 1, values: [] });
add("calcspline many: a table too short (refused)", "tarnex_calcspline_many", knots, row([1, 2, 3, 4]), column([1]));
for (const n of [3, 12]) add(`diagonalize accurate: random ${n} x ${n}`, "tarnex_diagonalize_accurate", symmetric(n));
add("polycurvefit accurate: examples, degree 2", "tarnex_polycurvefit_accurate", time, height, 2);
add("polycurvefit accurate: 60 points, degree 6", "tarnex_polycurvefit_accurate", column(xs), column(ys), 6);
add("polycurvefit accurate: too few points (flagged)", "tarnex_polycurvefit_accurate", column([1, 2, 3]), column([2, 4, 5]), 2);
add("polycurvefit accurate: degree 0 (refused)", "tarnex_polycurvefit_accurate", time, height, 0);

module.exports = { cases };

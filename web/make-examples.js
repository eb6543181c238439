// Writes examples.js for the page from examples/: each function's inputs as a
// spreadsheet's copy gives them (tab-separated rows), its numbers as arguments.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const { parseRange, formatRange } = require("./src/ranges.js");

const root = path.join(__dirname, "..");
function range(file) {
  let text = fs.readFileSync(path.join(root, "examples", file), "utf8");
  if (/^[a-z]/i.test(text)) text = text.slice(text.indexOf("\n") + 1);  // a header line
  const r = parseRange(text, file, "point");
  return formatRange(r.rows, r.columns, r.values);
}

const examples = {
  FREQUENCY: { a: range("frequency/data.csv"), b: range("frequency/bins.csv") },
  DIAGONALIZE: { a: range("diagonalize/matrix.csv") },
  POLYCURVEFIT: { a: range("polycurvefit/time.csv"), b: range("polycurvefit/height.csv"), scalars: { degree: "2" } },
  CUBICSPLINES: { a: range("spline/x.csv"), b: range("spline/y.csv") },
  CALCSPLINE: { a: range("spline/x.csv"), b: range("spline/table.csv"), scalars: { t: "2.5 4.25 7 16" } },
  SMOOTHSG: { a: range("smooth/noisy.csv"), scalars: { window: "2", order: "0" } },
  SMOOTHWEIGHTS: { a: range("smooth/noisy.csv"), b: range("smooth/weights.csv"), scalars: { divisor: "9" } },
};
fs.writeFileSync(process.argv[2], `var TarnexExamples = ${JSON.stringify(examples, null, 1)};\n`);

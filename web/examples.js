// The inputs under examples/, for the page's "Fill in an example" and for the
// tests. Run as a program, it writes the page's examples.js: each function's
// inputs as a spreadsheet's copy gives them (tab-separated rows).
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const { parseRange, formatById, formatRange } = require("./src/ranges.js");

const root = path.join(__dirname, "..");

// The text of examples/FILE without its header line, where it has one.
function exampleText(file) {
  const text = fs.readFileSync(path.join(root, "examples", file), "utf8");
  return /^[a-z]/i.test(text) ? text.slice(text.indexOf("\n") + 1) : text;
}

// The range of examples/FILE as a record {rows, columns, values}.
function exampleRange(file) {
  const { rows, columns, values } = parseRange(exampleText(file), file, formatById("point-comma"));
  return { rows, columns, values };
}

function asCopied(file) {
  const r = exampleRange(file);
  return formatRange(r.rows, r.columns, r.values);
}

if (require.main === module) {
  const examples = {
    FREQUENCY: { a: asCopied("frequency/data.csv"), b: asCopied("frequency/bins.csv") },
    DIAGONALIZE: { a: asCopied("diagonalize/matrix.csv") },
    POLYCURVEFIT: { a: asCopied("polycurvefit/time.csv"), b: asCopied("polycurvefit/height.csv"), scalars: { degree: "2" } },
    CUBICSPLINES: { a: asCopied("spline/x.csv"), b: asCopied("spline/y.csv") },
    CALCSPLINE: { a: asCopied("spline/x.csv"), b: asCopied("spline/table.csv"), scalars: { t: "2.5 4.25 7 16" } },
    SMOOTHSG: { a: asCopied("smooth/noisy.csv"), scalars: { window: "2", order: "0" } },
    SMOOTHWEIGHTS: { a: asCopied("smooth/noisy.csv"), b: asCopied("smooth/weights.csv"), scalars: { divisor: "9" } },
  };
  fs.writeFileSync(process.argv[2], `var TarnexExamples = ${JSON.stringify(examples, null, 1)};\n`);
}

module.exports = { exampleText, exampleRange };

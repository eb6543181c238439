// Ranges as text: what a spreadsheet's copy gives (rows of tab-separated
// cells), CSV with commas or semicolons, numbers with a decimal point or a
// decimal comma; and back, as tab-separated rows a spreadsheet pastes.
(function (root, factory) {
  if (typeof module === "object" && module.exports) module.exports = factory();
  else root.TarnexRanges = factory();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;
  const SPECIAL = { inf: Infinity, infinity: Infinity, nan: NaN };

  // A range the page cannot read: message says where and what.
  class RangeTextError extends Error {}

  const SEPARATOR_NAMES = { "\t": "tabs", ";": "semicolons", ",": "commas", " ": "spaces" };

  // Which character separates the cells. decimal is "point", "comma" or
  // "auto"; a decimal comma rules the comma out as a separator.
  function chooseSeparator(lines, decimal) {
    const text = lines.join("\n");
    if (text.includes("\t")) return "\t";
    if (text.includes(";")) return ";";
    if (!text.includes(",") || decimal === "comma") return " ";
    if (decimal === "point") return ",";
    // Rows of different comma counts and no decimal point: a column of decimal commas.
    const commas = lines.map((line) => splitCells(line, ",").length);
    const ragged = commas.some((n) => n !== commas[0]);
    return ragged && !text.includes(".") ? " " : ",";
  }

  // Splits a line at sep outside double quotes; "" inside quotes is a quote.
  function splitCells(line, sep) {
    if (sep === " ") return line.trim().split(/[ ]+/);
    const cells = [];
    let cell = "";
    let quoted = false;
    for (let i = 0; i < line.length; ++i) {
      const ch = line[i];
      if (quoted) {
        if (ch === '"' && line[i + 1] === '"') { cell += '"'; ++i; }
        else if (ch === '"') quoted = false;
        else cell += ch;
      } else if (ch === '"' && cell.trim() === "") {
        quoted = true;
        cell = "";
      } else if (ch === sep) {
        cells.push(cell);
        cell = "";
      } else {
        cell += ch;
      }
    }
    cells.push(cell);
    return cells;
  }

  // The number a cell holds, or null when it holds none. A comma is a decimal
  // mark unless decimal is "point"; a cell may not mix the two marks.
  function parseNumber(cell, decimal) {
    let text = cell.trim().replace(/^\u2212/, "-");
    const special = SPECIAL[text.replace(/^[+-]/, "").toLowerCase()];
    if (special !== undefined) return text.startsWith("-") ? -special : special;
    if (decimal === "comma" && text.includes(".")) return null;
    if (text.includes(",")) {
      if (decimal === "point" || text.includes(".") || text.indexOf(",") !== text.lastIndexOf(",")) return null;
      text = text.replace(",", ".");
    }
    if (!NUMBER.test(text)) return null;
    return Number(text);
  }

  // Reads text into {rows, columns, values, separator, decimalComma}. name
  // ("Range A") starts every error message. decimal: "auto", "point", "comma".
  function parseRange(text, name, decimal = "auto") {
    const lines = text.replace(/^\uFEFF/, "").split(/\r\n|\n|\r/);
    const blank = (line) => line.trim() === "";
    while (lines.length && blank(lines[lines.length - 1])) lines.pop();
    while (lines.length && blank(lines[0])) lines.shift();
    if (lines.length === 0) throw new RangeTextError(`${name} is empty: paste or type its numbers`);
    const separator = chooseSeparator(lines, decimal);
    const values = [];
    let columns = 0;
    let decimalComma = false;
    lines.forEach((line, r) => {
      const where = `${name}, row ${r + 1}`;
      if (blank(line)) throw new RangeTextError(`${where} is empty`);
      const cells = splitCells(line, separator);
      if (r === 0) columns = cells.length;
      else if (cells.length !== columns)
        throw new RangeTextError(`${where} has ${cells.length} values where the first row has ${columns}`);
      cells.forEach((cell, c) => {
        const at = `${where}, column ${c + 1}`;
        if (cell.trim() === "") throw new RangeTextError(`${at} is empty`);
        const value = parseNumber(cell, decimal);
        if (value === null) throw new RangeTextError(`${at}: "${cell.trim()}" is not a number`);
        if (!Number.isFinite(value) && !/inf|nan/i.test(cell))
          throw new RangeTextError(`${at}: "${cell.trim()}" is out of the range of a double`);
        if (cell.includes(",")) decimalComma = true;
        values.push(value);
      });
    });
    return { rows: lines.length, columns, values, separator: SEPARATOR_NAMES[separator], decimalComma };
  }

  // One number, as typed in a field: the same rules as a cell.
  function parseScalar(text, name, decimal = "auto") {
    if (text.trim() === "") throw new RangeTextError(`${name} is empty`);
    const value = parseNumber(text, decimal);
    if (value === null) throw new RangeTextError(`${name}: "${text.trim()}" is not a number`);
    if (!Number.isFinite(value) && !/inf|nan/i.test(text))
      throw new RangeTextError(`${name}: "${text.trim()}" is out of the range of a double`);
    return value;
  }

  // A whole number from lo to hi, as typed in a field.
  function parseInteger(text, name, lo, hi) {
    const t = text.trim();
    if (t === "") throw new RangeTextError(`${name} is empty`);
    if (!/^[+-]?\d+$/.test(t)) throw new RangeTextError(`${name}: "${t}" is not a whole number`);
    const n = Number(t);
    if (n < lo || n > hi) throw new RangeTextError(`${name} must be from ${lo} to ${hi}, not ${t}`);
    return n;
  }

  // A double as C's printf("%.17g") writes it: 17 significant digits, so that any
  // reader gets the same bits; -0 keeps its sign.
  function formatNumber(value, decimalComma = false) {
    return spelled(value, seventeenDigits, decimalComma);
  }

  // The shortest text that reads back as the same double: a chart's labels, not its values.
  function formatLabel(value) {
    return spelled(value, String, false);
  }

  // inf, nan and zeros as the tool spells them; digits writes any other |value|.
  function spelled(value, digits, decimalComma) {
    let text;
    if (Number.isNaN(value)) text = "nan";
    else if (value === Infinity) text = "inf";
    else if (value === -Infinity) text = "-inf";
    else if (value === 0) text = Object.is(value, -0) ? "-0" : "0";
    else text = (value < 0 ? "-" : "") + digits(Math.abs(value));
    return decimalComma ? text.replace(".", ",") : text;
  }

  // %.17g of a finite x > 0.
  function seventeenDigits(x) {
    let [mantissa, exponent] = x.toExponential(16).split("e");
    // toExponential breaks a tie upwards, printf to the even digit: they differ only
    // where the 18-digit text is x exactly, ends in 5 and has an even 17th digit.
    const [longer, longerExponent] = x.toExponential(17).split("e");
    if (longer.endsWith("5") && "02468".includes(longer[17]) && isExactly(x, longer, Number(longerExponent))) {
      mantissa = longer.slice(0, 18);
      exponent = longerExponent;
    }
    const digits = mantissa.replace(".", "");
    const e = Number(exponent);
    if (e < -4 || e >= 17) {
      const m = withoutTrailingZeros(digits[0] + "." + digits.slice(1));
      return `${m}e${e < 0 ? "-" : "+"}${String(Math.abs(e)).padStart(2, "0")}`;
    }
    const fixed = e >= 0 ? digits.slice(0, e + 1) + "." + digits.slice(e + 1) : "0." + "0".repeat(-e - 1) + digits;
    return withoutTrailingZeros(fixed);
  }

  // %g's end of a number with a point: no zeros after it, no point alone.
  function withoutTrailingZeros(text) {
    return text.replace(/0+$/, "").replace(/\.$/, "");
  }

  // Whether the decimal mantissa (d.ddd...) times 10^exponent is the double x > 0 exactly.
  function isExactly(x, mantissa, exponent) {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, x);
    const bits = view.getBigUint64(0);
    const biased = Number(bits >> 52n);
    const fraction = bits & ((1n << 52n) - 1n);
    // x = significand * 2^power
    const significand = biased === 0 ? fraction : fraction | (1n << 52n);
    const power = (biased === 0 ? 1 : biased) - 1075;
    const digits = mantissa.replace(".", "");
    const scale = exponent - (digits.length - 1);
    let left = BigInt(digits), right = significand;
    if (scale >= 0) left *= 10n ** BigInt(scale);
    else right *= 10n ** BigInt(-scale);
    if (power >= 0) right *= 2n ** BigInt(power);
    else left *= 2n ** BigInt(-power);
    return left === right;
  }

  // Rows of tab-separated cells, each row ended by a newline: a spreadsheet's own copy format.
  function formatRange(rows, columns, values, decimalComma = false) {
    let out = "";
    for (let r = 0; r < rows; ++r) {
      const row = [];
      for (let c = 0; c < columns; ++c) row.push(formatNumber(values[r * columns + c], decimalComma));
      out += row.join("\t") + "\n";
    }
    return out;
  }

  return { parseRange, parseScalar, parseInteger, formatNumber, formatLabel, formatRange, RangeTextError };
});

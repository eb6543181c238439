// Ranges as text: what a spreadsheet's copy gives (rows of tab-separated
// cells), CSV with commas or semicolons, numbers with a decimal point or a
// decimal comma, a first row of the columns' names; the one way of writing
// numbers that reads all of a page's ranges; and back, as tab-separated rows a
// spreadsheet pastes.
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

  // The ways of writing numbers the page reads: a decimal mark and a separator
  // of cells (a decimal comma rules out the comma as a separator). The first
  // of each mark is the one shown when the separator makes no difference.
  const FORMATS = [
    ["point-tab", "point", "\t", "1.5 · cells separated by tabs"],
    ["point-comma", "point", ",", "1.5 · cells separated by commas (CSV)"],
    ["point-semicolon", "point", ";", "1.5 · cells separated by semicolons"],
    ["point-space", "point", " ", "1.5 · cells separated by spaces"],
    ["comma-tab", "comma", "\t", "1,5 · cells separated by tabs"],
    ["comma-semicolon", "comma", ";", "1,5 · cells separated by semicolons"],
    ["comma-space", "comma", " ", "1,5 · cells separated by spaces"],
  ].map(([id, decimal, separator, label]) => ({ id, decimal, separator, label }));
  const formatById = (id) => FORMATS.find((f) => f.id === id) || null;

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

  // The number a cell holds with the decimal mark ("point" or "comma"), or
  // null when it holds none: a cell may not hold the other mark.
  function parseNumber(cell, decimal) {
    let text = cell.trim().replace(/^\u2212/, "-");
    const special = SPECIAL[text.replace(/^[+-]/, "").toLowerCase()];
    if (special !== undefined) return text.startsWith("-") ? -special : special;
    if (decimal === "comma") {
      if (text.includes(".")) return null;
      text = text.replace(",", ".");
    }
    if (!NUMBER.test(text)) return null;
    return Number(text);
  }

  const UTF8 = new TextEncoder();
  const UTF8_TEXT = new TextDecoder();

  // text in double quotes for a message, as the tool quotes a cell: control
  // characters, quotes and backslashes escaped, and cut after limit bytes of its
  // UTF-8 (never inside a character) with the whole length said, so a pasted
  // cell of millions of characters is not repeated whole.
  function quoteText(text, limit = 40) {
    let shown = text;
    let cut = "";
    // Each character is at most 3 bytes of UTF-8 per UTF-16 unit: shorter texts are never cut.
    if (text.length * 3 > limit) {
      const bytes = UTF8.encode(text);
      if (bytes.length > limit) {
        let end = limit;
        while (end > 0 && (bytes[end] & 0xc0) === 0x80) --end;
        shown = UTF8_TEXT.decode(bytes.subarray(0, end));
        cut = `..." (${bytes.length} bytes)`;
      }
    }
    const escaped = shown.replace(/["\\\u0000-\u001f\u007f]/g, (c) => {
      if (c === '"' || c === "\\") return "\\" + c;
      if (c === "\n") return "\\n";
      if (c === "\r") return "\\r";
      if (c === "\t") return "\\t";
      return "\\x" + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0");
    });
    return `"${escaped}${cut || '"'}`;
  }

  // The number of a cell at `at`, or a RangeTextError saying why not.
  function cellValue(cell, decimal, at) {
    const value = parseNumber(cell, decimal);
    if (value === null) throw new RangeTextError(`${at}: ${quoteText(cell.trim())} is not a number`);
    if (!Number.isFinite(value) && !/inf|nan/i.test(cell))
      throw new RangeTextError(`${at}: ${quoteText(cell.trim())} is out of the range of a double`);
    return value;
  }

  // Reads text as format ({decimal, separator}) into {rows, columns, values,
  // names, notes}. header: "auto" (a first row that is not all numbers holds
  // the columns' names), "names" (the first row always does) or "none". name
  // ("Range A") starts every error message, which gives the row and column
  // as the text has them.
  function parseRange(text, name, format, header = "none") {
    const lines = text.replace(/^\uFEFF/, "").split(/\r\n|\n|\r/);
    const blank = (line) => line.trim() === "";
    while (lines.length && blank(lines[lines.length - 1])) lines.pop();
    let first = 0;
    while (first < lines.length && blank(lines[first])) ++first;
    if (first === lines.length) throw new RangeTextError(`${name} is empty: paste or type its numbers`);
    const { decimal, separator } = format;
    const rowsOf = lines.slice(first).map((line) => splitCells(line, separator));
    const where = (r) => `${name}, row ${first + r + 1}`;
    const numeric = (cells) => cells.every((cell) => cell.trim() !== "" && parseNumber(cell, decimal) !== null);
    const notes = [];
    let names = null;
    // A first row of names has no cell that holds only what numbers are written with: a
    // typo in the first row of numbers, or a row that splits otherwise, is not taken for names.
    const nameLike = (cell) => cell.trim() === "" || (/[^\d\s.,+\-\u2212e]/i.test(cell) && SPECIAL[cell.trim().replace(/^[+-]/, "").toLowerCase()] === undefined);
    if (header === "names" || (header === "auto" && rowsOf[0].every(nameLike))) {
      names = rowsOf.shift().map((cell) => cell.trim());
      if (header === "names" && numeric(names)) notes.push(`${name}: its first row holds only numbers, and is skipped as the columns' names`);
      if (rowsOf.length === 0) throw new RangeTextError(`${name} has only a row of names (${names.map((n) => quoteText(n)).join(", ")}) and no numbers below it`);
    }
    const top = names ? 1 : 0;
    const columns = rowsOf[0].length;
    if (names && names.length !== columns)
      throw new RangeTextError(`${where(0)}, the names, has ${names.length} cells where the row below has ${columns} values`);
    const values = [];
    // The first cell that is no finite number (inf, nan), as the tool names it in its warning.
    let nonFinite = null;
    rowsOf.forEach((cells, r) => {
      const at = where(r + top);
      if (cells.length === 1 && cells[0].trim() === "") throw new RangeTextError(`${at} is empty`);
      if (cells.length !== columns)
        throw new RangeTextError(`${at} has ${cells.length} values where the ${names ? "first row of numbers" : "first row"} has ${columns}`);
      cells.forEach((cell, c) => {
        const where = `${at}, column ${c + 1}`;
        if (cell.trim() === "") throw new RangeTextError(`${where} is empty`);
        const value = parseNumber(cell, decimal);
        if (value === null && r === 0 && !names && header === "none" && cells.every(nameLike))
          throw new RangeTextError(`${where}: ${quoteText(cell.trim())} is not a number; if the first row names the columns, choose "First row: names"`);
        const number = cellValue(cell, decimal, where);
        if (!Number.isFinite(number) && !nonFinite) nonFinite = `${where}: ${quoteText(cell.trim())}`;
        values.push(number);
      });
    });
    return { rows: rowsOf.length, columns, values, names, notes, nonFinite, separator: SEPARATOR_NAMES[separator], decimal };
  }

  // One number, as typed in a field, with the decimal mark: the same rules as a cell.
  function parseScalar(text, name, decimal) {
    if (text.trim() === "") throw new RangeTextError(`${name} is empty`);
    return cellValue(text, decimal, name);
  }

  // Several numbers typed in a field, separated by tabs, spaces or semicolons.
  function parseList(text, name, decimal) {
    const cells = text.trim().split(/[\t ;]+/);
    if (cells[0] === "") throw new RangeTextError(`${name} is empty`);
    return cells.map((cell, i) => cellValue(cell, decimal, cells.length > 1 ? `${name}, number ${i + 1}` : name));
  }

  // Whether two readings of a field give the same numbers in the same shape.
  function sameReading(a, b) {
    if (a.rows !== b.rows || a.columns !== b.columns || a.values.length !== b.values.length) return false;
    return a.values.every((v, i) => Object.is(v, b.values[i]));
  }

  // A field's reading as a record: a range's, a list of numbers or one number.
  const asReading = (x) => {
    if (typeof x === "number") return { rows: 1, columns: 1, values: [x] };
    return Array.isArray(x) ? { rows: 1, columns: x.length, values: x } : x;
  };

  // The one format the page's fields (each {name, read(format)}: read throws a
  // RangeTextError where the field doesn't read so) agree on, detected from
  // all of them together. Returns {format, status, ways, question, candidate, readings}: status
  // "detected" (format set), "ambiguous" (several formats read the fields
  // differently), "disagree" (no format reads every field) or "empty" (no
  // field to go by); question says what the user is to choose between, and
  // ways[i] how field i reads when it is part of the question; when ambiguous,
  // candidate is a format that reads the other fields as any choice would;
  // when detected, readings[i] is field i as read in it (null where it doesn't read).
  // A field that reads in no format at all is left out: its error is shown
  // under the format the others give.
  function detectFormat(fields) {
    const readings = fields.map((field) => {
      // Formats of one mark whose separators the text lacks read it alike: each such reading is made once.
      const made = new Map();
      return FORMATS.map((format) => {
        const key = format.decimal + (separates(field.text, format.separator) ? format.separator : "");
        if (!made.has(key)) {
          try { made.set(key, asReading(field.read(format))); } catch (e) { if (!(e instanceof RangeTextError)) throw e; made.set(key, null); }
        }
        return made.get(key);
      });
    });
    const usable = fields.map((_, i) => i).filter((i) => readings[i].some((r) => r !== null));
    const fits = FORMATS.map((_, k) => k).filter((k) => usable.every((i) => readings[i][k] !== null));
    if (usable.length === 0) return { format: null, status: "empty", ways: fields.map(() => ""), question: "" };
    const ways = fields.map(() => "");
    if (fits.length === 0) {
      // A field that reads in every format is no part of the disagreement.
      const picky = usable.filter((i) => readings[i].some((r) => r === null));
      for (const i of picky) ways[i] = `reads only ${describeFits(FORMATS.filter((_, k) => readings[i][k]))}`;
      const how = picky.map((i) => `${fields[i].name} ${ways[i]}`).join("; ");
      return { format: null, status: "disagree", ways, question: `${how}: one way must read them all` };
    }
    // Formats that read every field the same are one choice.
    const groups = [];
    for (const k of fits) {
      const group = groups.find((g) => usable.every((i) => sameReading(readings[i][g[0]], readings[i][k])));
      if (group) group.push(k); else groups.push([k]);
    }
    if (groups.length === 1) {
      const k = preferred(groups[0], fields);
      return { format: FORMATS[k], status: "detected", ways, question: "", readings: readings.map((r) => r[k]) };
    }
    const differing = usable.filter((i) => groups.some((g) => !sameReading(readings[i][g[0]], readings[i][groups[0][0]])));
    for (const i of differing) {
      ways[i] = "reads as " + groups.map((g) => {
        const r = readings[i][g[0]];
        return `${r.rows} × ${r.columns} (${describeFits(g.map((k) => FORMATS[k])).replace(/^with /, "")})`;
      }).join(" or as ");
    }
    const how = differing.map((i) => `${fields[i].name} ${ways[i]}`).join("; ");
    return { format: null, status: "ambiguous", ways, question: how, candidate: FORMATS[groups[0][0]] };
  }

  // Whether splitting text at separator could differ from not splitting it: runs of
  // spaces split only between cells, and leave a quoted cell's quotes.
  function separates(text, separator) {
    if (separator === " ") return /\S +\S/.test(text) || text.includes('"');
    return text.includes(separator);
  }

  // The format of a group shown: one whose separator is in the fields' text, else the first.
  function preferred(group, fields) {
    const text = fields.map((f) => f.text || "").join("\n");
    return group.find((k) => FORMATS[k].separator !== " " && text.includes(FORMATS[k].separator)) ??
      group.find((k) => FORMATS[k].separator === " " && /\S +\S/.test(text)) ?? group[0];
  }

  // "with decimal commas, separated by semicolons" for the formats a field reads with.
  function describeFits(formats) {
    const marks = new Set(formats.map((f) => f.decimal));
    const separators = new Set(formats.map((f) => f.separator));
    const parts = [];
    if (marks.size === 1) parts.push(marks.has("comma") ? "with decimal commas" : "with decimal points");
    if (separators.size === 1) parts.push(`separated by ${SEPARATOR_NAMES[[...separators][0]]}`);
    return parts.join(", ") || "in any format";
  }

  // A whole number from lo to hi, as typed in a field.
  function parseInteger(text, name, lo, hi) {
    const t = text.trim();
    if (t === "") throw new RangeTextError(`${name} is empty`);
    if (!/^[+-]?\d+$/.test(t)) throw new RangeTextError(`${name}: ${quoteText(t)} is not a whole number`);
    const n = Number(t);
    if (n < lo || n > hi) throw new RangeTextError(`${name} must be from ${lo} to ${hi}, not ${t.length > 40 ? quoteText(t) : t}`);
    return n;
  }

  // The shortest text that reads back as the same double (JavaScript's own);
  // inf, nan and -0 as the tool spells them; a decimal comma where the page reads them.
  function formatNumber(value, decimalComma = false) {
    let text;
    if (Number.isNaN(value)) text = "nan";
    else if (value === Infinity) text = "inf";
    else if (value === -Infinity) text = "-inf";
    else if (Object.is(value, -0)) text = "-0";
    else text = String(value);
    return decimalComma ? text.replace(".", ",") : text;
  }

  // The largest asymmetry of the n x n matrix values (row after row), or null:
  // a pair differs by more than 4 units of rounding of the larger (NaN against
  // anything but NaN, or an infinity against anything but itself, differs, and
  // NaN outranks any other difference); the first
  // in row order among equals. {row, column, upper, lower}, from 1, row < column.
  function largestAsymmetry(values, n) {
    const tolerance = 4 * 2 ** -52;
    let found = null, nan = false, largest = -1;
    for (let i = 0; i < n; ++i) {
      for (let j = i + 1; j < n; ++j) {
        const a = values[i * n + j], b = values[j * n + i];
        const pairNaN = Number.isNaN(a) || Number.isNaN(b);
        if (pairNaN) {
          if (Number.isNaN(a) && Number.isNaN(b)) continue;
          if (!nan) { found = { row: i + 1, column: j + 1, upper: a, lower: b }; nan = true; }
          continue;
        }
        const d = Math.abs(a - b);
        // An infinity against anything else differs: its tolerance would be infinite too.
        if (a === b || (Number.isFinite(d) && !(d > tolerance * Math.max(Math.abs(a), Math.abs(b))))) continue;
        if (!nan && d > largest) { found = { row: i + 1, column: j + 1, upper: a, lower: b }; largest = d; }
      }
    }
    return found;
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

  return { FORMATS, formatById, parseRange, parseScalar, parseList, parseInteger, detectFormat, largestAsymmetry,
    formatNumber, formatRange, quoteText, RangeTextError };
});

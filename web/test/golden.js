// Reads the golden table (tests/golden/golden.txt, where the tree has one): the
// inputs of every case, drawn ones re-drawn exactly as its generator draws
// them, and the outcome the x86-64 build wrote for each.
"use strict";
const fs = require("node:fs");
const { fromBits } = require("../src/library.js");

const MASK = (1n << 64n) - 1n;

// splitmix64 in 64-bit integers, then one exact scaling to [0, 1).
function drawer(seed) {
  let state = BigInt.asUintN(64, BigInt(seed));
  const next = () => {
    state = (state + 0x9e3779b97f4a7c15n) & MASK;
    let z = state;
    z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & MASK;
    z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & MASK;
    return z ^ (z >> 31n);
  };
  return (from, to) => from + (to - from) * (Number(next() >> 11n) * 2 ** -53);
}

// The values of a drawn array ("uniform SEED FROM TO", "ascending ...",
// "symmetric ...", "ramp FROM STEP"); null for a form it doesn't know.
function draw(rows, columns, recipe) {
  const [form, ...words] = recipe.trim().split(/\s+/);
  const count = rows * columns;
  const values = new Array(count).fill(0);
  if (form === "ramp") {
    const [from, step] = words.map(Number);
    for (let i = 0; i < count; ++i) values[i] = from + i * step;
    return values;
  }
  const [seed, from, to] = [words[0], Number(words[1]), Number(words[2])];
  const uniform = drawer(seed);
  if (form === "uniform" || form === "ascending") {
    for (let i = 0; i < count; ++i) values[i] = uniform(from, to);
    if (form === "ascending") values.sort((a, b) => a - b);
    return values;
  }
  if (form === "symmetric" && rows === columns) {
    for (let r = 0; r < rows; ++r)
      for (let c = r; c < rows; ++c) values[r * rows + c] = values[c * rows + r] = uniform(from, to);
    return values;
  }
  return null;
}

// [{fn, name, line, args: [record | number], expected: {boxes, result, after}}],
// records as {rows, columns, values}, expected cells as hex bit patterns.
function readGolden(file) {
  const cases = [];
  let c = null;
  let cells = null; // the cell list the next lines add to
  const lines = fs.readFileSync(file, "utf8").split(/\r?\n/);
  lines.forEach((line, i) => {
    const where = `${file}:${i + 1}`;
    if (line === "" || line.startsWith("#")) return;
    if (!line.startsWith(" ")) {
      const space = line.indexOf(" ");
      c = { fn: line.slice(0, space < 0 ? undefined : space), name: space < 0 ? "" : line.slice(space + 1), line: i + 1,
        args: [], expected: { boxes: [], result: null, after: null } };
      cases.push(c);
      cells = null;
      return;
    }
    if (!c) throw new Error(`${where}: a line before the first case`);
    if (line.startsWith("    ")) {
      if (!cells) throw new Error(`${where}: a cell outside an array`);
      cells.push(line.slice(4, 20));
      return;
    }
    const [key, word, ...rest] = line.trim().split(/\s+/);
    cells = null;
    const shape = (text) => {
      const m = /^(\d+)x(\d+)$/.exec(text || "");
      if (!m) throw new Error(`${where}: a shape ROWSxCOLUMNS after ${key}`);
      return [Number(m[1]), Number(m[2])];
    };
    if (key === "box") {
      c.expected.boxes.push(line.slice(line.indexOf("box ") + 4));
    } else if (key === "null") {
      c.expected.result = null;
    } else if (key === "result" || key === "after") {
      const [rows, columns] = shape(word);
      c.expected[key] = { rows, columns, bits: [] };
      cells = c.expected[key].bits;
    } else if (word === undefined) {
      throw new Error(`${where}: no value for ${key}`);
    } else if (word.includes("x")) {
      const [rows, columns] = shape(word);
      if (rest.length) {
        const values = draw(rows, columns, rest.join(" "));
        if (!values) throw new Error(`${where}: unknown draw ${rest.join(" ")}`);
        c.args.push({ rows, columns, values });
      } else {
        const record = { rows, columns, values: [], hex: [] };
        c.args.push(record);
        cells = record.hex;
      }
    } else if (word.length === 16) {
      c.args.push(fromBits(word));
    } else {
      c.args.push(Number(word));
    }
  });
  for (const k of cases) for (const a of k.args) if (a.hex) a.values = a.hex.map(fromBits);
  return cases;
}

module.exports = { readGolden, draw };

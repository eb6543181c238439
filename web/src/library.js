// The library's C interface from JavaScript: builds the ValueArray records in
// the module's memory, calls an export, and copies the result record out
// before anything else can call the library again. What each export takes
// comes with the module (its build writes it from the export manifest).
//
// A ValueArray is uint16 rows, uint16 columns, then rows x columns doubles,
// row after row, all little-endian; the library says where the doubles start
// and how many bytes a record takes (tarnex_record_bytes).
(function (root, factory) {
  if (typeof module === "object" && module.exports) module.exports = factory(require("./ranges.js"));
  else root.TarnexLibrary = factory(root.TarnexRanges);
})(typeof self !== "undefined" ? self : this, function (ranges) {
  "use strict";

  const MAX_VALUES = ranges.MAX_VALUES; // the most a result holds: its record's size is a 16-bit count
  const REASON_SIZE = 512;

  const INTEGER_RANGES = { int16: [-32768, 32767], uint16: [0, 65535] };

  // Loads the module, whose script carries its binary, so nothing is fetched.
  // createModule.signatures: what each export takes, in order, by kind:
  // "record", "int16", "uint16" or "double_ref" (a double passed by address).
  async function load(createModule) {
    const module = await createModule({ print() {}, printErr() {} });
    module._web_install_host();
    return new Library(module, createModule.signatures);
  }

  // An argument the library could not take: said before any call.
  class ArgumentError extends Error {}

  function checkArray(array, index) {
    const { rows, columns, values } = array;
    for (const [name, n] of [["rows", rows], ["columns", columns]]) {
      if (!Number.isInteger(n) || n < 0 || n > 65535)
        throw new ArgumentError(`argument ${index + 1}: ${name} must be a whole number from 0 to 65535, not ${n}`);
    }
    if (values.length !== rows * columns)
      throw new ArgumentError(`argument ${index + 1}: ${rows} x ${columns} needs ${rows * columns} values, not ${values.length}`);
  }

  class Library {
    constructor(module, signatures) {
      this.module = module;
      this.signatures = signatures;
      this.hasReason = typeof module._tarnex_last_reason === "function";
      // The header's bytes: a record of no values.
      this.valuesAt = module._tarnex_record_bytes(0, 0);
    }

    view() {
      return new DataView(this.module.HEAPU8.buffer);
    }

    // The one place a record is built: checked by checkArray before.
    writeArray(array) {
      const m = this.module;
      const address = m._malloc(m._tarnex_record_bytes(array.rows, array.columns));
      if (!address) throw new Error("the page is out of memory");
      const view = this.view();
      view.setUint16(address, array.rows, true);
      view.setUint16(address + 2, array.columns, true);
      const at = address + this.valuesAt;
      for (let i = 0; i < array.values.length; ++i) view.setFloat64(at + 8 * i, array.values[i], true);
      return address;
    }

    readArray(address) {
      const view = this.view();
      const rows = view.getUint16(address, true);
      const columns = view.getUint16(address + 2, true);
      const values = new Float64Array(rows * columns);
      // The bits straight from memory: a NaN's sign and payload may not survive a JavaScript number.
      const hex = new Array(values.length);
      for (let i = 0; i < values.length; ++i) {
        const at = address + this.valuesAt + 8 * i;
        values[i] = view.getFloat64(at, true);
        hex[i] = word(view.getUint32(at + 4, true)) + word(view.getUint32(at, true));
      }
      return { rows, columns, values, bits: hex };
    }

    readText(address) {
      const heap = this.module.HEAPU8;
      let end = address;
      while (heap[end] !== 0) ++end;
      return new TextDecoder().decode(heap.subarray(address, end));
    }

    // CALCSPLINE at each of ts over the same knots and table, in one call of
    // tarnex_calcspline_many. Returns {values, bits, messages, reason, failed}:
    // on a refusal no values, reason saying why and failed 0, else failed -1.
    splineAt(knots, table, ts) {
      const out = this.call("tarnex_calcspline_many", [knots, table, { rows: ts.length, columns: 1, values: ts }]);
      if (!out.result) return { values: [], bits: [], messages: out.messages, reason: out.reason, failed: 0 };
      return { values: Array.from(out.result.values), bits: out.result.bits, messages: out.messages, reason: null, failed: -1 };
    }

    // The library's {code, text} for the last call; null without tarnex_last_reason.
    lastReason(blocks) {
      if (!this.hasReason) return null;
      const m = this.module;
      const buffer = m._malloc(REASON_SIZE);
      if (!buffer) throw new Error("the page is out of memory");
      blocks.push(buffer);
      const code = m._tarnex_last_reason(buffer, REASON_SIZE);
      return { code, text: this.readText(buffer) };
    }

    // Calls export name with args (records as {rows, columns, values}, numbers
    // for the rest). Returns {result, messages, reason, inputs}: result is a
    // record or null; messages the library's message boxes during the call;
    // reason the library's {code, text} for the call (code 0 after a result),
    // null from a library without tarnex_last_reason;
    // inputs the records as the call left them (the diagonalizers rotate their own).
    call(name, args) {
      const signature = this.signatures[name];
      if (!signature) throw new ArgumentError(`no function ${name}`);
      if (args.length !== signature.length)
        throw new ArgumentError(`${name} takes ${signature.length} arguments, not ${args.length}`);
      signature.forEach((kind, i) => {
        if (kind === "record") checkArray(args[i], i);
        else if (kind in INTEGER_RANGES) {
          const [lo, hi] = INTEGER_RANGES[kind];
          if (!Number.isInteger(args[i]) || args[i] < lo || args[i] > hi)
            throw new ArgumentError(`argument ${i + 1} must be a whole number from ${lo} to ${hi}, not ${args[i]}`);
        } else if (typeof args[i] !== "number") {
          throw new ArgumentError(`argument ${i + 1} must be a number`);
        }
      });

      const m = this.module;
      const blocks = [];
      try {
        const passed = signature.map((kind, i) => {
          if (kind === "record") {
            blocks.push(this.writeArray(args[i]));
            return blocks[blocks.length - 1];
          }
          if (kind === "double_ref") {
            const address = m._malloc(8);
            if (!address) throw new Error("the page is out of memory");
            blocks.push(address);
            this.view().setFloat64(address, args[i], true);
            return address;
          }
          return args[i];
        });
        m._web_clear_messages();
        const address = m["_" + name](...passed);
        const result = address ? this.readArray(address) : null;
        const text = this.readText(m._web_messages());
        const messages = text ? text.replace(/\n$/, "").split("\n") : [];
        const reason = this.lastReason(blocks);
        const inputs = signature.map((kind, i) =>
          kind === "record" ? this.readArray(passed[i]) : null);
        return { result, messages, reason, inputs };
      } finally {
        for (const block of blocks) m._free(block);
      }
    }
  }

  function word(n) {
    return n.toString(16).padStart(8, "0");
  }

  // The 64 bits of a double as 16 hex digits: what "the same result" means.
  function bits(value) {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, value);
    return word(view.getUint32(0)) + word(view.getUint32(4));
  }

  // Whether 16 hex digits are a NaN's: every exponent bit set, and a fraction.
  function isNaNBits(hex) {
    return (parseInt(hex.slice(0, 3), 16) & 0x7ff) === 0x7ff && /[^0]/.test(hex.slice(3));
  }

  function fromBits(hex) {
    const view = new DataView(new ArrayBuffer(8));
    view.setUint32(0, parseInt(hex.slice(0, 8), 16));
    view.setUint32(4, parseInt(hex.slice(8), 16));
    return view.getFloat64(0);
  }

  return { load, Library, ArgumentError, MAX_VALUES, bits, fromBits, isNaNBits };
});

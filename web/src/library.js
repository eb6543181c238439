// The library's C interface from JavaScript. compute() is what the page calls:
// a function's ranges in and its result range out, as the record exports shape
// them, computed by the functions on plain arrays so a range may be of any
// length the page's memory holds. call() builds the ValueArray records in the
// module's memory, calls a record export and copies the result record out
// before anything else can call the library again (the tests hold compute() to
// it). What each export takes comes with the module (its build writes it from
// the export manifest).
//
// A ValueArray is uint16 rows, uint16 columns, then rows x columns doubles,
// row after row, all little-endian; the library says where the doubles start
// and how many bytes a record takes (tarnex_record_bytes).
(function (root, factory) {
  if (typeof module === "object" && module.exports) module.exports = factory();
  else root.TarnexLibrary = factory();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  const REASON_SIZE = 512;
  // tarnex.h's reasons the page gives itself, for the checks it makes before an array call.
  const REASON = { none: 0, tooFewValues: 2, outOfRange: 3, notSquare: 5, outOfMemory: 7 };
  // tarnex_arrays.h's status for the defined degenerate result.
  const DEGENERATE = 1;
  const NO_REASON = { code: REASON.none, text: "" };
  // The eigen-solvers' message, which their record exports show for a matrix that is not square.
  const NOT_SQUARE = "Symmetric matrix must be square";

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

  // A record holds 16-bit counts; a range on the array path any number of rows and columns.
  function checkArray(array, index, most = 65535) {
    const { rows, columns, values } = array;
    for (const [name, n] of [["rows", rows], ["columns", columns]]) {
      if (!Number.isInteger(n) || n < 0 || n > most)
        throw new ArgumentError(`argument ${index + 1}: ${name} must be a whole number from 0 to ${most}, not ${n}`);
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
      const out = this.compute("tarnex_calcspline_many", [knots, table, { rows: ts.length, columns: 1, values: ts }]);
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

    // Checks args as call() does, but with ranges of any size.
    checkArguments(name, args, most) {
      const signature = this.signatures[name];
      if (!signature) throw new ArgumentError(`no function ${name}`);
      if (args.length !== signature.length)
        throw new ArgumentError(`${name} takes ${signature.length} arguments, not ${args.length}`);
      signature.forEach((kind, i) => {
        if (kind === "record") checkArray(args[i], i, most);
        else if (kind in INTEGER_RANGES) {
          const [lo, hi] = INTEGER_RANGES[kind];
          if (!Number.isInteger(args[i]) || args[i] < lo || args[i] > hi)
            throw new ArgumentError(`argument ${i + 1} must be a whole number from ${lo} to ${hi}, not ${args[i]}`);
        } else if (typeof args[i] !== "number") {
          throw new ArgumentError(`argument ${i + 1} must be a number`);
        }
      });
    }

    // Export name's result for args, as call() gives it ({result, messages,
    // reason, inputs}: the same cells, shape, refusals and reasons for every
    // input a record takes), from the functions on plain arrays: a range may
    // hold any number of values. The array calls show no messages: messages
    // holds only those a form says for its record export; status is the array
    // call's (DEGENERATE, 1, for the defined zeros of a series too short).
    compute(name, args) {
      this.checkArguments(name, args, Number.MAX_SAFE_INTEGER);
      const blocks = [];
      try {
        const out = ARRAY_FORMS[name](new Arrays(this, blocks), ...args);
        if (out.result) out.result.bits = bitsOf(out.result.values);
        // The inputs as given, but for a matrix a form gives as its record export leaves it.
        const inputs = this.signatures[name].map((kind, i) => {
          if (kind !== "record") return null;
          const after = out.inputs ? out.inputs[i] : { ...args[i], values: Float64Array.from(args[i].values) };
          return { rows: after.rows, columns: after.columns, bits: bitsOf(after.values) };
        });
        return { result: out.result, messages: out.messages || [], reason: out.reason, inputs, status: out.status ?? (out.result ? 0 : -1) };
      } catch (e) {
        if (!(e instanceof OutOfMemory)) throw e;
        return { result: null, messages: [], reason: { code: REASON.outOfMemory, text: e.message }, inputs: [] };
      } finally {
        for (const block of blocks) this.module._free(block);
      }
    }

    // Calls export name with args (records as {rows, columns, values}, numbers
    // for the rest). Returns {result, messages, reason, inputs}: result is a
    // record or null; messages the library's message boxes during the call;
    // reason the library's {code, text} for the call (code 0 after a result),
    // null from a library without tarnex_last_reason;
    // inputs the records as the call left them (the diagonalizers rotate their own).
    call(name, args) {
      const signature = this.signatures[name];
      this.checkArguments(name, args, 65535);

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

  // The page has no memory left for a call's arrays.
  class OutOfMemory extends Error {}

  // A call's doubles in the module's memory; the caller frees the blocks after the call.
  class Arrays {
    constructor(library, blocks) {
      this.library = library;
      this.m = library.module;
      this.blocks = blocks;
    }

    alloc(count) {
      const bytes = 8 * Math.max(count, 1);
      const address = bytes <= 0x7fffffff ? this.m._malloc(bytes) : 0;
      if (!address) throw new OutOfMemory(`the page has no memory for ${count} values`);
      this.blocks.push(address);
      return address;
    }

    // The first count of values, copied in. Memory may have grown: the heap's view is taken afresh.
    put(values, count = values.length) {
      const address = this.alloc(count);
      this.m.HEAPF64.set(count === values.length ? values : values.slice(0, count), address / 8);
      return address;
    }

    // count doubles copied out, bits and all.
    take(address, count) {
      return this.m.HEAPF64.slice(address / 8, address / 8 + count);
    }

    // A refusal of the array call just made, with its reason.
    refused() {
      return { result: null, reason: this.library.lastReason(this.blocks) };
    }
  }

  const refuse = (code, text) => ({ result: null, reason: { code, text } });
  const answer = (result) => ({ result, reason: NO_REASON });
  const longerSide = (r) => Math.max(r.rows, r.columns);
  // A record's series: its longer side, or none when it holds fewer values than that.
  const seriesLength = (r) => (r.values.length < longerSide(r) ? 0 : longerSide(r));
  const zeros = (rows, columns) => ({ rows, columns, values: new Float64Array(rows * columns) });

  // The spline evaluations' checks of the knots and the table: a refusal, or null.
  function refuseSpline(knots, table) {
    const n = knots.rows;
    if (n < 2) return refuse(REASON.tooFewValues, `knots have ${n} rows: a spline needs at least 2 knots`);
    if (knots.values.length < n)
      return refuse(REASON.tooFewValues, `knots are ${n} x ${knots.columns}: no values in their rows`);
    if (table.values.length < 4 * (n - 1))
      return refuse(REASON.tooFewValues, `the table holds ${table.values.length} values; ${n} knots need 4 x ${n - 1}`);
    return null;
  }

  // The eigen-solvers' reading of a matrix: square or refused with the record's
  // message; the eigenvectors over the eigenvalues; and the matrix given back
  // as the record export leaves it in place (its upper triangle rotated).
  function diagonalize(a, matrix, solver) {
    const n = matrix.rows;
    if (matrix.columns !== n) return { ...refuse(REASON.notSquare, NOT_SQUARE), messages: [NOT_SQUARE] };
    const m = a.put(matrix.values, n * n), vectors = a.alloc(n * n + n), rotated = a.alloc(n * n);
    // The eigenvalues are the record's last row: they follow the vectors.
    if (solver(m, n, vectors, vectors + 8 * n * n, rotated, 0, 0) < 0) return a.refused();
    return {
      ...answer({ rows: n + 1, columns: n, values: a.take(vectors, n * n + n) }),
      inputs: [{ rows: n, columns: n, values: a.take(rotated, n * n) }],
    };
  }

  // POLYCURVEFIT's record over fit, the defined or the accurate fit on arrays (the same arguments).
  function polycurvefit(a, x, y, degree, fit) {
    if (degree < 1) return refuse(REASON.outOfRange, `the degree must be at least 1, not ${degree}`);
    const n = longerSide(x), D = degree;
    if (x.values.length < n) return refuse(REASON.tooFewValues, `x is ${x.rows} x ${x.columns}: no values along one side`);
    if (y.values.length < n) return refuse(REASON.tooFewValues, `y holds ${y.values.length} values; x gives ${n} points`);
    const px = a.put(x.values, n), py = a.put(y.values, n);
    const coefficients = a.alloc(D + 1), errors = a.alloc(D + 1), statistics = a.alloc(4);
    const fitted = a.alloc(n), residuals = a.alloc(n);
    if (fit(px, py, n, D, coefficients, errors, statistics, fitted, residuals, 0, 0) < 0)
      return a.refused();
    // Fitted values, residuals, then c0..cD, their errors and the statistics down the third column.
    const result = zeros(Math.max(2 * D + 6, n), 3);
    const cells = result.values;
    const s = a.take(statistics, 4);
    cells[(2 * D + 5) * 3 + 2] = s[3];
    // With too few points nothing was fitted: the other cells stay 0.
    if (n > D + 1) {
      for (let k = 0; k < 3; ++k) cells[(2 * D + 2 + k) * 3 + 2] = s[k];
      const f = a.take(fitted, n), r = a.take(residuals, n);
      const c = a.take(coefficients, D + 1), e = a.take(errors, D + 1);
      for (let i = 0; i < n; ++i) {
        cells[i * 3] = f[i];
        cells[i * 3 + 1] = r[i];
      }
      for (let k = 0; k <= D; ++k) {
        cells[k * 3 + 2] = c[k];
        cells[(D + 1 + k) * 3 + 2] = e[k];
      }
    }
    return answer(result);
  }

  // Each record export's reading of its records, over its function on plain
  // arrays: which values it takes, what it refuses and how it lays out the
  // result. a is the call's Arrays; the rest are the export's arguments.
  const ARRAY_FORMS = {
    FREQUENCY(a, data, bins) {
      const m = bins.rows;
      if (m === 0) return refuse(REASON.tooFewValues, "bins hold no bound");
      if (bins.values.length < m) return refuse(REASON.tooFewValues, "bins have no columns");
      // The data's row count says how many values are counted.
      const n = Math.min(data.rows, data.values.length);
      const d = a.put(data.values, n), b = a.put(bins.values, m), counts = a.alloc(m + 1);
      if (a.m._tarnex_frequency_array(d, n, b, m, counts, 0, 0) < 0) return a.refused();
      const result = zeros(m + 1, bins.columns);
      result.values.set(a.take(counts, m + 1));
      return answer(result);
    },

    POLYCURVEFIT(a, x, y, degree) {
      return polycurvefit(a, x, y, degree, a.m._tarnex_polycurvefit_array);
    },

    tarnex_polycurvefit_accurate(a, x, y, degree) {
      return polycurvefit(a, x, y, degree, a.m._tarnex_polycurvefit_accurate_array);
    },

    CUBICSPLINES(a, x, y) {
      const n = x.rows;
      if (n < 2) return refuse(REASON.tooFewValues, `x has ${n} rows: a spline needs at least 2 points`);
      if (x.values.length < n) return refuse(REASON.tooFewValues, `x is ${n} x ${x.columns}: no values in its rows`);
      if (y.values.length < n) return refuse(REASON.tooFewValues, `y holds ${y.values.length} values; x gives ${n} points`);
      const px = a.put(x.values, n), py = a.put(y.values, n), table = a.alloc(4 * (n - 1));
      if (a.m._tarnex_cubicsplines_array(px, py, n, table, 0, 0) < 0) return a.refused();
      return answer({ rows: n - 1, columns: 4, values: a.take(table, 4 * (n - 1)) });
    },

    CALCSPLINE(a, knots, table, t) {
      const refusal = refuseSpline(knots, table);
      if (refusal) return refusal;
      const n = knots.rows;
      const k = a.put(knots.values, n), c = a.put(table.values, 4 * (n - 1)), value = a.alloc(1);
      if (a.m._tarnex_calcspline_array(k, n, c, t, value) < 0) return a.refused();
      return answer({ rows: 1, columns: 1, values: a.take(value, 1) });
    },

    tarnex_calcspline_many(a, knots, table, ts) {
      const refusal = refuseSpline(knots, table);
      if (refusal) return refusal;
      const n = knots.rows, count = ts.values.length;
      const k = a.put(knots.values, n), c = a.put(table.values, 4 * (n - 1));
      const t = a.put(ts.values), values = a.alloc(count);
      if (a.m._tarnex_calcspline_many_array(k, n, c, t, count, values) < 0) return a.refused();
      return answer({ rows: ts.rows, columns: ts.columns, values: a.take(values, count) });
    },

    DIAGONALIZE(a, matrix) {
      return diagonalize(a, matrix, a.m._tarnex_diagonalize_array);
    },

    tarnex_diagonalize_accurate(a, matrix) {
      return diagonalize(a, matrix, a.m._tarnex_diagonalize_accurate_array);
    },

    SMOOTHSG(a, data, window, order) {
      if (window < 1 || window > 5)
        return refuse(REASON.outOfRange, `the window must be 1 to 5 (5 to 13 points), not ${window}`);
      if (order > 2)
        return refuse(REASON.outOfRange, `the order must be 0 (value), 1 (slope) or 2 (curvature), not ${order}`);
      const n = seriesLength(data);
      const d = a.put(data.values, n), out = a.alloc(n);
      // A series shorter than the window gives its zeros, as the record does.
      const status = a.m._tarnex_smoothsg_array(d, n, window, order, out);
      if (status < 0) return a.refused();
      const result = zeros(data.rows, data.columns);
      result.values.set(a.take(out, n));
      return { ...answer(result), status };
    },

    SMOOTHWEIGHTS(a, data, weights, divisor) {
      const n = seriesLength(data), L = seriesLength(weights);
      const d = a.put(data.values, n), w = a.put(weights.values, L), out = a.alloc(n);
      // No weights, an even number of them or a series shorter than them give zeros, as the record does.
      const status = a.m._tarnex_smoothweights_array(d, n, w, L, divisor, out);
      if (status < 0) return a.refused();
      const result = zeros(data.rows, data.columns);
      result.values.set(a.take(out, n));
      return { ...answer(result), status };
    },
  };

  // The bits of each double as 16 hex digits, straight from memory.
  function bitsOf(values) {
    const words = new Uint32Array(values.buffer, values.byteOffset, 2 * values.length);
    const hex = new Array(values.length);
    for (let i = 0; i < values.length; ++i) hex[i] = word(words[2 * i + 1]) + word(words[2 * i]);
    return hex;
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

  return { load, Library, ArgumentError, DEGENERATE, bits, fromBits, isNaNBits };
});

// The page: reads the ranges and arguments with one way of writing numbers
// (detected from all of them, or chosen), calls the library, shows the result
// as a table (each cell keeps its double's text and bits), a text a
// spreadsheet pastes, and a chart of input and result.
(function () {
  "use strict";
  const { FORMATS, formatById, parseRange, parseScalar, parseList, parseInteger, detectFormat, largestAsymmetry,
    formatNumber, formatRange, quoteText, RangeTextError } = TarnexRanges;
  // The library and its record forms, from the tarnex package the page is built from.
  const { ArgumentError, DEGENERATE } = TarnexPage.records;
  const uPlot = TarnexPage.uPlot;
  const $ = (id) => document.getElementById(id);

  const FUNCTIONS = {
    FREQUENCY: {
      title: "counts between bounds",
      help: "How many data values fall up to the first bound, between each two bounds, and above the last.",
      a: "Data", b: "Bins (the bounds, ascending)", scalars: [],
      result: "One count a row: up to the first bound, between each two, above the last; a column for each column of bounds " +
        "(a row of bounds is one list).",
    },
    DIAGONALIZE: {
      title: "eigenvalues and eigenvectors",
      help: "Eigenvalues and eigenvectors of a symmetric matrix (its upper triangle is read; the page says when the lower one differs).",
      a: "Matrix", b: null, scalars: ["method"],
      result: "The first n rows hold the eigenvectors, one a column; the last row the eigenvalues, largest first.",
      // The tool's --accurate: the same rotations, with an exactly orthogonal one where the defined one is not.
      accurate: {
        name: "tarnex_diagonalize_accurate", option: "accurate: exact 45° rotations",
        help: "Between two equal diagonal values the defined function rotates by 45° with the stored results' " +
          "nine-digit cosine 0.707106781, not quite orthogonal; the accurate one with 1/√2 to the last bit. " +
          "Without such a rotation both give the same bits.",
        ran: {
          defined: "Computed by the defined function: a 45° rotation, where one was needed, with the nine-digit cosine 0.707106781.",
          accurate: "Computed by the accurate eigen-solver: a 45° rotation, where one was needed, with 1/√2 to the last bit.",
        },
      },
    },
    POLYCURVEFIT: {
      title: "least-squares polynomial",
      help: "The least-squares polynomial y = c0 + c1 x + … + cD x^D through the points (x, y), with its statistics.",
      a: "x", b: "y", scalars: ["degree", "method"],
      result: "Column 1: the fitted values; column 2: the residuals (fitted minus observed); column 3: c0 to cD, " +
        "their standard errors, the standard error of estimate, R², R, and 1 when the fit was impossible or singular.",
      accurate: {
        name: "tarnex_polycurvefit_accurate", option: "accurate: QR in double-double",
        help: "The defined function solves the normal equations, which lose about half the digits on hard data; " +
          "the accurate one factors the design by Householder QR in double-double arithmetic and keeps them.",
        ran: {
          defined: "Fitted by the defined function: the normal equations; the flag is 1 when their determinant fell below 1e-7.",
          accurate: "Fitted by the accurate fit: Householder QR of the scaled design in double-double arithmetic, " +
            "rounded to double once; the flag is 1 when the design is rank deficient at its own scale.",
        },
      },
    },
    CUBICSPLINES: {
      title: "natural cubic spline table",
      help: "The natural cubic spline through the knots (x, y): one row a, b, c, d per interval.",
      a: "x (the knots, increasing)", b: "y", scalars: [],
      result: "Between x(i) and x(i+1) the spline is a + b·u + c·u² + d·u³ with u = x − x(i).",
    },
    CALCSPLINE: {
      title: "a spline's value at t",
      help: "The spline of a CUBICSPLINES table, at one or more t.",
      a: "Knots (x)", b: "Table (a, b, c, d from CUBICSPLINES)", scalars: ["t"],
      result: "The spline's value at each t, in the order given.",
    },
    SMOOTHSG: {
      title: "Savitzky-Golay smoothing",
      help: "Savitzky-Golay filter: each point becomes the value, slope or curvature of the least-squares quadratic around it.",
      a: "Series (evenly spaced)", b: null, scalars: ["window", "order"],
      result: "The filtered series, in the series' shape; the ends copy the nearest computed value.",
    },
    SMOOTHWEIGHTS: {
      title: "smoothing with your weights",
      help: "Centred smoothing with your own odd number of weights, each weighted sum divided by the divisor.",
      a: "Series", b: "Weights (an odd number)", scalars: ["divisor"],
      result: "The filtered series, in the series' shape; the ends copy the nearest computed value.",
    },
  };
  const SCALARS = ["degree", "method", "window", "order", "divisor", "t"];

  let library = null;
  let copyText = "";
  // "auto": the format shown is the one detected from the fields; "chosen": the user's.
  let formatMode = "auto";

  function current() {
    return FUNCTIONS[$("function").value];
  }

  function showFunction() {
    const f = current();
    $("function-help").textContent = f.help;
    $("range-a-label").textContent = f.a;
    $("range-b-field").hidden = !f.b;
    if (f.b) $("range-b-label").textContent = f.b;
    for (const s of SCALARS) $(`${s}-field`).hidden = !f.scalars.includes(s);
    if (f.accurate) {
      $("method").options[1].textContent = f.accurate.option;
      $("method-help").textContent = f.accurate.help;
    }
    refresh();
  }

  // "accurate" or "defined" for a function with both, null for the others.
  function method() {
    return current().accurate ? $("method").value : null;
  }

  // The export that computes name by the method chosen, and how the page names it.
  function chosenExport(name) {
    const accurate = method() === "accurate";
    return { name: accurate ? current().accurate.name : name, label: accurate ? `${name} (accurate)` : name };
  }

  function rangeName(which) {
    return which === "a" ? current().a : current().b;
  }

  // The fields the function reads that are filled in, each with how it reads in a format.
  function fields() {
    const f = current();
    const header = $("header").value;
    const list = [];
    for (const which of f.b ? ["a", "b"] : ["a"]) {
      const text = $(`range-${which}`).value;
      list.push({ key: which, name: rangeName(which), text, read: (format) => parseRange(text, rangeName(which), format, header) });
    }
    if (f.scalars.includes("divisor"))
      list.push({ key: "divisor", name: "Divisor", text: $("divisor").value, read: (format) => parseScalar($("divisor").value, "Divisor", format.decimal) });
    if (f.scalars.includes("t"))
      list.push({ key: "t", name: "t", text: $("t").value, read: (format) => parseList($("t").value, "t", format.decimal) });
    return list.filter((field) => field.text.trim() !== "");
  }

  // Detects or takes the format, shows it and each range as it reads in it;
  // returns {format, status, question}: format null when the user must choose.
  function refresh() {
    const all = fields();
    // A format of the user's own needs no detection: each field is read once, in it.
    const detection = formatMode === "chosen" ? { status: "chosen", ways: all.map(() => "") } : detectFormat(all);
    const select = $("format"), note = $("format-note");
    let state;
    if (formatMode === "chosen") state = { format: formatById(select.value), status: "chosen", question: "" };
    else if (detection.status === "empty") state = { format: FORMATS[0], status: "empty", question: "" };
    else state = detection;
    if (state.format) select.value = state.format.id;
    else select.selectedIndex = 0; // "choose…"
    select.setAttribute("aria-invalid", String(!state.format));
    note.classList.toggle("bad", !state.format);
    $("detect").hidden = formatMode !== "chosen";
    const names = all.map((field) => field.name.replace(/ \(.*\)$/, ""));
    note.textContent = {
      chosen: "As you chose.",
      empty: "Detected from the ranges as you paste them.",
      detected: `Detected from ${names.length > 1 ? names.slice(0, -1).join(", ") + " and " + names[names.length - 1] : names[0]}.`,
    }[state.status] ?? `Choose one: ${state.question}.`;
    for (const which of ["a", "b"]) {
      const i = all.findIndex((field) => field.key === which);
      describeRange(which, state.format || (detection.ways[i] ? null : detection.candidate), i < 0 ? "" : detection.ways[i],
        i < 0 || !detection.readings ? null : detection.readings[i]);
    }
    return state;
  }

  // The shape under a range as it reads in format (read already, when given),
  // or what is wrong with it; without a format, how it could read.
  function describeRange(which, format, ways, read) {
    const info = $(`range-${which}-info`);
    const text = $(`range-${which}`).value;
    info.classList.remove("bad");
    if (text.trim() === "") { info.textContent = ""; return; }
    if (!format) {
      info.textContent = ways ? `It ${ways}: choose under Numbers.` : "Choose how the numbers are written, under Numbers.";
      info.classList.add("bad");
      return;
    }
    try {
      const r = read || parseRange(text, rangeName(which), format, $("header").value);
      const parts = [`${r.rows} × ${r.columns}`];
      if (r.columns > 1) parts.push(`separated by ${r.separator}`);
      if (r.decimal === "comma" && text.includes(",")) parts.push("decimal commas");
      if (r.names) parts.push(`under the names ${r.names.map((n) => quoteText(n)).join(", ")}`);
      info.textContent = parts.join(", ") + r.notes.map((n) => `. ${n.slice(n.indexOf(": ") + 2)}`).join("");
    } catch (e) {
      if (!(e instanceof RangeTextError)) throw e;
      info.textContent = e.message;
      info.classList.add("bad");
    }
  }

  function say(lines, kind) {
    if (kind === "error") $("result-section").hidden = true;
    const box = $("messages");
    box.textContent = "";
    for (const line of lines) {
      const p = document.createElement("p");
      p.className = kind;
      p.textContent = line;
      box.appendChild(p);
    }
  }

  // The ranges and numbers of the form read in format, as the library's
  // arguments, with notes on how they were read; throws RangeTextError naming
  // the field at fault (and focuses it).
  function readArguments(name, format) {
    const f = current();
    const header = $("header").value;
    const fieldError = (id, fn) => {
      try { return fn(); } catch (e) { if (e instanceof RangeTextError) $(id).focus(); throw e; }
    };
    const range = (which) => fieldError(`range-${which}`, () => parseRange($(`range-${which}`).value, rangeName(which), format, header));
    const a = range("a");
    const b = f.b ? range("b") : null;
    const notes = [...a.notes, ...(b ? b.notes : [])];
    const record = (r) => ({ rows: r.rows, columns: r.columns, values: r.values });
    const int = (id, label, lo, hi) => fieldError(id, () => parseInteger($(id).value, label, lo, hi));
    const input = readCall(name, format, a, b, notes, record, int, fieldError);
    // The tool's warning for the first cell of each range that is no finite number.
    input.warnings = [a, b].filter((r) => r && r.nonFinite)
      .map((r) => `${r.nonFinite} is not a finite number: the results that depend on it are not either`);
    return input;
  }

  function readCall(name, format, a, b, notes, record, int, fieldError) {
    switch (name) {
      case "FREQUENCY": return frequencyArguments(a, b, notes);
      case "CUBICSPLINES": return { args: [record(a), record(b)], a, b, notes };
      case "DIAGONALIZE": return { args: [record(a)], a, notes };
      case "POLYCURVEFIT": return { args: [record(a), record(b), int("degree", "Degree", -32768, 32767)], a, b, notes };
      case "SMOOTHSG": return { args: [record(a), int("window", "Window", 0, 65535), int("order", "Order", 0, 65535)], a, notes };
      case "SMOOTHWEIGHTS": {
        const divisor = fieldError("divisor", () => parseScalar($("divisor").value, "Divisor", format.decimal));
        return { args: [record(a), record(b), divisor], a, b, notes };
      }
      case "CALCSPLINE": {
        const t = fieldError("t", () => parseList($("t").value, "t", format.decimal));
        return { args: [record(a), record(b), t], a, b, notes };
      }
    }
    throw new Error(`no function ${name}`);
  }

  // FREQUENCY counts every value of the data, and a row of bounds is one list
  // of them, as a column is; bounds in several rows and columns are a list a
  // column, each counted into its own column. (The record would count only
  // the first values of each and lay the counts out row after row.)
  function frequencyArguments(data, bins, notes) {
    const column = (r, c) => Array.from({ length: r.rows }, (_, i) => r.values[i * r.columns + c]);
    const list = (values) => ({ rows: values.length, columns: 1, values });
    if (data.rows > 1 && data.columns > 1)
      notes.push(`${current().a}: ${data.rows} × ${data.columns}: all ${data.values.length} values are counted, row after row`);
    let lists;
    if (bins.rows === 1) lists = [list(bins.values)];
    else {
      lists = Array.from({ length: bins.columns }, (_, c) => list(column(bins, c)));
      if (bins.columns > 1)
        notes.push(`${current().b}: ${bins.rows} × ${bins.columns}: each column is a list of ${bins.rows} bounds, counted into its own column of counts`);
    }
    const d = list(data.values);
    return { args: [d, lists], a: d, b: { ...lists[0], columns: 1, lists }, notes };
  }

  // Calls the library; CALCSPLINE at every t in one call, its values a column;
  // FREQUENCY once for each list of bounds, the counts side by side.
  function compute(name, args) {
    if (name === "CALCSPLINE") {
      const t = { rows: args[2].length, columns: 1, values: args[2] };
      return library.compute("tarnex_calcspline_many", [args[0], args[1], t]);
    }
    if (name !== "FREQUENCY") return library.compute(chosenExport(name).name, args);
    const [data, lists] = args;
    const outs = lists.map((bounds) => library.compute("FREQUENCY", [data, bounds]));
    const refused = outs.find((out) => !out.result);
    if (refused) return refused;
    const rows = lists[0].rows + 1, columns = lists.length;
    const values = new Float64Array(rows * columns), bits = new Array(rows * columns);
    outs.forEach((out, c) => {
      for (let r = 0; r < rows; ++r) {
        values[r * columns + c] = out.result.values[r];
        bits[r * columns + c] = out.result.bits[r];
      }
    });
    return { result: { rows, columns, values, bits }, messages: outs.flatMap((out) => out.messages), reason: null };
  }

  // The tool's warnings for a call whose result is plausible but degenerate: knots
  // that do not increase, weights even in number or more than the series, a
  // window longer than the series, a fit of too few points or flagged singular,
  // a divisor of 0, a number that is not finite.
  function callWarnings(name, input, out, comma) {
    const show = (v) => formatNumber(v, comma);
    const label = (which) => (which === "a" ? current().a : current().b).replace(/ \(.*\)$/, "");
    const warnings = [...input.warnings];
    const args = input.args;
    const longer = (r) => (r.values.length < Math.max(r.rows, r.columns) ? 0 : Math.max(r.rows, r.columns));
    const nonFinite = (text, value) =>
      `${text} ${quoteText(show(value))} is not a finite number: neither is the result`;
    if (name === "CUBICSPLINES" || name === "CALCSPLINE") {
      const knots = args[0];
      const k = knots.values.slice(0, knots.rows);
      for (let i = 1; i < k.length; ++i) {
        if (!(k[i] > k[i - 1])) {
          warnings.push(`${label("a")}: the knots do not increase (knot ${i + 1}, ${show(k[i])}, follows ` +
            `${show(k[i - 1])}): the table is not a spline through the points`);
          break;
        }
      }
      if (name === "CALCSPLINE") {
        const ts = args[2];
        const i = ts.findIndex((t) => !Number.isFinite(t));
        if (i >= 0) warnings.push(nonFinite(ts.length > 1 ? `t, number ${i + 1},` : "t", ts[i]));
        if (k.length >= 2) {
          const outside = ts.filter((t) => t < k[0] || t > k[k.length - 1]);
          if (outside.length)
            warnings.push(`${outside.length} abscissa${outside.length > 1 ? "s lie" : " lies"} outside the knots ` +
              `${show(k[0])} to ${show(k[k.length - 1])} (the first: ${show(outside[0])}): evaluated on the last interval's cubic`);
        }
      }
    } else if (name === "SMOOTHSG" && out.status === DEGENERATE) {
      warnings.push(`the series has ${longer(args[0])} values, fewer than the ${2 * args[1] + 3} points of the window: ` +
        "the result is all zeros");
    } else if (name === "SMOOTHWEIGHTS") {
      const L = longer(args[1]);
      if (out.status === DEGENERATE) {
        warnings.push(L % 2 === 0 ? `${L} weights, an even number: the result is all zeros`
          : `the series has ${longer(args[0])} values, fewer than the ${L} weights: the result is all zeros`);
      }
      if (!Number.isFinite(args[2])) warnings.push(nonFinite("Divisor", args[2]));
      else if (args[2] === 0) warnings.push("Divisor is 0: the result is infinities or nan");
    } else if (name === "POLYCURVEFIT") {
      const D = args[2], n = longer(args[0]);
      if (out.result.values[(2 * D + 5) * 3 + 2] !== 0) {
        warnings.push(n <= D + 1
          ? `${n} points are too few for degree ${D} (it needs at least ${D + 2}): every cell is 0 and the flag in row 2D+5 is 1`
          : method() === "accurate"
            ? "the fit is flagged singular: the design is rank deficient at its own scale (a diagonal of R at most " +
              "n · 2⁻⁵² times the largest, its columns scaled alike): the data do not determine the coefficients, " +
              "however exactly they are computed"
            : "the fit is flagged singular: the normal matrix's determinant fell below 1e-7; that threshold is absolute and " +
              "depends on the units of x (x in km instead of m can set it while the coefficients are sound); judge the fit " +
              "by its standard errors");
      }
    }
    return warnings;
  }

  // What the page says of a matrix whose lower triangle differs from its upper.
  function symmetryNote(matrix, comma) {
    if (matrix.rows !== matrix.columns) return [];
    const d = largestAsymmetry(matrix.values, matrix.rows);
    if (!d) return [];
    const show = (v) => formatNumber(v, comma);
    return [`${current().a}: not symmetric: row ${d.row}, column ${d.column} holds ${show(d.upper)} but row ${d.column}, ` +
      `column ${d.row} holds ${show(d.lower)}; the upper triangle is used`];
  }

  function run() {
    if (!library) return;
    const name = $("function").value;
    // Read as the form shows it: a format that changed under the user is shown, not used.
    const shown = $("format").value;
    const state = refresh();
    if (!state.format) {
      $("format").focus();
      say([`Choose how the numbers are written, under Numbers: ${state.question}.`], "error");
      return;
    }
    if (state.format.id !== shown) {
      say(["The number format changed with the ranges: check it under Numbers and run again."], "error");
      return;
    }
    let input;
    try {
      input = readArguments(name, state.format);
    } catch (e) {
      if (!(e instanceof RangeTextError)) throw e;
      say([e.message], "error");
      return;
    }
    let out;
    try {
      out = compute(name, input.args);
    } catch (e) {
      if (!(e instanceof ArgumentError)) throw e;
      say([`${chosenExport(name).label}: ${e.message}`], "error");
      return;
    }
    const comma = state.format.decimal === "comma";
    const notes = out.messages.map((m) => `TARNEX.DLL: ${m}`);
    if (!out.result) {
      // The reason repeats the first message, when there was one: it is said once.
      const why = out.reason && out.reason.text ? out.reason.text : "the library gave no reason";
      const others = notes.filter((n) => n !== `TARNEX.DLL: ${why}`);
      // A reason that starts with the function's name has it once.
      const label = chosenExport(name).label;
      const said = why.startsWith(`${label}: `) ? why.slice(label.length + 2) : why;
      say([`${label} returned no result: ${said.replace(/\.$/, "")}.`, ...others], "error");
      return;
    }
    const pageNotes = [...input.notes, ...(name === "DIAGONALIZE" ? symmetryNote(input.args[0], comma) : [])];
    say([...pageNotes, ...callWarnings(name, input, out, comma), ...notes], "warning");
    showResult(name, out.result, input, comma);
  }

  function showResult(name, result, input, comma) {
    const table = $("result");
    table.textContent = "";
    const head = table.createTHead().insertRow();
    head.appendChild(document.createElement("th"));
    for (let c = 0; c < result.columns; ++c) {
      const th = document.createElement("th");
      th.scope = "col";
      th.textContent = String(c + 1);
      head.appendChild(th);
    }
    // Rows appended, not inserted (insertRow counts the rows each time), into a body not yet
    // shown: a long series makes as many rows.
    const body = document.createElement("tbody");
    for (let r = 0; r < result.rows; ++r) {
      const tr = body.appendChild(document.createElement("tr"));
      const th = document.createElement("th");
      th.scope = "row";
      th.textContent = String(r + 1);
      tr.appendChild(th);
      for (let c = 0; c < result.columns; ++c) {
        const i = r * result.columns + c;
        const td = tr.appendChild(document.createElement("td"));
        const text = formatNumber(result.values[i], comma);
        td.textContent = text;
        td.dataset.value = formatNumber(result.values[i]);
        td.dataset.bits = result.bits[i];
      }
    }
    table.appendChild(body);
    copyText = formatRange(result.rows, result.columns, result.values, comma);
    $("result-text").value = copyText;
    $("result-shape").textContent = `(${result.rows} × ${result.columns})`;
    $("result-help").textContent = current().result;
    // Which method made the numbers shown, beside what they mean.
    $("result-method").hidden = !current().accurate;
    $("result-method").textContent = current().accurate ? current().accurate.ran[method()] : "";
    $("copy-status").textContent = "";
    $("result-section").hidden = false;
    drawChart(name, result, input, comma);
  }

  // The first n values of a record in row order: the series a smoothing or a fit reads.
  const firstValues = (r, n) => r.values.slice(0, n);
  const column = (result, c, n) => Array.from({ length: n }, (_, r) => result.values[r * result.columns + c]);
  const indices = (n) => Array.from({ length: n }, (_, i) => i + 1);

  // The spline of table over knots on a grid across them, by the library's CALCSPLINE.
  function splineCurve(knots, table, points) {
    // A loop, not Math.min(...x): a long range would overflow the call's arguments.
    const x = knots.values;
    let lo = Infinity, hi = -Infinity;
    for (const v of x) { lo = Math.min(lo, v); hi = Math.max(hi, v); }
    const grid = Array.from({ length: points }, (_, i) => lo + ((hi - lo) * i) / (points - 1));
    const y = library.splineAt(knots, table, grid).values;
    return { grid, y };
  }

  // The fitted polynomial c0 + c1 t + … + cD t^D (Horner's rule) at 601 points
  // across the points' x, or null when the fit made none (the last statistic 1,
  // or too few points for the degree).
  function polynomialCurve(result, degree, x, n) {
    const cell = (row) => result.values[row * 3 + 2];
    if (n <= degree + 1 || cell(2 * degree + 5) !== 0) return null;
    let lo = Infinity, hi = -Infinity;
    for (const v of x) if (Number.isFinite(v)) { lo = Math.min(lo, v); hi = Math.max(hi, v); }
    if (!(lo <= hi)) return null;
    const grid = [], y = [];
    for (let i = 0; i <= 600; ++i) {
      const t = lo + ((hi - lo) * i) / 600;
      let p = cell(degree);
      for (let k = degree - 1; k >= 0; --k) p = p * t + cell(k);
      grid.push(t);
      y.push(p);
    }
    return { grid, y };
  }

  // The charts of the tool's pictures: the same series, names, titles and axes.
  function drawChart(name, result, input, comma) {
    const { a, b } = input;
    const record = (r) => ({ rows: r.rows, columns: r.columns, values: r.values });
    const plural = (n, word) => `${n} ${word}${n === 1 ? "" : "s"}`;
    let panels = [];
    let caption = "";
    // A saved chart says which method it is of, as the page does beside the table.
    const suffix = method() === "accurate" ? " (accurate)" : "";
    if (name === "FREQUENCY") {
      const bounds = column(b, 0, b.rows).map((v) => formatNumber(v, comma));
      const labels = [`≤ ${bounds[0]}`, ...bounds.slice(1).map((v, i) => `${bounds[i]}–${v}`), `> ${bounds[bounds.length - 1]}`];
      const series = [];
      for (let c = 0; c < result.columns; ++c) series.push({ name: result.columns > 1 ? `counts, bounds column ${c + 1}` : "counts", kind: "bars", y: column(result, c, result.rows) });
      panels = [{ title: `frequency: ${a.values.length} values counted against ${plural(b.rows, "bound")}`, series, labels,
        xLabel: "value (a bar: bound < value ≤ next bound)", yLabel: "count" }];
      caption = "Bars of the counts in each interval.";
    } else if (name === "DIAGONALIZE") {
      const n = result.columns;
      const values = Array.from(result.values.slice(n * n, n * n + n));
      panels = [{ title: `diagonalize${suffix}: eigenvalues and eigenvectors of a ${n} x ${n} matrix`,
        series: [{ name: "eigenvalues (scree)", kind: "points", x: indices(n), y: values }],
        xLabel: "eigenvalue number, largest first", yLabel: "eigenvalue" }];
      caption = "The eigenvalues, largest first.";
    } else if (name === "POLYCURVEFIT") {
      const n = Math.max(a.rows, a.columns);
      const x = firstValues(a, n), y = firstValues(b, n);
      const residuals = column(result, 1, n);
      const degree = input.args[2];
      const curve = polynomialCurve(result, degree, x, n);
      const series = [{ name: `points (${n})`, kind: "points", x, y }];
      if (curve) series.push({ name: "fitted polynomial", kind: "line", x: curve.grid, y: curve.y });
      panels = [
        { title: `polycurvefit${suffix}: polynomial of degree ${degree} fitted to ${n} points` +
          (curve ? "" : " (none drawn: the fit was impossible or singular)"), series, xLabel: "x", yLabel: "y" },
        { title: "residuals (fitted − observed)", series: [{ name: "residuals (fitted − observed)", kind: "stems", x, y: residuals, tone: 1 }],
          xLabel: "x", yLabel: "residual" },
      ];
      caption = curve ? "The points with the fitted polynomial drawn from its coefficients, and the residuals below."
        : "The points, and the residuals below: there is no polynomial to draw.";
    } else if (name === "CUBICSPLINES" || name === "CALCSPLINE") {
      const knots = record(a);
      const table = name === "CUBICSPLINES" ? record(result) : record(b);
      const curve = splineCurve(knots, table, 241);
      const knotY = library.splineAt(knots, table, knots.values).values;
      const series = [
        { name: "natural cubic spline", kind: "line", x: curve.grid, y: curve.y },
        { name: `knots (${knots.values.length})`, kind: "points", x: knots.values, y: knotY },
      ];
      if (name === "CALCSPLINE") series.push({ name: `values asked for (${input.args[2].length})`, kind: "points", x: input.args[2], y: Array.from(result.values) });
      panels = [{ title: name === "CUBICSPLINES" ? "cubicsplines: natural cubic spline" : `calcspline: the spline at ${plural(input.args[2].length, "value")}`,
        series, xLabel: "x", yLabel: "y" }];
      caption = "The spline drawn from the table by CALCSPLINE, with its knots.";
    } else {
      const n = Math.max(a.rows, a.columns);
      const x = indices(n), data = firstValues(a, n), out = Array.from(result.values.slice(0, n));
      const order = name === "SMOOTHSG" ? input.args[2] : 0;
      const points = name === "SMOOTHSG" ? `${2 * input.args[1] + 3}-point` : "";
      const title = name === "SMOOTHSG"
        ? `smoothsg: ${points} Savitzky-Golay ${["smoothing", "first derivative", "second derivative"][order]} of ${n} values`
        : `smoothweights: weighted smoothing of ${n} values, divisor ${formatNumber(input.args[2], comma)}`;
      const smoothName = name === "SMOOTHSG" ? `smoothed, ${points} window` : "smoothed with the weights";
      const raw = { name: "raw series", kind: n > 500 ? "line" : "points", x, y: data };
      if (order === 0) {
        panels = [{ title, series: [raw, { name: smoothName, kind: "line", x, y: out }], xLabel: "index", yLabel: "value" }];
      } else {
        // The smoothing of the same window shows what the derivative is the slope or curvature of.
        const smooth = library.compute("SMOOTHSG", [input.args[0], input.args[1], 0]);
        const derivative = order === 1 ? "first derivative (per step)" : "second derivative (per step²)";
        panels = [
          { title, series: [raw, ...(smooth.result ? [{ name: smoothName, kind: "line", x, y: Array.from(smooth.result.values.slice(0, n)) }] : [])],
            yLabel: "value" },
          { title: derivative, series: [{ name: derivative, kind: "line", x, y: out, tone: 1 }], xLabel: "index", yLabel: derivative },
        ];
      }
      caption = "The series by its index, and the result.";
    }
    TarnexChart.render(uPlot, $("chart"), panels, caption, name);
    $("chart-caption").textContent = caption + " Drag across a chart to zoom in, Shift+drag or Shift+wheel to pan, the wheel to zoom; " +
      "double-click or All to see it all; the legend shows the values under the pointer.";
  }

  async function copyResult() {
    let done = false;
    try {
      await navigator.clipboard.writeText(copyText);
      done = true;
    } catch (e) {
      const area = $("result-text");
      area.closest("details").open = true;
      area.select();
      done = document.execCommand("copy");
    }
    $("copy-status").textContent = done ? "Copied: paste it into a spreadsheet." : "Select the text below and copy it.";
  }

  function fillExample() {
    const e = TarnexExamples[$("function").value];
    $("range-a").value = e.a;
    $("range-b").value = e.b || "";
    for (const [k, v] of Object.entries(e.scalars || {})) $(k).value = v;
    formatMode = "auto";
    $("header").value = "auto";
    refresh();
  }

  // The choice of function, in the order above.
  for (const [name, f] of Object.entries(FUNCTIONS)) $("function").add(new Option(`${name}: ${f.title}`, name));
  $("function").addEventListener("change", showFunction);
  for (const format of FORMATS) $("format").add(new Option(format.label, format.id));
  $("format").addEventListener("change", () => { formatMode = "chosen"; refresh(); });
  $("detect").addEventListener("click", () => { formatMode = "auto"; refresh(); $("format").focus(); });
  $("header").addEventListener("change", refresh);
  for (const id of ["divisor", "t"]) $(id).addEventListener("input", refresh);
  for (const which of ["a", "b"]) {
    $(`range-${which}`).addEventListener("input", refresh);
    $(`range-${which}`).addEventListener("keydown", (e) => {
      if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) { e.preventDefault(); run(); }
    });
  }
  $("run-form").addEventListener("submit", (e) => { e.preventDefault(); run(); });
  $("copy").addEventListener("click", copyResult);
  $("example").addEventListener("click", fillExample);
  showFunction();

  say(["Loading the library…"], "info");
  Promise.resolve(TarnexPage.records.library).then((lib) => {
    library = lib;
    $("run").disabled = false;
    say([], "info");
    document.body.dataset.ready = "true";
  }, (e) => say([`The library could not be loaded: ${e.message}`], "error"));
})();

// The page: reads the ranges and arguments, calls the library, shows the
// result as a table (each cell keeps its double's full text and bits), a text
// a spreadsheet pastes, and a chart of input and result.
(function () {
  "use strict";
  const { parseRange, parseScalar, parseInteger, formatNumber, formatLabel, formatRange, RangeTextError } = TarnexRanges;
  const { ArgumentError } = TarnexLibrary;
  const $ = (id) => document.getElementById(id);

  const FUNCTIONS = {
    FREQUENCY: {
      title: "counts between bounds",
      help: "How many data values fall up to the first bound, between each two bounds, and above the last.",
      a: "Data", b: "Bins (the bounds, ascending)", scalars: [],
      result: "One count a row: up to the first bound, between each two, above the last; a column for each column of bounds.",
    },
    DIAGONALIZE: {
      title: "eigenvalues and eigenvectors",
      help: "Eigenvalues and eigenvectors of a symmetric matrix (its upper triangle is read).",
      a: "Symmetric matrix", b: null, scalars: [],
      result: "The first n rows hold the eigenvectors, one a column; the last row the eigenvalues, largest first.",
    },
    POLYCURVEFIT: {
      title: "least-squares polynomial",
      help: "The least-squares polynomial y = c0 + c1 x + … + cD x^D through the points (x, y), with its statistics.",
      a: "x", b: "y", scalars: ["degree"],
      result: "Column 1: the fitted values; column 2: the residuals (fitted minus observed); column 3: c0 to cD, " +
        "their standard errors, the standard error of estimate, R², R, and 1 when the fit was impossible or singular.",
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
  const SCALARS = ["degree", "window", "order", "divisor", "t"];

  let library = null;
  let copyText = "";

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
    describeRange("a");
    describeRange("b");
  }

  function rangeName(which) {
    return which === "a" ? current().a : current().b;
  }

  function readRange(which) {
    return parseRange($(`range-${which}`).value, rangeName(which), $("decimal").value);
  }

  // The shape under a range as it is typed, or what is wrong with it.
  function describeRange(which) {
    const info = $(`range-${which}-info`);
    const text = $(`range-${which}`).value;
    info.classList.remove("bad");
    if (text.trim() === "") { info.textContent = ""; return; }
    try {
      const r = readRange(which);
      let line = `${r.rows} × ${r.columns}` + (r.columns > 1 ? `, separated by ${r.separator}` : "") +
        (r.decimalComma ? ", decimal commas" : "");
      if (r.separator === "commas" && !text.includes(".") && $("decimal").value === "auto")
        line += ". Decimal commas? Choose 1,5 under Numbers.";
      info.textContent = line;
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

  // The ranges and numbers of the form, as the library's arguments; throws
  // RangeTextError naming the field at fault (and focuses it).
  function readArguments(name) {
    const f = current();
    const decimal = $("decimal").value;
    const fieldError = (id, fn) => {
      try { return fn(); } catch (e) { if (e instanceof RangeTextError) $(id).focus(); throw e; }
    };
    const a = fieldError("range-a", () => readRange("a"));
    const b = f.b ? fieldError("range-b", () => readRange("b")) : null;
    const record = (r) => ({ rows: r.rows, columns: r.columns, values: r.values });
    const int = (id, label, lo, hi) => fieldError(id, () => parseInteger($(id).value, label, lo, hi));
    switch (name) {
      case "FREQUENCY": case "CUBICSPLINES": return { args: [record(a), record(b)], a, b };
      case "DIAGONALIZE": return { args: [record(a)], a };
      case "POLYCURVEFIT": return { args: [record(a), record(b), int("degree", "Degree", -32768, 32767)], a, b };
      case "SMOOTHSG": return { args: [record(a), int("window", "Window", 0, 65535), int("order", "Order", 0, 65535)], a };
      case "SMOOTHWEIGHTS": {
        const divisor = fieldError("divisor", () => parseScalar($("divisor").value, "Divisor", decimal));
        return { args: [record(a), record(b), divisor], a, b };
      }
      case "CALCSPLINE": {
        const t = fieldError("t", () => parseRange($("t").value.replace(/[ ;]+/g, "\t"), "t", decimal));
        return { args: [record(a), record(b), t.values], a, b };
      }
    }
    throw new Error(`no function ${name}`);
  }

  // Calls the library; CALCSPLINE at every t in one call, its values a column.
  function compute(name, args) {
    if (name !== "CALCSPLINE") return library.compute(name, args);
    const t = { rows: args[2].length, columns: 1, values: args[2] };
    return library.compute("tarnex_calcspline_many", [args[0], args[1], t]);
  }

  function run() {
    if (!library) return;
    const name = $("function").value;
    let input;
    try {
      input = readArguments(name);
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
      say([`${name}: ${e.message}`], "error");
      return;
    }
    const notes = out.messages.map((m) => `TARNEX.DLL: ${m}`);
    if (!out.result) {
      // The reason repeats the first message, when there was one: it is said once.
      const why = out.reason && out.reason.text ? out.reason.text : "the library gave no reason";
      const others = notes.filter((n) => n !== `TARNEX.DLL: ${why}`);
      say([`${name} returned no result: ${why.replace(/\.$/, "")}.`, ...others], "error");
      return;
    }
    say(notes, "warning");
    showResult(name, out.result, input);
  }

  function showResult(name, result, input) {
    const comma = $("decimal").value === "comma" || ($("decimal").value === "auto" && input.a.decimalComma);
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
    $("copy-status").textContent = "";
    $("result-section").hidden = false;
    drawChart(name, result, input);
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

  function drawChart(name, result, input) {
    const { a, b } = input;
    const record = (r) => ({ rows: r.rows, columns: r.columns, values: r.values });
    let panels = [];
    let caption = "";
    if (name === "FREQUENCY") {
      const bounds = column(b, 0, b.rows).map((v) => formatLabel(v));
      const labels = [`≤ ${bounds[0]}`, ...bounds.slice(1).map((v, i) => `${bounds[i]}–${v}`), `> ${bounds[bounds.length - 1]}`];
      const series = [];
      for (let c = 0; c < result.columns; ++c) series.push({ name: result.columns > 1 ? `counts, bounds column ${c + 1}` : "counts", kind: "bars", y: column(result, c, result.rows) });
      panels = [{ title: "Counts", series, labels }];
      caption = "Bars of the counts in each interval.";
    } else if (name === "DIAGONALIZE") {
      const n = result.columns;
      const values = Array.from(result.values.slice(n * n, n * n + n));
      panels = [{ title: "Eigenvalues", series: [{ name: "eigenvalue", kind: "bars", y: values }], labels: indices(n).map((i) => `λ${i}`) }];
      caption = "The eigenvalues, largest first.";
    } else if (name === "POLYCURVEFIT") {
      const n = Math.max(a.rows, a.columns);
      const x = firstValues(a, n), y = firstValues(b, n);
      const order = indices(n).map((i) => i - 1).sort((i, j) => x[i] - x[j]);
      const fitted = column(result, 0, n), residuals = column(result, 1, n);
      panels = [
        { title: "Points and fitted curve", series: [
          { name: "points", kind: "points", x, y },
          { name: "fitted", kind: "line", x: order.map((i) => x[i]), y: order.map((i) => fitted[i]) }] },
        { title: "Residuals (fitted − observed)", series: [{ name: "residual", kind: "stems", x, y: residuals, tone: 1 }] },
      ];
      caption = "The points with the fitted values joined, and the residuals below.";
    } else if (name === "CUBICSPLINES" || name === "CALCSPLINE") {
      const knots = record(a);
      const table = name === "CUBICSPLINES" ? record(result) : record(b);
      const curve = splineCurve(knots, table, 241);
      const knotY = library.splineAt(knots, table, knots.values).values;
      const series = [
        { name: "spline", kind: "line", x: curve.grid, y: curve.y },
        { name: "knots", kind: "points", x: knots.values, y: knotY },
      ];
      if (name === "CALCSPLINE") series.push({ name: "at t", kind: "points", x: input.args[2], y: Array.from(result.values) });
      panels = [{ title: name === "CUBICSPLINES" ? "Knots and spline" : "The spline at t", series }];
      caption = "The spline drawn from the table by CALCSPLINE, with its knots.";
    } else {
      const n = Math.max(a.rows, a.columns);
      const x = indices(n), data = firstValues(a, n), out = Array.from(result.values.slice(0, n));
      const order = name === "SMOOTHSG" ? input.args[2] : 0;
      if (order === 0) {
        panels = [{ title: "Series and smoothing", series: [
          { name: "series", kind: "points", x, y: data }, { name: "smoothed", kind: "line", x, y: out }] }];
      } else {
        panels = [
          { title: "Series", series: [{ name: "series", kind: "line", x, y: data }] },
          { title: order === 1 ? "First derivative (per step)" : "Second derivative (per step²)", series: [{ name: "derivative", kind: "line", x, y: out, tone: 1 }] },
        ];
      }
      caption = "The series by its index, and the result.";
    }
    TarnexChart.render($("chart"), panels, caption);
    $("chart-caption").textContent = caption;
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
    $("decimal").value = "auto";
    describeRange("a");
    describeRange("b");
  }

  // The choice of function, in the order above.
  for (const [name, f] of Object.entries(FUNCTIONS)) $("function").add(new Option(`${name}: ${f.title}`, name));
  $("function").addEventListener("change", showFunction);
  $("decimal").addEventListener("change", () => { describeRange("a"); describeRange("b"); });
  for (const which of ["a", "b"]) {
    $(`range-${which}`).addEventListener("input", () => describeRange(which));
    $(`range-${which}`).addEventListener("keydown", (e) => {
      if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) { e.preventDefault(); run(); }
    });
  }
  $("run-form").addEventListener("submit", (e) => { e.preventDefault(); run(); });
  $("copy").addEventListener("click", copyResult);
  $("example").addEventListener("click", fillExample);
  showFunction();

  say(["Loading the library…"], "info");
  TarnexLibrary.load(createTarnexModule).then((lib) => {
    library = lib;
    $("run").disabled = false;
    say([], "info");
    document.body.dataset.ready = "true";
  }, (e) => say([`The library could not be loaded: ${e.message}`], "error"));
})();

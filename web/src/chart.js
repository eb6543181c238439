// The page's charts, drawn by uPlot (bundled into the page): a panel a chart,
// zoomed by dragging a box (double click: back to all), panned by dragging with
// Shift held or by the wheel with Shift, zoomed by the wheel; the values of the
// point under the pointer in the legend; a button that saves the chart as PNG.
// A panel is {title, series: [{name, kind, x, y, tone}], labels, xLabel, yLabel}
// where kind is "line", "points", "stems" or "bars" (bars take labels for their
// categories and no x). Values that are not finite are left out of the picture.
(function (root, factory) {
  if (typeof module === "object" && module.exports) module.exports = factory();
  else root.TarnexChart = factory();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  const COLOURS = ["#1f5fa8", "#c0392b", "#2e8b57", "#8e44ad"];
  const INK = "#222", GRID = "#e3e3e3";

  // About n round steps (1, 2 or 5 times a power of ten) covering [lo, hi]; at
  // most 2n + 3 of them, whatever the extent (a step may be lost in rounding
  // next to a large value, or the extent overflow).
  function ticks(lo, hi, n) {
    if (!(hi > lo)) {
      const pad = Math.abs(lo) * 0.1 || 1;
      lo = Math.max(lo - pad, -Number.MAX_VALUE);
      hi = Math.min(hi + pad, Number.MAX_VALUE);
    }
    const raw = (hi - lo) / n;
    const power = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 5, 10].map((f) => f * power).find((s) => s >= raw);
    if (!(step > 0) || !Number.isFinite(step)) return { values: [lo, hi], step: Number.isFinite(hi - lo) ? hi - lo : Number.MAX_VALUE };
    const first = Math.floor(lo / step) * step;
    const out = [];
    for (let i = 0; i <= 2 * n + 2; ++i) {
      const v = Math.min(Math.max(first + i * step, -Number.MAX_VALUE), Number.MAX_VALUE);
      out.push(Math.abs(v) < step * 1e-9 ? 0 : v);
      if (v >= hi) break;
    }
    return { values: out, step };
  }

  function tickText(v, step) {
    const digits = Math.max(0, -Math.floor(Math.log10(step)));
    if (Math.abs(v) >= 1e6 || (v !== 0 && Math.abs(v) < 1e-4)) return v.toExponential(1);
    return v.toFixed(Math.min(digits, 10));
  }

  function extent(values, withZero) {
    let lo = withZero ? 0 : Infinity, hi = withZero ? 0 : -Infinity;
    for (const v of values) if (Number.isFinite(v)) { lo = Math.min(lo, v); hi = Math.max(hi, v); }
    if (lo === Infinity) return [0, 1];
    return [lo, hi];
  }

  const finiteOrNull = (v) => (Number.isFinite(v) ? v : null);

  // The panel's series on one x: bars on their category numbers, the rest joined
  // on the union of their x (a series is null where it has no point).
  function alignedData(panel) {
    const bars = panel.series.filter((s) => s.kind === "bars");
    if (bars.length) {
      const k = Math.max(...bars.map((s) => s.y.length));
      return [Array.from({ length: k }, (_, i) => i), ...panel.series.map((s) => Array.from({ length: k }, (_, i) => finiteOrNull(s.y[i])))];
    }
    const xs = new Set();
    for (const s of panel.series) for (const x of s.x) if (Number.isFinite(x)) xs.add(x);
    const x = Float64Array.from(xs).sort();
    const at = new Map();
    x.forEach((v, i) => at.set(v, i));
    const columns = panel.series.map((s) => {
      const y = new Array(x.length).fill(null);
      s.x.forEach((v, i) => { if (at.has(v)) y[at.get(v)] = finiteOrNull(s.y[i]); });
      return y;
    });
    return [Array.from(x), ...columns];
  }

  // The index nearest to i at which values has a point: what the legend shows for a series under the pointer.
  function nearestPoint(values, i) {
    if (i == null || values[i] != null) return i;
    for (let d = 1; d < values.length; ++d) {
      if (i - d >= 0 && values[i - d] != null) return i - d;
      if (i + d < values.length && values[i + d] != null) return i + d;
    }
    return i;
  }

  // Wheel zoom around the pointer, and Shift+wheel or Shift+drag to pan, on the x scale.
  function zoomAndPan() {
    return {
      hooks: {
        ready(u) {
          const over = u.over;
          const xScale = () => [u.scales.x.min, u.scales.x.max];
          over.addEventListener("wheel", (e) => {
            e.preventDefault();
            const [min, max] = xScale();
            const span = max - min;
            if (e.shiftKey) {
              const shift = span * 0.1 * Math.sign(e.deltaY || e.deltaX);
              u.setScale("x", { min: min + shift, max: max + shift });
              return;
            }
            const at = u.posToVal(e.offsetX, "x");
            const factor = e.deltaY < 0 ? 0.8 : 1.25;
            u.setScale("x", { min: at - (at - min) * factor, max: at + (max - at) * factor });
          }, { passive: false });
          over.addEventListener("mousedown", (e) => {
            if (!e.shiftKey) return;
            // Not a box to zoom to: uPlot's own listener is kept from seeing it.
            e.stopImmediatePropagation();
            e.preventDefault();
            const [min, max] = xScale();
            const from = e.clientX, perPixel = (max - min) / over.clientWidth;
            const move = (m) => {
              const d = (m.clientX - from) * perPixel;
              u.setScale("x", { min: min - d, max: max - d });
            };
            const up = () => { document.removeEventListener("mousemove", move); document.removeEventListener("mouseup", up); };
            document.addEventListener("mousemove", move);
            document.addEventListener("mouseup", up);
          }, true);
        },
      },
    };
  }

  // The chart as a PNG: its title, the plot as uPlot drew it, and the legend's names.
  function pngOf(u, panel) {
    const plot = u.ctx.canvas;
    const ratio = plot.width / u.width;
    const titleHeight = Math.round(28 * ratio), legendHeight = Math.round(24 * ratio);
    const canvas = document.createElement("canvas");
    canvas.width = plot.width;
    canvas.height = plot.height + titleHeight + legendHeight;
    const ctx = canvas.getContext("2d");
    ctx.fillStyle = "#fff";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.fillStyle = INK;
    ctx.font = `600 ${Math.round(14 * ratio)}px sans-serif`;
    ctx.textBaseline = "middle";
    ctx.fillText(panel.title, 8 * ratio, titleHeight / 2);
    ctx.drawImage(plot, 0, titleHeight);
    ctx.font = `${Math.round(12 * ratio)}px sans-serif`;
    let x = 8 * ratio;
    const y = titleHeight + plot.height + legendHeight / 2;
    panel.series.forEach((s, k) => {
      ctx.fillStyle = COLOURS[(s.tone ?? k) % COLOURS.length];
      ctx.fillRect(x, y - 5 * ratio, 10 * ratio, 10 * ratio);
      ctx.fillStyle = INK;
      ctx.fillText(s.name, x + 14 * ratio, y);
      x += ctx.measureText(s.name).width + 30 * ratio;
    });
    return canvas.toDataURL("image/png");
  }

  function seriesOptions(uPlot, panel) {
    return panel.series.map((s, k) => {
      const colour = COLOURS[(s.tone ?? k) % COLOURS.length];
      // The legend shows the point of this series nearest the pointer: its own x, then its y (a bar: its count).
      const value = (u, v, k, i) => (v == null ? "–" : s.kind === "bars" ? String(v) : `${u.data[0][i]}, ${v}`);
      const base = { label: s.name, stroke: colour, value };
      if (s.kind === "line") return { ...base, width: 2, spanGaps: false, points: { show: false } };
      if (s.kind === "points") return { ...base, width: 0, paths: () => null, points: { show: true, size: 7, fill: colour, stroke: colour } };
      if (s.kind === "stems")
        return { ...base, width: 1, fill: colour, paths: uPlot.paths.bars({ size: [0.02, 3] }), points: { show: true, size: 5, fill: colour } };
      return { ...base, width: 1, fill: colour + "cc", paths: uPlot.paths.bars({ size: [0.8 / panel.series.length, 60], align: 0 }),
        points: { show: false } };
    });
  }

  function drawPanel(uPlot, host, panel, width, name) {
    const figure = host.appendChild(document.createElement("div"));
    figure.className = "chart-panel";
    const head = figure.appendChild(document.createElement("div"));
    head.className = "chart-head";
    const title = head.appendChild(document.createElement("span"));
    title.className = "chart-title";
    title.textContent = panel.title;
    const reset = head.appendChild(document.createElement("button"));
    reset.type = "button";
    reset.className = "chart-reset";
    reset.textContent = "All";
    reset.title = "Show all the data again (or double-click the chart)";
    const save = head.appendChild(document.createElement("a"));
    save.className = "chart-save";
    save.textContent = "Save PNG";
    save.href = "#";
    save.download = `${name.toLowerCase()}-${host.children.length}.png`;

    const data = alignedData(panel);
    const bars = panel.series.some((s) => s.kind === "bars");
    const withZero = panel.series.some((s) => s.kind === "stems" || s.kind === "bars");
    const [ylo, yhi] = extent(panel.series.flatMap((s) => Array.from(s.y)), withZero);
    const [xlo, xhi] = bars ? [-0.5, data[0].length - 0.5] : extent(data[0], false);
    const xPad = bars || xhi > xlo ? 0 : Math.abs(xlo) * 0.1 || 1;
    const yt = ticks(ylo, yhi, 5);
    const labels = panel.labels || [];
    const u = new uPlot({
      width, height: 260,
      scales: {
        x: { time: false, range: (u, min, max) => (min == null || !(max > min) ? [xlo - xPad, xhi + xPad] : [min, max]) },
        y: { range: () => [yt.values[0], yt.values[yt.values.length - 1]] },
      },
      axes: [
        {
          label: panel.xLabel || "", stroke: INK, grid: { stroke: GRID },
          ...(bars ? { splits: () => data[0], values: (u, splits) => splits.map((i) => labels[i] ?? "") }
            : { values: (u, splits) => { const t = ticks(u.scales.x.min, u.scales.x.max, 6); return splits.map((v) => tickText(v, t.step)); } }),
        },
        { label: panel.yLabel || "", stroke: INK, grid: { stroke: GRID }, size: 64,
          splits: (u) => ticks(u.scales.y.min, u.scales.y.max, 5).values,
          values: (u, splits) => { const t = ticks(u.scales.y.min, u.scales.y.max, 5); return splits.map((v) => tickText(v, t.step)); } },
      ],
      series: [
        { label: bars ? "interval" : panel.xLabel || "x", value: (u, v) => (v == null ? "–" : bars ? labels[v] ?? String(v) : String(v)) },
        ...seriesOptions(uPlot, panel),
      ],
      cursor: {
        drag: { x: true, y: false, setScale: true },
        // Each series' legend shows its own point nearest the pointer, not a gap of another's x.
        dataIdx: (u, seriesIndex, closest) => nearestPoint(u.data[seriesIndex], closest),
      },
      legend: { live: true },
      plugins: [zoomAndPan()],
    }, data, figure);
    reset.addEventListener("click", () => u.setData(u.data, true));
    u.over.addEventListener("dblclick", () => u.setData(u.data, true));
    // The PNG is made when asked for, of the chart as it is then (zoomed or not).
    save.addEventListener("click", () => { save.href = pngOf(u, panel); });
    return u;
  }

  // Replaces the contents of container by the panels, one above the other; the
  // uPlot instances are left on container.charts.
  function render(uPlot, container, panels, description, name = "chart") {
    for (const u of container.charts || []) u.destroy();
    container.textContent = "";
    container.setAttribute("role", "group");
    container.setAttribute("aria-label", description);
    const width = Math.max(280, Math.min(container.clientWidth || 640, 900));
    container.charts = panels.map((panel) => drawPanel(uPlot, container, panel, width, name));
  }

  return { render, ticks, alignedData, nearestPoint };
});

// Small SVG charts of a function's input and result: lines, points, stems and
// bars on linear axes. A panel is {title, series: [{name, kind, x, y}], labels}
// where kind is "line", "points", "stems" or "bars" (bars take labels for their
// categories and no x); tone, when given, picks the colour. Values that are not finite are left out of the picture.
(function (root, factory) {
  if (typeof module === "object" && module.exports) module.exports = factory();
  else root.TarnexChart = factory();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  const SVG = "http://www.w3.org/2000/svg";
  const W = 640, H = 280;
  const M = { left: 60, right: 14, top: 34, bottom: 44 };

  function el(name, attrs, parent) {
    const node = document.createElementNS(SVG, name);
    for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
    if (parent) parent.appendChild(node);
    return node;
  }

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

  function drawPanel(svg, panel, top) {
    const g = el("g", { transform: `translate(0,${top})` }, svg);
    const bars = panel.series.filter((s) => s.kind === "bars");
    const categories = bars.length ? Math.max(...bars.map((s) => s.y.length)) : 0;
    const xs = bars.length ? [] : panel.series.flatMap((s) => s.x);
    const ys = panel.series.flatMap((s) => s.y);
    const stemsOrBars = panel.series.some((s) => s.kind === "stems" || s.kind === "bars");
    const [x0, x1] = bars.length ? [0, categories] : extent(xs, false);
    const [y0, y1] = extent(ys, stemsOrBars);
    const yt = ticks(y0, y1, 5);
    const ylo = yt.values[0], yhi = yt.values[yt.values.length - 1];
    const xt = bars.length ? null : ticks(x0, x1, 6);
    const xlo = bars.length ? 0 : xt.values[0], xhi = bars.length ? categories : xt.values[xt.values.length - 1];
    const px = (x) => M.left + ((x - xlo) / (xhi - xlo || 1)) * (W - M.left - M.right);
    const py = (y) => H - M.bottom - ((y - ylo) / (yhi - ylo || 1)) * (H - M.top - M.bottom);

    el("text", { x: M.left, y: 16, class: "chart-title" }, g).textContent = panel.title;
    for (const v of yt.values) {
      el("line", { x1: M.left, x2: W - M.right, y1: py(v), y2: py(v), class: v === 0 ? "axis" : "grid" }, g);
      el("text", { x: M.left - 6, y: py(v) + 4, class: "tick", "text-anchor": "end" }, g).textContent = tickText(v, yt.step);
    }
    if (xt) {
      for (const v of xt.values) {
        el("line", { x1: px(v), x2: px(v), y1: M.top, y2: H - M.bottom, class: "grid" }, g);
        el("text", { x: px(v), y: H - M.bottom + 16, class: "tick", "text-anchor": "middle" }, g).textContent = tickText(v, xt.step);
      }
    } else {
      const every = Math.ceil(categories / 12);
      (panel.labels || []).forEach((label, i) => {
        if (i % every) return;
        el("text", { x: px(i + 0.5), y: H - M.bottom + 16, class: "tick", "text-anchor": "middle" }, g).textContent = label;
      });
    }
    el("rect", { x: M.left, y: M.top, width: W - M.left - M.right, height: H - M.top - M.bottom, class: "frame" }, g);

    let legendX = W - M.right;
    panel.series.slice().reverse().forEach((s) => {
      const k = s.tone ?? panel.series.indexOf(s);
      const text = el("text", { x: legendX, y: 16, class: "legend", "text-anchor": "end" }, g);
      text.textContent = s.name;
      // Measured where the page lays the text out; estimated where it doesn't (no layout yet).
      const width = text.getComputedTextLength() || 7 * s.name.length;
      el("rect", { x: legendX - width - 15, y: 8, width: 10, height: 10, class: `swatch s${k}` }, g);
      legendX -= width + 32;
    });

    panel.series.forEach((s, k) => {
      const cls = `s${s.tone ?? k}`;
      const series = el("g", { class: `series ${s.kind} ${cls}`, "data-name": s.name }, g);
      if (s.kind === "bars") {
        const band = (W - M.left - M.right) / categories;
        const width = (band * 0.8) / bars.length;
        const b = bars.indexOf(s);
        s.y.forEach((v, i) => {
          if (!Number.isFinite(v)) return;
          const x = px(i) + band * 0.1 + b * width;
          el("rect", { x, y: Math.min(py(v), py(0)), width: Math.max(width - 1, 1), height: Math.abs(py(v) - py(0)) }, series);
        });
        return;
      }
      const points = [];
      s.x.forEach((x, i) => {
        if (Number.isFinite(x) && Number.isFinite(s.y[i])) points.push([px(x), py(s.y[i])]);
      });
      if (s.kind === "line") {
        // A gap where a value is missing: each finite run is its own path.
        let d = "", pen = false;
        s.x.forEach((x, i) => {
          const ok = Number.isFinite(x) && Number.isFinite(s.y[i]);
          if (ok) d += `${pen ? "L" : "M"}${px(x).toFixed(1)},${py(s.y[i]).toFixed(1)}`;
          pen = ok;
        });
        el("path", { d }, series);
      } else if (s.kind === "stems") {
        for (const [x, y] of points) el("line", { x1: x, x2: x, y1: py(0), y2: y }, series);
        for (const [x, y] of points) el("circle", { cx: x, cy: y, r: 2.5 }, series);
      } else {
        for (const [x, y] of points) el("circle", { cx: x, cy: y, r: 3.5 }, series);
      }
    });
  }

  // Replaces the contents of container by the panels, one above the other.
  function render(container, panels, description) {
    container.textContent = "";
    const svg = el("svg", { viewBox: `0 0 ${W} ${H * panels.length}`, role: "img", "aria-label": description });
    container.appendChild(svg);
    panels.forEach((panel, i) => drawPanel(svg, panel, i * H));
  }

  return { render, ticks };
});

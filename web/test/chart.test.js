// The chart's axes: a few finite ticks covering the values, whatever their extent.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const { ticks } = require("../src/chart.js");

test("axis ticks are few, finite and cover the values for any extent", () => {
  const extents = [[0, 1], [-2.197, 6.84], [5, 5], [0, 0], [1e16, 1e16 + 2], [-1e308, 1e308], [0, 5e-324],
    [1.7976931348623157e308, 1.7976931348623157e308], [-3e-7, 4e-7]];
  for (const [lo, hi] of extents) {
    const { values } = ticks(lo, hi, 5);
    const label = `[${lo}, ${hi}]: ${values}`;
    assert.ok(values.length >= 2 && values.length <= 13, label);
    assert.ok(values.every(Number.isFinite), label);
    assert.ok(values[0] <= lo && values[values.length - 1] >= hi, label);
  }
  assert.equal(ticks(0, 1, 5).step, 0.2);
  assert.equal(ticks(-2.197, 6.84, 5).step, 2);
});

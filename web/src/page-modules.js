// What the page's scripts find by name: the package's record forms, uPlot, the
// range reader, the charts and the examples.
import { records } from "tarnex";
import uPlot from "uplot";
import TarnexRanges from "./ranges.js";
import TarnexChart from "./chart.js";
import TarnexExamples from "tarnex-examples";

Object.assign(globalThis, { TarnexPage: { records, uPlot }, TarnexRanges, TarnexChart, TarnexExamples });

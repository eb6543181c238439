// The page's entry, bundled with the tarnex package it is built from and uPlot
// into the one script of index.html: the modules the page's scripts use, then the page.
import "./page-modules.js";
import "./app.js";

// Builds the tarnex package and the page from it, with esbuild:
//   node web/build.mjs WASM EXAMPLES PACKAGE_DIR PAGE_DIR
// WASM is the module's script (the binary inside it), EXAMPLES the page's
// examples.js. PACKAGE_DIR gets the package (tarnex.js, one ES module with the
// binary inside, its declarations, package.json) ready for npm pack; PAGE_DIR
// gets index.html, the page as one file: its script (the package, uPlot, the
// page) and styles inline, allowed by their hashes, so that it opens from disk
// and fetches nothing.
import { createHash } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";

const here = path.dirname(fileURLToPath(import.meta.url));
const [wasm, examples, packageDir, pageDir] = process.argv.slice(2).map((p) => path.resolve(p));
if (!pageDir) throw new Error("usage: node web/build.mjs WASM EXAMPLES PACKAGE_DIR PAGE_DIR");

// The examples' script declares a global; as a module it exports it.
const examplesModule = {
  name: "examples",
  setup(build) {
    build.onResolve({ filter: /^tarnex-examples$/ }, () => ({ path: examples, namespace: "examples" }));
    build.onLoad({ filter: /.*/, namespace: "examples" }, () => ({
      contents: `${fs.readFileSync(examples, "utf8")}\nexport default TarnexExamples;\n`, loader: "js" }));
  },
};

fs.mkdirSync(packageDir, { recursive: true });
await esbuild.build({
  entryPoints: [path.join(here, "package", "index.js")],
  bundle: true, format: "esm", platform: "neutral", target: "es2022", charset: "utf8",
  alias: { "tarnex-wasm": wasm },
  outfile: path.join(packageDir, "tarnex.js"), logLevel: "warning",
  banner: { js: "// tarnex: the TARNEX worksheet functions in WebAssembly (the binary is inside this file)." },
});
fs.copyFileSync(path.join(here, "package", "index.d.ts"), path.join(packageDir, "tarnex.d.ts"));
for (const file of ["package.json", "README.md"]) fs.copyFileSync(path.join(here, "package", file), path.join(packageDir, file));

const page = await esbuild.build({
  entryPoints: [path.join(here, "src", "page.js")],
  bundle: true, format: "esm", platform: "browser", target: "es2022", charset: "utf8", write: false,
  alias: { tarnex: path.join(packageDir, "tarnex.js") },
  nodePaths: [path.join(here, "node_modules")], plugins: [examplesModule], logLevel: "warning",
});
// Inline, a script may not hold "</script", nor a style "</style".
const script = page.outputFiles[0].text.replace(/<\/(script)/gi, "<\\/$1");
const style = [path.join(here, "node_modules", "uplot", "dist", "uPlot.min.css"), path.join(here, "src", "style.css")]
  .map((f) => fs.readFileSync(f, "utf8")).join("\n").replace(/<\/(style)/gi, "<\\/$1");
const hash = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
let html = fs.readFileSync(path.join(here, "src", "index.html"), "utf8");
const policy = `default-src 'none'; script-src ${hash(script)} 'wasm-unsafe-eval'; style-src ${hash(style)}; img-src data:`;
html = html.replace(/<meta http-equiv="Content-Security-Policy" content="[^"]*">/, `<meta http-equiv="Content-Security-Policy" content="${policy}">`)
  .replace('<link rel="stylesheet" href="style.css">', () => `<style>${style}</style>`)
  .replace(/<!-- scripts -->[\s\S]*<!-- \/scripts -->/, () => `<script type="module">${script}</script>`);
if (!html.includes(hash(script).slice(8, 30))) throw new Error("index.html: no Content-Security-Policy to fill in");
fs.mkdirSync(pageDir, { recursive: true });
fs.writeFileSync(path.join(pageDir, "index.html"), html);

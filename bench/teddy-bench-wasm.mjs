// Build time of the WebAssembly inflation inside headless Chromium, for the
// same outlines as the native runner (a five-armed blob of 50 to 2,000
// points, and the longest outline a build accepts: a thin strip of 4,000
// points). Three ways, one JSON line {"points", "ms"} per outline each, into
// the files named on the command line:
//   - core: the module's C interface alone, its console lines silenced
//     (what the algorithm costs);
//   - page: the shipped page's own inflation entry (apps/saphel/dist), its
//     buildTeddyGeometry with the console as it is — the summary lines are
//     logged, the per-triangle ones are not (diagnostics off, as shipped);
//   - page with diagnostics: the same with the page's detailed diagnostics
//     switched on, a line for every triangle.
// Chromium is launched as the page's browser tests launch it, so this runs
// through tsx (see bench/teddy-bench.sh):
// Usage: node --import <tsx loader> bench/teddy-bench-wasm.mjs <folder with teddy_core.mjs and .wasm> <core out> <page out> <diagnostics out>
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { launchChromiumWithProfile } from "../apps/saphel/tests/e2e/harness/browser.ts";

const root = resolve(import.meta.dirname, "..");
const [wasmArg, coreOut, pageOut, diagnosticsOut] = process.argv.slice(2);
const wasmDir = resolve(wasmArg ?? join(root, "build-wasm"));
const dist = join(root, "apps/saphel/dist");
if (!existsSync(join(dist, "index.html")))
  throw new Error("the built page is missing (apps/saphel/dist): run scripts/build.sh");
const entry = readdirSync(join(dist, "assets")).find((f) => /^teddy-[\w-]+\.js$/.test(f));
if (!entry) throw new Error("no inflation entry in apps/saphel/dist/assets");

// Runs in the page: the outlines, the median of 15 samples after a warm-up.
const benchPage = `
const mode = new URLSearchParams(location.search).get("mode");
function blob(n) {
  const pts = [];
  for (let i = 0; i < n; i++) {
    const a = (2 * Math.PI * i) / n;
    const r = 0.4 * (1 + 0.35 * Math.sin(5 * a));
    pts.push({ x: Math.fround(r * Math.cos(a)), y: Math.fround(r * Math.sin(a)) });
  }
  return pts;
}
function strip(n) {
  const pts = [], half = n / 2;
  for (let i = 0; i < half; i++) pts.push({ x: Math.fround(-0.5 + i / (half - 1)), y: Math.fround(-0.005) });
  for (let i = half - 1; i >= 0; i--) pts.push({ x: Math.fround(-0.5 + (i + 0.5) / (half - 1)), y: Math.fround(0.005) });
  return pts;
}
const outlines = [[50, blob(50)], [200, blob(200)], [1000, blob(1000)], [2000, blob(2000)], ["4000 strip", strip(4000)]];
let buildOnce;
if (mode === "core") {
  const { default: createTeddyCore } = await import("/core/teddy_core.mjs");
  const core = await createTeddyCore();
  const silent = console.log;
  buildOnce = (outline) => {
    const flat = new Float32Array(outline.flatMap((p) => [p.x, p.y]));
    console.log = () => {};
    try {
      const builder = core._teddy_builder_new();
      const ptr = core._malloc(flat.length * 4);
      core.HEAPF32.set(flat, ptr >>> 2);
      const result = core._teddy_builder_build(builder, ptr, flat.length, 0);
      if (core._teddy_result_error(result) !== 0) throw new Error(core.UTF8ToString(core._teddy_result_error(result)));
      const v = core._teddy_result_vertices(result) >>> 2;
      Array.from(core.HEAPF32.subarray(v, v + core._teddy_result_vertex_floats(result)));
      core._teddy_result_free(result);
      core._free(ptr);
      core._teddy_builder_free(builder);
    } finally {
      console.log = silent;
    }
  };
} else {
  if (mode === "diagnostics") localStorage.setItem("saphel:diagnostics", "on");
  else localStorage.removeItem("saphel:diagnostics");
  const bridge = await import("/assets/${entry}");
  await bridge.initTeddy();
  buildOnce = (outline) => bridge.buildTeddyGeometry(outline).dispose();
}
const rows = [];
for (const [points, outline] of outlines) {
  // Warm-up: the engine compiles hot WebAssembly functions a second time,
  // optimised, after their first runs; the table shows the steady state.
  for (let run = 0; run < 5; run++) buildOnce(outline);
  // The browser's clock is coarse (0.1 ms): each sample is the mean of a
  // batch of builds long enough to measure.
  const batch = typeof points === "number" ? Math.max(1, Math.round(2000 / points)) : 1;
  const samples = typeof points === "number" ? 15 : 5;
  const times = [];
  for (let run = 0; run < samples; run++) {
    const t0 = performance.now();
    for (let k = 0; k < batch; k++) buildOnce(outline);
    times.push((performance.now() - t0) / batch);
  }
  times.sort((a, b) => a - b);
  rows.push({ points, ms: times[Math.floor(times.length / 2)] });
}
window.benchRows = rows;
`;

const TYPES = { ".js": "text/javascript", ".mjs": "text/javascript", ".wasm": "application/wasm", ".css": "text/css" };
const server = createServer((req, res) => {
  const url = new URL(req.url ?? "/", "http://localhost");
  let body;
  let type = "text/html";
  if (url.pathname === "/") body = `<!doctype html><script type="module" src="/bench.mjs"></script>`;
  else if (url.pathname === "/bench.mjs") [body, type] = [benchPage, "text/javascript"];
  else if (url.pathname.startsWith("/core/")) {
    const file = join(wasmDir, url.pathname.slice("/core/".length));
    if (file.startsWith(wasmDir) && existsSync(file)) [body, type] = [readFileSync(file), TYPES[extname(file)]];
  } else if (url.pathname.startsWith("/assets/")) {
    // The page's files at the paths its build gave them.
    const file = join(dist, url.pathname);
    if (file.startsWith(dist) && existsSync(file)) [body, type] = [readFileSync(file), TYPES[extname(file)]];
  }
  if (body === undefined) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "content-type": type ?? "application/octet-stream" }).end(body);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const profile = mkdtempSync(join(tmpdir(), "teddy-bench-"));
const context = await launchChromiumWithProfile(profile);
try {
  for (const [mode, out] of [
    ["core", coreOut],
    ["page", pageOut],
    ["diagnostics", diagnosticsOut],
  ]) {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e));
    await page.goto(`http://127.0.0.1:${server.address().port}/?mode=${mode}`);
    const rows = await page
      .waitForFunction(() => window.benchRows, null, { timeout: 300000 })
      .then((h) => h.jsonValue())
      .catch((e) => {
        throw errors[0] ?? e;
      });
    writeFileSync(out, rows.map((row) => JSON.stringify(row)).join("\n") + "\n");
    await page.close();
  }
} finally {
  await context.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

// Build time of the WebAssembly inflation core inside headless Chromium, for
// the same outlines as the native runner. Prints JSON lines {"points", "ms"}.
// Chromium is launched as the page's browser tests launch it, so this runs
// through tsx (see bench/teddy-bench.sh):
// Usage: node --import <tsx loader> bench/teddy-bench-wasm.mjs <folder with teddy_core.mjs and .wasm>
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launchChromiumWithProfile } from "../apps/saphel/tests/e2e/harness/browser.ts";

const root = resolve(import.meta.dirname, "..");
const wasmDir = resolve(process.argv[2] ?? join(root, "build-wasm"));

// Runs in the page: the outline of the native runner, the median of 15
// samples after a warm-up (build call plus copying the result out, as the
// page does).
const benchPage = `
import createTeddyCore from "/teddy_core.mjs";
console.log = () => {};  // the module's diagnostics are not what is measured
const core = await createTeddyCore();
function outline(n) {
  const pts = new Float32Array(2 * n);
  for (let i = 0; i < n; i++) {
    const a = (2 * Math.PI * i) / n;
    const r = 0.4 * (1 + 0.35 * Math.sin(5 * a));
    pts[2 * i] = Math.fround(r * Math.cos(a));
    pts[2 * i + 1] = Math.fround(r * Math.sin(a));
  }
  return pts;
}
// One build as the page makes it: copy in, build, copy the vertices out, free.
function buildOnce(pts) {
  const builder = core._teddy_builder_new();
  const ptr = core._malloc(pts.length * 4);
  core.HEAPF32.set(pts, ptr >>> 2);
  const result = core._teddy_builder_build(builder, ptr, pts.length);
  if (core._teddy_result_error(result) !== 0) throw new Error(core.UTF8ToString(core._teddy_result_error(result)));
  const v = core._teddy_result_vertices(result) >>> 2;
  const count = core._teddy_result_vertex_floats(result);
  Array.from(core.HEAPF32.subarray(v, v + count));
  core._teddy_result_free(result);
  core._free(ptr);
  core._teddy_builder_free(builder);
}
const rows = [];
for (const n of [50, 200, 1000, 2000]) {
  const pts = outline(n);
  // Warm-up: the engine compiles hot WebAssembly functions a second time,
  // optimised, after their first runs; the table shows the steady state.
  for (let run = 0; run < 10; run++) buildOnce(pts);
  // The browser's clock is coarse (0.1 ms): each sample is the mean of a
  // batch of builds long enough to measure.
  const batch = Math.max(1, Math.round(2000 / n));
  const times = [];
  for (let run = 0; run < 15; run++) {
    const t0 = performance.now();
    for (let k = 0; k < batch; k++) buildOnce(pts);
    times.push((performance.now() - t0) / batch);
  }
  times.sort((a, b) => a - b);
  rows.push({ points: n, ms: times[Math.floor(times.length / 2)] });
}
window.benchRows = rows;
`;

const files = {
  "/": ["text/html", `<!doctype html><script type="module" src="/bench.mjs"></script>`],
  "/bench.mjs": ["text/javascript", benchPage],
  "/teddy_core.mjs": ["text/javascript", readFileSync(join(wasmDir, "teddy_core.mjs"))],
  "/teddy_core.wasm": ["application/wasm", readFileSync(join(wasmDir, "teddy_core.wasm"))],
};
const server = createServer((req, res) => {
  const file = files[req.url ?? ""];
  if (!file) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "content-type": file[0] }).end(file[1]);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const profile = mkdtempSync(join(tmpdir(), "teddy-bench-"));
const context = await launchChromiumWithProfile(profile);
try {
  const page = context.pages()[0] ?? (await context.newPage());
  const errors = [];
  page.on("pageerror", (e) => errors.push(e));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  const rows = await page
    .waitForFunction(() => window.benchRows, null, { timeout: 120000 })
    .then((h) => h.jsonValue())
    .catch((e) => {
      throw errors[0] ?? e;
    });
  for (const row of rows) console.log(JSON.stringify(row));
} finally {
  await context.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

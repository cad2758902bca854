// Prop mesh building and prop files, against their goals:
// - the mesh worker meshing ten primitives at 32, 64 and 128 cells per axis
//   (round trip through the page's client, in Chromium), and the longest
//   main-thread task while it runs;
// - a mesh boolean of an inflated shape with a box on the page thread;
// - mesh booleans side by side with the earlier three-bvh-csg path on the
//   same inputs: time ratio and the boundary edges of every result;
// - saving one prop into a folder that holds 200 props of 1 MB each, in the
//   desktop host's test build over its real fs plugin.
// Run: bench/props-mesh.sh (TypeScript through the stand-in's tsx; needs the
// built page's inflation module and the native build).
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, relative, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { createFabricaRecord } from "../apps/saphel/src/props/fabricaRecord";
import { serveWithPolicy } from "../apps/saphel/tests/e2e/drawplane-support";
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
// @ts-expect-error: a plain JavaScript helper of the host tests
import { assertHostBuilt, bundleProbe, runProbe } from "../apps/saphel/tests/e2e/host-probe.mjs";

const root = resolve(import.meta.dirname, "..");
const appRoot = join(root, "apps", "saphel");
// Vite is the page's own build tool, installed with the page.
const { build } = (await import(
  pathToFileURL(createRequire(join(appRoot, "package.json")).resolve("vite")).href
)) as typeof import("vite");

interface Meshing {
  medianMs: number;
  maxMs: number;
  longestTaskMs: number;
  triangles: number;
  samplingMs: number;
  marchingMs: number;
}
interface BooleanCase {
  name: string;
  pageMs: number;
  bvhMs: number;
  pageEdges: number;
  bvhEdges: number;
  pageTriangles: number;
  bvhTriangles: number;
}
interface Bench {
  meshing(resolution: 32 | 64 | 128, rounds: number): Promise<Meshing>;
  inflatedBoolean(rounds: number): Promise<{ medianMs: number; maxMs: number; triangles: number }>;
  booleans(rounds: number): Promise<BooleanCase[]>;
}

// A goal is met by the median of the runs: the machine is shared, and a
// single run may be slowed by others' work.
const rows: string[][] = [["figure", "median", "max", "goal", "met (median)"]];
const row = (figure: string, median: number, max: number, goal: number) =>
  rows.push([figure, `${median.toFixed(1)} ms`, `${max.toFixed(1)} ms`, `≤ ${goal} ms`, median <= goal ? "yes" : "NO"]);

async function inChromium(work: string) {
  const outDir = join(work, "page");
  await build({
    configFile: join(appRoot, "vite.config.ts"),
    root: join(root, "bench", "props-mesh-page"),
    logLevel: "error",
    // The page's packages, for this page outside the page's folder.
    resolve: {
      alias: [{ find: /^(three|three-bvh-csg|three-mesh-bvh)$/, replacement: join(appRoot, "node_modules", "$1") }],
    },
    build: { outDir, emptyOutDir: true },
  });
  const site = await serveWithPolicy(outDir);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.goto(site.url);
    await page.waitForFunction(() => "__bench" in window);
    const bench = (fn: string, ...args: number[]) =>
      page.evaluate(
        ([name, values]) =>
          (window as unknown as { __bench: Record<string, (...a: number[]) => unknown> }).__bench[name](...values),
        [fn, args] as const,
      );
    for (const [resolution, goal] of [
      [32, 150],
      [64, 60],
      [128, 300],
    ] as const) {
      const m = (await bench("meshing", resolution, 9)) as Meshing;
      row(`worker meshing, 10 brushes, ${resolution} cells (${m.triangles} triangles)`, m.medianMs, m.maxMs, goal);
      rows.push([
        `  of the same in the worker (median): sampling ${m.samplingMs.toFixed(1)} ms, marching ${m.marchingMs.toFixed(1)} ms`,
        "",
        "",
        "",
        "",
      ]);
      // Long-task entries start at 50 ms: none means every task was shorter.
      if (m.longestTaskMs === 0)
        rows.push([`  longest main-thread task meanwhile`, "< 50 ms", "< 50 ms", "≤ 50 ms", "yes"]);
      else row(`  longest main-thread task meanwhile`, m.longestTaskMs, m.longestTaskMs, 50);
    }
    const b = (await bench("inflatedBoolean", 9)) as Awaited<ReturnType<Bench["inflatedBoolean"]>>;
    row(`boolean of an inflated shape with a box, page thread (${b.triangles} triangles)`, b.medianMs, b.maxMs, 100);
    // Side by side on the same inputs in this one run: the page's booleans
    // against the earlier three-bvh-csg path.
    for (const c of (await bench("booleans", 7)) as BooleanCase[]) {
      const ratio = c.pageMs / c.bvhMs;
      rows.push([
        `boolean ${c.name}: ${c.pageMs.toFixed(1)} ms (${c.pageTriangles} tri) vs three-bvh-csg ${c.bvhMs.toFixed(1)} ms (${c.bvhTriangles} tri)`,
        `× ${ratio.toFixed(2)}`,
        "",
        "≤ × 0.70",
        ratio <= 0.7 ? "yes" : "NO",
      ]);
      rows.push([
        `  boundary edges of its results (three-bvh-csg: ${c.bvhEdges})`,
        String(c.pageEdges),
        "",
        "0",
        c.pageEdges === 0 ? "yes" : "NO",
      ]);
    }
  } finally {
    await browser.close();
    await site.close();
  }
}

async function inHost(work: string) {
  assertHostBuilt();
  const home = join(work, "home");
  const workspace = join(home, "Workspace");
  const folder = join(workspace, "fabricae");
  mkdirSync(folder, { recursive: true });
  // 200 paper props whose front image is about 1 MB of data URL.
  const image = `data:image/png;base64,${"A".repeat(1_000_000)}`;
  for (let i = 0; i < 200; i++) {
    const id = `fabrica_1700000000000_b${String(i).padStart(8, "0")}`;
    const fabrica = { ...createFabricaRecord("paper-object", 1700000000000 + i), id, name: `Poster ${i}` };
    fabrica.paper = { front: image };
    writeFileSync(
      join(folder, `poster-${i}-${id.slice(-8)}.fabrica`),
      JSON.stringify({ version: 1, fabrica }, null, 2),
    );
  }
  const probe = await bundleProbe({
    // The helper takes the probe's path from the host tests' folder.
    entry: relative(join(appRoot, "tests", "e2e"), join(root, "bench", "props-save-probe.ts")),
    name: "saphelPropsSaveBench",
    outDir: join(work, "probe"),
    define: { __WORKSPACE__: JSON.stringify(workspace) },
  });
  const run = runProbe(probe, { home, work });
  const line = (run.stdout as string).split("\n").find((l: string) => l.includes("save times"));
  if (!line) throw new Error(`the save probe did not report:\n${run.stdout}\n${run.stderr}`);
  const times = JSON.parse(line.slice(line.indexOf("["))) as number[];
  if (process.env.SAPHEL_BENCH_VERBOSE) console.log("save times (ms):", times.map((t) => t.toFixed(1)).join(", "));
  const sorted = [...times].sort((a, b) => a - b);
  row(
    "save one prop, 200 props of 1 MB in the folder (host)",
    sorted[Math.floor(sorted.length / 2)],
    Math.max(...times),
    200,
  );
}

async function main() {
  const work = mkdtempSync(join(tmpdir(), "saphel-props-bench-"));
  try {
    await inChromium(work);
    await inHost(work);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
  const widths = rows[0].map((_, c) => Math.max(...rows.map((r) => r[c].length)));
  for (const r of rows) console.log(r.map((cell, c) => cell.padEnd(widths[c])).join("  "));
}

await main();

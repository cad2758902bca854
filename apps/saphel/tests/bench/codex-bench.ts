// The CODEX benchmark: reading a 5 MB official archive of 2,000 entries, and
// a search keystroke over 10,000 items, both inside Chromium on the app's own
// code, the archives served by the service stand-in. Prints each figure
// against its goal. Run through bench/codex.sh.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { availableParallelism, loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { launchChromium } from "../e2e/harness/browser";
import { startStandIn } from "../e2e/harness/standIn";
import { serveTestPage } from "../e2e/harness/testPage";

// A fixed pseudo-random sequence, so that every run reads the same archives.
let seed = 0x2f6e2b1;
function random(): number {
  seed ^= seed << 13;
  seed ^= seed >>> 17;
  seed ^= seed << 5;
  return (seed >>> 0) / 0x100000000;
}
const letters = "abcdefghijklmnopqrstuvwxyz";
function word(min = 3, max = 9): string {
  const length = min + Math.floor(random() * (max - min + 1));
  let out = "";
  for (let i = 0; i < length; i++) out += letters[Math.floor(random() * letters.length)];
  return out;
}
const words = (n: number) => Array.from({ length: n }, () => word()).join(" ");
const uuid = (n: number) => `00000000-0000-4000-8000-${n.toString(16).padStart(12, "0")}`;

const KINDS = ["gambits", "virtutes", "artes", "modules", "tags", "dictionary", "vivora"] as const;

function record(kind: (typeof KINDS)[number], n: number, descriptionWords: number): Record<string, unknown> {
  const base: Record<string, unknown> = {
    id: uuid(n),
    name: `${word(4, 10)} ${word()}`,
    description: words(descriptionWords),
  };
  if (kind === "gambits")
    Object.assign(base, {
      addOnCost: "2",
      outcomes: {
        triumphus: { text: words(8) },
        successus: { text: words(8) },
        clades: { text: words(8) },
        calamitas: { text: words(8) },
      },
    });
  else base.lowConsensus = word();
  if (kind === "artes") base.abilities = [];
  if (kind === "modules") Object.assign(base, { complexitas: "1", tags: [] });
  if (kind === "vivora") base.category = "beast";
  return base;
}

function writePack(root: string, folder: string, id: string, count: number, descriptionWords: number) {
  const dir = join(root, folder);
  mkdirSync(dir, { recursive: true });
  writeFileSync(
    join(dir, "manifest.json"),
    JSON.stringify({ id, name: folder, version: "1.0.0", tovrinVersion: "1.0.0" }),
  );
  for (let n = 0; n < count; n++) {
    const kind = KINDS[n % KINDS.length];
    mkdirSync(join(dir, kind), { recursive: true });
    writeFileSync(join(dir, kind, `${uuid(n)}.json`), JSON.stringify(record(kind, n, descriptionWords), null, 2));
  }
}

const fixtures = mkdtempSync(join(tmpdir(), "saphel-codex-bench-"));
// About 5 MB packed: random words hardly compress.
writePack(fixtures, "big-archive", "com.bench.archive", 1999, 515);
writePack(fixtures, "many-items", "com.bench.search", 10_000, 14);

const service = await startStandIn({ fixturesDir: fixtures });
const page = await serveTestPage(fileURLToPath(new URL("./codex-page/", import.meta.url)), {
  configFile: false,
  plugins: [react()],
  build: { target: "es2022" },
});
const browser = await launchChromium();
try {
  const context = await browser.newContext();
  // The page reads the service's address from this global, as in the browser tests.
  await context.addInitScript({ content: `window.__SAPHEL_API_BASE__ = ${JSON.stringify(service.baseUrl)};` });
  const tab = await context.newPage();
  await tab.goto(page.url);
  await tab.waitForFunction(() => document.title === "ready");

  type Archive = {
    bytes: number;
    records: number;
    coldMs: number;
    medianMs: number;
    maxMs: number;
    unzipMs: number;
    downloadAndReadMs: number;
  };
  type Search = { items: number; keystrokes: number; medianMs: number; maxMs: number; medianToPaintMs: number };
  const archive = (await tab.evaluate(`window.archiveBench("com.bench.archive", 9)`)) as Archive;
  const search = (await tab.evaluate(
    `window.searchBench("com.bench.search", ["quart", "xyz", "lore", "b", "mmm"])`,
  )) as Search;

  const ms = (value: number) => `${value.toFixed(1)} ms`;
  const verdict = (value: number, goal: number) =>
    value <= goal
      ? `within the goal (${(value / goal).toFixed(2)} of it)`
      : `OVER the goal (${(value / goal).toFixed(2)}×)`;
  console.log("CODEX benchmark (Chromium, the app's archive reader and item list)");
  console.log(`Machine: ${availableParallelism()} cores, load average ${loadavg()[0].toFixed(1)} over the last minute`);
  console.log(
    `Reading an archive of ${(archive.bytes / 1e6).toFixed(2)} MB, ${archive.records + 1} entries (${archive.records} records and the manifest):`,
  );
  console.log(
    `  median ${ms(archive.medianMs)}, worst ${ms(archive.maxMs)}, first read with the zip reader's load ${ms(archive.coldMs)}`,
  );
  console.log(`  of which the zip library's own unpacking: median ${ms(archive.unzipMs)}`);
  console.log(
    `  goal ≤ 500 ms: ${verdict(archive.medianMs, 500)}; download and read together: ${ms(archive.downloadAndReadMs)}`,
  );
  console.log(`A search keystroke over ${search.items} items (${search.keystrokes} keystrokes):`);
  console.log(
    `  to the updated list: median ${ms(search.medianMs)}, worst ${ms(search.maxMs)}; to the next frame: median ${ms(search.medianToPaintMs)}`,
  );
  console.log(`  goal ≤ 30 ms: ${verdict(search.medianMs, 30)}`);
} finally {
  await browser.close();
  await page.close();
  await service.stop();
  rmSync(fixtures, { recursive: true, force: true });
}

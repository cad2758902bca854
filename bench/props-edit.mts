// The prop editor's response to an edit, against its goals: the time from
// moving a primitive of a three-part sculpted prop to the rebuilt solid
// (32 cells per axis) drawn on screen, which includes the 150 ms of quiet the
// editor waits for, and the longest main-thread task meanwhile. Runs the
// app's own editor on the browser tests' page in Chromium with software WebGL,
// in a 1000 × 700 window (the ZUZUDAVEDO panel's box). Software WebGL draws
// each frame on the page thread's GPU process slowly; the reference row
// shows what drawing alone costs there.
// Run: bench/props-edit.sh
import { join, resolve } from "node:path";
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { serveTestPage } from "../apps/saphel/tests/e2e/harness/testPage";
import { SOFTWARE_WEBGL_FLAGS } from "../apps/saphel/tests/e2e/world-support";

const root = resolve(import.meta.dirname, "..");
const appRoot = join(root, "apps", "saphel");
const ROUNDS = 11;

interface Screens {
  showEditor(): void;
  seedSolid(): void;
  solidCount(): number;
  timedEdit(x: number): Promise<{ readyMs: number; ms: number; longestTaskMs: number }>;
  idleLongestTask(ms: number): Promise<number>;
}

const site = await serveTestPage(join(appRoot, "tests", "e2e", "screens-page"), {
  configFile: join(appRoot, "vite.config.ts"),
});
const browser = await launchChromium(SOFTWARE_WEBGL_FLAGS);
try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  await page.goto(site.url);
  await page.waitForFunction(() => "__screens" in window);
  const screens = <T,>(fn: (s: Screens, arg: number) => T, arg = 0) =>
    page.evaluate(`(${fn.toString()})(window.__screens, ${arg})`) as Promise<Awaited<T>>;
  await screens((s) => s.showEditor());
  await screens((s) => s.seedSolid());
  await page.waitForFunction(() => (window as unknown as { __screens: Screens }).__screens.solidCount() === 1, null, {
    timeout: 30_000,
  });
  await screens((s, x) => s.timedEdit(x), 0.05); // warm-up
  const runs: { readyMs: number; ms: number; longestTaskMs: number }[] = [];
  for (let i = 1; i <= ROUNDS; i++) runs.push(await screens((s, x) => s.timedEdit(x), (i % 2) * 0.3));
  const times = runs.map((r) => r.ms).sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  const ready = runs.map((r) => r.readyMs).sort((a, b) => a - b);
  const medianReady = ready[Math.floor(ready.length / 2)];
  const longest = Math.max(...runs.map((r) => r.longestTaskMs));
  const tasks = runs.map((r) => r.longestTaskMs).sort((a, b) => a - b);
  const medianTask = tasks[Math.floor(tasks.length / 2)];
  const idle = await screens((s, ms) => s.idleLongestTask(ms), 3000);
  // A goal is met by the median of the runs: the machine is shared, and a single run may be slowed by others' work.
  const rows = [
    ["figure", "median", "max", "goal", "met (median)"],
    [
      "primitive edit to the rebuilt solid on screen, 32 cells",
      `${median.toFixed(1)} ms`,
      `${times.at(-1)!.toFixed(1)} ms`,
      "≤ 300 ms",
      median <= 300 ? "yes" : "NO",
    ],
    [
      "  of which until the solid is in the scene (150 ms of quiet, then the worker)",
      `${medianReady.toFixed(1)} ms`,
      `${ready.at(-1)!.toFixed(1)} ms`,
      "",
      "",
    ],
    [
      "  longest main-thread task meanwhile (long tasks start at 50 ms)",
      medianTask === 0 ? "< 50 ms" : `${medianTask.toFixed(1)} ms`,
      longest === 0 ? "< 50 ms" : `${longest.toFixed(1)} ms`,
      "≤ 50 ms",
      medianTask <= 50 ? "yes" : "NO",
    ],
    [
      "  for reference: longest task with no edit (drawing frames alone)",
      idle === 0 ? "< 50 ms" : `${idle.toFixed(1)} ms`,
      "",
      "",
      "",
    ],
  ];
  const widths = rows[0].map((_, c) => Math.max(...rows.map((r) => r[c].length)));
  for (const r of rows) console.log(r.map((cell, c) => cell.padEnd(widths[c])).join("  "));
} finally {
  await browser.close();
  await site.close();
}

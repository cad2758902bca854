// The map's auto-save while sculpting, in Chromium on the test-only maps page
// (the world store, its campaign folder in memory): maps of 100, 400 and 1024
// rolling tiles are sculpted in bursts of brush steps, one per frame, each
// burst followed by the pause in which the auto-save writes; the longest page
// task meanwhile, read from a trace of the page's tasks, is printed against
// its goal, with the longest sweep of the browser's own heap (Oilpan), which
// frees the objects the page's events and calls left. Every host call first pays on
// the page what the desktop host's message channel costs there (each of its
// texts checked for lone surrogates, and cloned); the map's file is kept out
// of the page's heap, as the host keeps it, and checked afterwards to hold
// the map's whole text. Beside it: the page's heap at its largest meanwhile,
// the page-thread cost of taking the map into new arrays (the first save;
// later ones reuse the arrays the worker gives back), the whole text made on
// the page thread (how saves were made before the save worker), the longest
// brush step, and the time from the last brush step until the map is saved.
// On a busy machine a task's wall time holds the time its thread waited for a
// core: the longest task in processor time is printed beside it.
// As in the desktop host, the save worker writes the map's text itself
// through the host's route for calls with a body: here a server of the
// bench's own, which keeps the map's files in this process (the page's other
// calls on them come to it too). With WORLD_SAVE_ROUTE=off the stand-in has
// no such route, and the page writes the parts through its channel as before.
// Run: bench/world-save.sh (WORLD_SAVE_SIDES=32: the 1024-tile map only;
// WORLD_SAVE_PROBE=on: also a probe of the gaps between the page's turns,
// whose own events add tens of MB a second to what Oilpan sweeps).
import { createHash } from "node:crypto";
import { cpus, loadavg } from "node:os";
import { serveCallRoute } from "../apps/saphel/src/host/testing/callRouteServer";
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { serveMapsPage } from "../apps/saphel/tests/e2e/maps-support";

const GOAL_LONGEST_TASK_MS = 50;
const BURSTS = 6;
const STEPS_PER_BURST = 20;
const WITH_ROUTE = process.env.WORLD_SAVE_ROUTE !== "off";
const WITH_PROBE = process.env.WORLD_SAVE_PROBE === "on";
const SIDES = (process.env.WORLD_SAVE_SIDES ?? "10,20,32").split(",").map(Number);

/** The map's files as the host keeps them, outside the page: each write's bytes, by path. */
const mapFiles = new Map<string, Buffer[]>();
const isMapFile = (path: unknown) => typeof path === "string" && /\.mundus(\.tmp-\w+)?$/.test(path);
/** The host's answer to a call on a map file; null for a call on any other file. */
function onMapFile(command: string, args: Record<string, unknown>): { answer: unknown } | null {
  const { path, oldPath, newPath, contents, options } = args as Record<string, string & { append?: boolean }>;
  if (command === "plugin:fs|write_text_file" && isMapFile(path)) {
    const parts = options?.append ? (mapFiles.get(path) ?? []) : [];
    parts.push(Buffer.from(contents, "utf8"));
    mapFiles.set(path, parts);
  } else if (command === "plugin:fs|rename" && isMapFile(newPath)) {
    const moved = mapFiles.get(oldPath);
    if (!moved) throw new Error(`cannot rename ${oldPath}: No such file or directory`);
    mapFiles.delete(oldPath);
    mapFiles.set(newPath, moved);
  } else if (command === "plugin:fs|remove" && isMapFile(path)) mapFiles.delete(path);
  else if (command === "plugin:fs|exists" && isMapFile(path)) return { answer: mapFiles.has(path) };
  else return null;
  return { answer: null };
}

const rows: string[][] = [["figure", "value", "goal", ""]];
function report(name: string, value: number, unit: string, goal: number | null): void {
  const met = goal === null ? "" : value <= goal ? "met" : "MISSED";
  rows.push([name, `${value.toFixed(1)} ${unit}`, goal === null ? "" : `≤ ${goal} ${unit}`, met]);
  console.error(`${name}: ${value.toFixed(1)} ${unit}${goal === null ? "" : ` (goal ≤ ${goal} ${unit})`}`);
}

interface TraceEvent {
  name: string;
  ph: string;
  pid: number;
  tid: number;
  dur?: number;
  tdur?: number;
  args?: { name?: string; src_file?: string; src_func?: string };
}

/** The page's main thread in a trace: its longest task in wall and in processor time, and its longest Oilpan sweep, in ms. */
interface PageTasks {
  wall: number;
  own: number;
  sweep: number;
  /** Processor time of all Oilpan sweeping. */
  sweeping: number;
}

/** The page's longest tasks from a trace of top-level tasks and of Oilpan's sweeps. */
function pageTasks(trace: Buffer): PageTasks {
  // Chromium writes one event a line; a long run's trace is larger than one text may be.
  const events: TraceEvent[] = [];
  for (let start = 0; start < trace.length;) {
    const end = trace.indexOf(10, start);
    const line = trace.toString("utf8", start, end < 0 ? trace.length : end);
    start = end < 0 ? trace.length : end + 1;
    if (!line.startsWith("{") || line.startsWith('{"traceEvents"')) continue;
    if (!line.includes("RunTask") && !line.includes("thread_name") && !line.includes('"CppGC.IncrementalSweep"'))
      continue;
    const event = line.replace(/,\s*$/, "");
    try {
      events.push(JSON.parse(event) as TraceEvent);
    } catch {
      // The last event's line closes the list (and the trace) too.
      events.push(JSON.parse(event.replace(/\](,.*|\})?$/, "")) as TraceEvent);
    }
  }
  const mains = new Set(
    events
      .filter((e) => e.ph === "M" && e.name === "thread_name" && e.args?.name === "CrRendererMain")
      .map((e) => `${e.pid}:${e.tid}`),
  );
  // The page's renderer is the one that worked most; others (a blank start page) barely run.
  const work = new Map<
    string,
    { total: number; wall: number; own: number; sweep: number; sweeping: number; tasks: TraceEvent[] }
  >();
  const threadOf = (thread: string) => {
    const own = work.get(thread) ?? { total: 0, wall: 0, own: 0, sweep: 0, sweeping: 0, tasks: [] };
    work.set(thread, own);
    return own;
  };
  for (const e of events) {
    const thread = `${e.pid}:${e.tid}`;
    if (e.ph !== "X" || !mains.has(thread)) continue;
    if (e.name === "CppGC.IncrementalSweep") {
      const own = threadOf(thread);
      own.sweep = Math.max(own.sweep, e.dur ?? 0);
      own.sweeping += e.tdur ?? 0;
    }
    if (e.name !== "ThreadControllerImpl::RunTask") continue;
    const own = threadOf(thread);
    own.total += e.tdur ?? 0;
    own.wall = Math.max(own.wall, e.dur ?? 0);
    own.own = Math.max(own.own, e.tdur ?? 0);
    if ((e.dur ?? 0) >= 20_000) own.tasks.push(e);
  }
  const page = [...work.values()].sort((a, b) => b.total - a.total)[0];
  if (!page) throw new Error("the trace holds no task of the page's main thread");
  // The longest tasks in wall time, with their own work and where they were posted from.
  for (const task of page.tasks.sort((a, b) => (b.dur ?? 0) - (a.dur ?? 0)).slice(0, 4)) {
    const from = `${task.args?.src_func ?? "?"} (${task.args?.src_file ?? "?"})`;
    console.error(
      `    task ${((task.dur ?? 0) / 1000).toFixed(1)} ms wall, ${((task.tdur ?? 0) / 1000).toFixed(1)} ms own work: ${from}`,
    );
  }
  return { wall: page.wall / 1000, own: page.own / 1000, sweep: page.sweep / 1000, sweeping: page.sweeping / 1000 };
}

async function main() {
  const [site, browser, route] = await Promise.all([
    serveMapsPage(),
    launchChromium(["--enable-precise-memory-info"]),
    WITH_ROUTE
      ? serveCallRoute({
          invoke: async (command, args = {}) => {
            const own = onMapFile(command, args);
            if (own === null) throw new Error(`the bench's route keeps map files only, not ${String(args.path)}`);
            return own.answer;
          },
        })
      : null,
  ]);
  try {
    for (const n of SIDES) {
      const tiles = n * n;
      const page = await browser.newPage({ viewport: { width: 400, height: 300 } });
      // The bench runs through tsx, which names the page functions with a helper of its own.
      await page.addInitScript("globalThis.__name = (f) => f;");
      mapFiles.clear();
      // The page's calls on map files reach the same files as the route's writes.
      await page.exposeFunction("__benchMapFile", (command: string, args: Record<string, unknown>) =>
        onMapFile(command, args),
      );
      try {
        await page.goto(site.url);
        await page.waitForFunction(() => typeof window.__maps === "object");
        await page.evaluate(
          async ({ side, callRoute }) => {
            const maps = window.__maps;
            // What the desktop host's channel does on the page with every call, and
            // its answer coming back as a task of its own.
            const host = maps.disk;
            const inner = host.invoke.bind(host);
            // The host's check of every text of a call for a lone surrogate, where each stands.
            const wellFormed = (value: unknown, within: object[]): boolean => {
              if (typeof value === "string") return value.isWellFormed();
              if (value === null || typeof value !== "object") return true;
              if (within.includes(value)) throw new TypeError("the arguments hold a cycle");
              within.push(value);
              for (const [key, held] of Object.entries(value))
                if (!key.isWellFormed() || !wellFormed(held, within)) return false;
              within.pop();
              return true;
            };
            const replies = new MessageChannel();
            const waiting: (() => void)[] = [];
            replies.port1.onmessage = () => waiting.shift()?.();
            const nextTask = () =>
              new Promise<void>((resolve) => {
                waiting.push(resolve);
                replies.port2.postMessage(0);
              });
            // The host keeps what it is sent in a process of its own. With the route, the
            // map's files are kept by the bench, where the save worker sends the map's text
            // itself; without, as blobs whose bytes leave the page's heap.
            const isMapFile = (path: unknown) => typeof path === "string" && /\.mundus(\.tmp-\w+)?$/.test(path);
            const toBench = (window as unknown as { __benchMapFile: typeof onMapFile }).__benchMapFile;
            const mapBlobs = maps.mapBlobs;
            const inPage = (command: string, args: Record<string, unknown>) => {
              const { path, oldPath, newPath, contents, options } = args as Record<
                string,
                string & { append?: boolean }
              >;
              if (command === "plugin:fs|write_text_file" && isMapFile(path)) {
                const blobs = options?.append ? (mapBlobs.get(path) ?? []) : [];
                blobs.push(new Blob([contents]));
                mapBlobs.set(path, blobs);
              } else if (command === "plugin:fs|rename" && isMapFile(newPath)) {
                const moved = mapBlobs.get(oldPath);
                if (!moved) throw `cannot rename ${oldPath}: No such file or directory`;
                mapBlobs.delete(oldPath);
                mapBlobs.set(newPath, moved);
              } else if (command === "plugin:fs|remove" && isMapFile(path)) mapBlobs.delete(path);
              else if (command === "plugin:fs|exists" && isMapFile(path)) return { answer: mapBlobs.has(path) };
              else return null;
              return { answer: null };
            };
            const keptFile = async (command: string, args: Record<string, unknown>) =>
              !callRoute
                ? inPage(command, args)
                : [args.path, args.newPath].some(isMapFile)
                  ? toBench(command, args)
                  : null;
            if (callRoute) Object.assign(host, { callRoute });
            host.invoke = async (command, args = {}) => {
              if (!wellFormed(args, [])) throw `invalid args for command \`${command}\`: a lone UTF-16 surrogate`;
              const own = await keptFile(command, args);
              const answer = own === null ? await inner(command, structuredClone(args)) : own.answer;
              await nextTask();
              return answer;
            };
            await maps.bigMap("Bench", side, 0);
            const s = maps.world.getState();
            s.setBrushSize(6);
            s.setTool("sculpe");
            await s.saveCurrentMap();
          },
          { side: n, callRoute: route?.route ?? null },
        );

        // The page's tasks are traced too: a task's processor time tells its own work from the
        // time the thread waited for a core on a busy machine.
        await browser.startTracing(page, { categories: ["toplevel", "cppgc"] });
        const figures = await page.evaluate(
          async ({ bursts, steps, side, withProbe }) => {
            const s = () => window.__maps.world.getState();
            // With WORLD_SAVE_PROBE=on: the longest gap between turns of a probe that runs as
            // soon as the page lets it, an upper bound of the longest task. Each turn's event is an
            // object of the browser's own heap: tens of MB a second, many times what the map's
            // editing and saving make, whose sweeps then count among the page's longest tasks.
            let longest = 0;
            let last = performance.now();
            let probing = withProbe;
            const probe = new MessageChannel();
            probe.port1.onmessage = () => {
              const now = performance.now();
              longest = Math.max(longest, now - last);
              last = now;
              if (probing) probe.port2.postMessage(0);
            };
            if (withProbe) probe.port2.postMessage(0);
            // The page's heap at its largest, read at each frame (Chromium's own count; precise with the flag below).
            let peakHeap = 0;
            const memory = (performance as { memory?: { usedJSHeapSize: number } }).memory;
            const frame = () =>
              new Promise<void>((resolve) =>
                requestAnimationFrame(() => {
                  peakHeap = Math.max(peakHeap, memory?.usedJSHeapSize ?? 0);
                  resolve();
                }),
              );
            const reported: number[] = [];
            const observer = new PerformanceObserver((list) => {
              for (const entry of list.getEntries()) reported.push(entry.duration);
            });
            observer.observe({ type: "longtask", buffered: false });

            let longestStep = 0;
            let savedAfter = 0;
            const span = side * 20 * 0.8;
            for (let b = 0; b < bursts; b++) {
              for (let i = 0; i < steps; i++) {
                const t = b * steps + i;
                const start = performance.now();
                s().modifyTerrain(Math.sin(t * 0.21) * span * 0.5, Math.cos(t * 0.17) * span * 0.5, 0.4);
                longestStep = Math.max(longestStep, performance.now() - start);
                await frame();
              }
              // The pause in which the auto-save runs: until the map is saved.
              const paused = performance.now();
              while (s().mapDirty) await frame();
              savedAfter = Math.max(savedAfter, performance.now() - paused);
            }
            probing = false;
            observer.disconnect();
            return {
              longest,
              reported: reported.length === 0 ? 0 : Math.max(...reported),
              longestStep,
              savedAfter,
              peakHeap,
              error: s().mapError,
            };
          },
          { bursts: BURSTS, steps: STEPS_PER_BURST, side: n, withProbe: WITH_PROBE },
        );
        const tasks = pageTasks(await browser.stopTracing());
        if (figures.error) throw new Error(`the bench's saves failed: ${figures.error}`);
        // After the sculpting: the whole text made here leaves garbage whose collection would count above.
        const setup = await page.evaluate(async () => {
          const maps = window.__maps;
          const s = maps.world.getState();
          const path = `${s.fabulaPath}/maps/${s.currentMap!.id}.mundus`;
          const hex = async (bytes: BufferSource) =>
            [...new Uint8Array(await crypto.subtle.digest("SHA-256", bytes))]
              .map((b) => b.toString(16).padStart(2, "0"))
              .join("");
          const expected = await hex(new TextEncoder().encode(maps.expectedText()));
          // Without the route the file is here.
          const file = new Blob(maps.mapBlobs.get(path) ?? []);
          const inPage = { files: maps.mapBlobs.size, bytes: file.size, digest: await hex(await file.arrayBuffer()) };
          return { path, expected, inPage, steps: maps.saveSteps() };
        });
        const fromRoute = Buffer.concat(mapFiles.get(setup.path) ?? []);
        const kept = WITH_ROUTE
          ? {
              files: mapFiles.size,
              bytes: fromRoute.length,
              digest: createHash("sha256").update(fromRoute).digest("hex"),
            }
          : setup.inPage;
        if (kept.files !== 1 || kept.digest !== setup.expected)
          throw new Error("the map's file is not the map's whole text, or a temporary file was left");
        const mb = (kept.bytes / 2 ** 20).toFixed(1);
        report(
          `longest page task while sculpting, ${tiles} tiles (${mb} MB file), auto-save on`,
          tasks.wall,
          "ms",
          tiles === 1024 ? GOAL_LONGEST_TASK_MS : null,
        );
        report(`  longest page task in processor time (its own work), ${tiles} tiles`, tasks.own, "ms", null);
        report(`  longest sweep of the browser's own heap (Oilpan), ${tiles} tiles`, tasks.sweep, "ms", null);
        report(`  processor time of all its sweeping, ${tiles} tiles`, tasks.sweeping, "ms", null);
        if (WITH_PROBE) report(`  longest gap between turns of the probe, ${tiles} tiles`, figures.longest, "ms", null);
        report(`  longest task the browser reported (≥ 50 ms; 0: none), ${tiles} tiles`, figures.reported, "ms", null);
        report(`  longest brush step, ${tiles} tiles`, figures.longestStep, "ms", null);
        report(`  largest page heap while sculpting, ${tiles} tiles`, figures.peakHeap / 2 ** 20, "MiB", null);
        report(
          `  taking the map for a save into new arrays (the first save), ${tiles} tiles`,
          setup.steps.capture,
          "ms",
          null,
        );
        report(
          `  whole text made on the page thread (before the worker), ${tiles} tiles`,
          setup.steps.wholeText,
          "ms",
          null,
        );
        report(
          `  last brush step until saved (quiet time 500 ms included), ${tiles} tiles`,
          figures.savedAfter,
          "ms",
          null,
        );
      } finally {
        await page.close();
      }
    }
  } finally {
    await Promise.allSettled([browser.close(), site.close(), route?.close()]);
  }
  console.log(
    `Map saves while sculpting (${WITH_ROUTE ? "the save worker writes through the host's route" : "the page writes the parts through its channel"}; Chromium; load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores: times grow with it)`,
  );
  const widths = rows[0].map((_, i) => Math.max(...rows.map((r) => r[i].length)));
  for (const row of rows)
    console.log(row.map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i]))).join("  "));
  if (rows.some((r) => r[3] === "MISSED")) process.exitCode = 1;
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

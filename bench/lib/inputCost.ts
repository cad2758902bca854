// What one input (a keystroke, a click) costs the page's main thread in
// Chromium, read from a browser trace: every task from the one that
// dispatches the input up to the next input's (for the last input, up to
// its frame), in thread (CPU) time and in wall time, so the figure leaves out
// the time spent waiting for the next frame. Used by the benchmarks of typing
// and clicking.
import { cpus, loadavg } from "node:os";
import type { Browser, CDPSession, Page } from "playwright-core";

export interface TraceEvent {
  name: string;
  ph: string;
  pid: number;
  tid: number;
  ts: number;
  dur?: number;
  tdur?: number;
  args?: {
    name?: string;
    data?: { type?: string };
    /** Of a style recalculation (UpdateLayoutTree): the elements restyled. */
    elementCount?: number;
    /** Of a layout: the objects it had to lay out. */
    beginData?: { dirtyObjects?: number };
  };
}

export interface InputCost {
  cpu: number;
  wall: number;
  /**
   * Of `cpu`, the compositor reading a WebGL canvas back to draw it (Chromium
   * without a GPU composites in software: every frame a canvas draws is read
   * back on the page's thread). Only in traces taken with `READBACK_CATEGORIES`.
   */
  readback: number;
  /** Elements the browser restyled for the input (all its style recalculations). */
  restyled: number;
  /** Layout objects the browser laid out for the input (all its layouts). */
  laidOut: number;
}

/** Trace categories that also show the compositor's reads of WebGL canvases. */
export const READBACK_CATEGORIES = ["toplevel", "devtools.timeline", "gpu"];

/** Slows the page's CPU down `rate` times (DevTools' CPU throttling), as on an older machine. */
export async function slowCpu(page: Page, rate = 4): Promise<CDPSession> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  return cdp;
}

/** Runs `work` while the page's main thread is traced; gives the trace's events. */
export async function traced(
  page: Page,
  work: () => Promise<void>,
  categories = ["toplevel", "devtools.timeline"],
): Promise<TraceEvent[]> {
  const cdp = await page.context().newCDPSession(page);
  const events: TraceEvent[] = [];
  cdp.on("Tracing.dataCollected", (data) => events.push(...(data.value as TraceEvent[])));
  const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
  await cdp.send("Tracing.start", {
    traceConfig: { includedCategories: categories },
    transferMode: "ReportEvents",
  });
  try {
    await work();
  } finally {
    await cdp.send("Tracing.end");
    await complete;
    await cdp.detach();
  }
  return events;
}

/**
 * The main thread's work for each input of DOM event type `type` ("keydown"
 * for a keystroke, "mousedown" for a click). Nested trace events are counted
 * once, through their outermost.
 */
export function inputCosts(events: TraceEvent[], type = "keydown"): InputCost[] {
  const inputs = events
    .filter((e) => e.name === "EventDispatch" && e.args?.data?.type === type)
    .sort((a, b) => a.ts - b.ts);
  if (inputs.length === 0) throw new Error(`the trace holds no ${type}`);
  const { pid, tid } = inputs[0];
  const tasks: TraceEvent[] = [];
  for (const e of events
    .filter((e) => e.pid === pid && e.tid === tid && e.ph === "X" && e.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || (b.dur ?? 0) - (a.dur ?? 0))) {
    const last = tasks.at(-1);
    if (!last || e.ts >= last.ts + (last.dur ?? 0)) tasks.push(e);
  }
  const taskOf = (ts: number) => tasks.findLastIndex((t) => t.ts <= ts);
  const readbacks = events.filter(
    (e) => e.pid === pid && e.tid === tid && e.name === "GLES2::ReadPixels" && e.dur !== undefined,
  );
  const onThread = (name: string) =>
    events.filter((e) => e.pid === pid && e.tid === tid && e.name === name && e.dur !== undefined);
  const styles = onThread("UpdateLayoutTree");
  const layouts = onThread("Layout");
  const firsts = inputs.map((k) => taskOf(k.ts));
  // The last input has no next one: its window ends with the first frame
  // painted after it, not with the trace (which holds the wait after typing).
  const lastFrame = () => {
    const after = inputs[inputs.length - 1].ts;
    const paints = events.filter((e) => e.pid === pid && e.tid === tid && e.name === "Paint" && e.ts >= after);
    return paints.length > 0 ? taskOf(Math.min(...paints.map((e) => e.ts))) + 1 : tasks.length;
  };
  return firsts.map((first, i) => {
    const end = i + 1 < firsts.length ? firsts[i + 1] : lastFrame();
    let cpu = 0;
    let wall = 0;
    for (const t of tasks.slice(first, end)) {
      cpu += (t.tdur ?? t.dur ?? 0) / 1000;
      wall += (t.dur ?? 0) / 1000;
    }
    const from = tasks[first]?.ts ?? Infinity;
    const to = end < tasks.length ? tasks[end].ts : Infinity;
    const within = (e: TraceEvent) => e.ts >= from && e.ts < to;
    let readback = 0;
    for (const r of readbacks) if (within(r)) readback += (r.tdur ?? r.dur ?? 0) / 1000;
    let restyled = 0;
    for (const s of styles) if (within(s)) restyled += s.args?.elementCount ?? 0;
    let laidOut = 0;
    for (const l of layouts) if (within(l)) laidOut += l.args?.beginData?.dirtyObjects ?? 0;
    return { cpu, wall, readback, restyled, laidOut };
  });
}

export const percentile = (values: number[], p: number): number => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};

/**
 * The browser's own cost of a keystroke on this machine, in the same
 * conditions: a text field alone on a blank page, the CPU slowed down as
 * given. Its median is taken off the page's figures to give the page's own
 * share of a key.
 */
export async function bareFieldCost(browser: Browser, rate = 4, keys = 40): Promise<number> {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    await page.setContent("<!doctype html><html><body><input id='field'></body></html>");
    await slowCpu(page, rate);
    await page.click("#field");
    const events = await traced(page, async () => {
      for (let i = 0; i < keys; i++) await page.keyboard.type(i % 8 === 7 ? " " : "x", { delay: 30 });
      await page.waitForTimeout(300);
    });
    return percentile(
      inputCosts(events)
        .slice(5)
        .map((c) => c.cpu),
      50,
    );
  } finally {
    await page.close();
  }
}

/**
 * One line: the median, p95 and maximum of thread time per input, and the
 * page's own share at p95 (less the browser's own cost of a key, `baseMs`)
 * beside the goal, which applies to that share.
 */
export function costLine(what: string, costs: InputCost[], goalMs: number, baseMs = 0): { line: string; met: boolean } {
  const cpu = costs.map((c) => c.cpu);
  const p95 = percentile(cpu, 95);
  const own = Math.max(0, p95 - baseMs);
  const met = own <= goalMs;
  const figure = `median ${percentile(cpu, 50).toFixed(1)}  p95 ${p95.toFixed(1)}  max ${Math.max(...cpu).toFixed(1)}`;
  const restyled = percentile(
    costs.map((c) => c.restyled),
    50,
  );
  const laidOut = percentile(
    costs.map((c) => c.laidOut),
    50,
  );
  return {
    line: [
      `  ${what.padEnd(52)} ${figure.padEnd(34)} own p95 ${own.toFixed(1).padStart(6)} ms   goal ≤ ${goalMs} ms  ${met ? "met" : "MISSED"}`,
      `    the browser's work an input, median: ${restyled} elements restyled, ${laidOut} objects laid out`,
    ].join("\n"),
    met,
  };
}

/** The header of a table of costLine rows, with the browser's own cost of a key. */
export function costHeader(title: string, baseMs: number): string {
  return [
    `${title} (thread time per input, ms; load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores)`,
    `  a key in a bare text field on a blank page costs the browser ${baseMs.toFixed(1)} ms here (median);`,
    `  "own" is the page's share: p95 less that.`,
  ].join("\n");
}

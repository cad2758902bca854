// The first opening of a lazily loaded app in the app's built page, in
// Chromium with software WebGL and the CPU slowed down 4 times (as on an
// older machine), for DUDEZI and for PDA in a fresh page each: from the click
// on the app's button of the home screen to
//   - its name and "Loading…" in the page, and painted (goal: within 100 ms),
//   - its screen on screen,
//   - for DUDEZI, the first frame its 3D view draws.
// Times are the page's own (performance.now()), from the click's time stamp.
// The pointer rests on the button before it is pressed, as a user's does, and
// the press is plain mouse input: a locator's click adds listeners of its own
// to the page's pointer events (checking what the click hits), which held the
// click back by 20-300 ms on a busy machine before the page saw it.
// "Painted" is the browser's own time of the first paint after the click's
// handlers (the click's Event Timing entry, to 8 ms) when those handlers put
// the loading view in the page; else the first task after the frame that
// drew it. That first task's time is printed too: work the page itself
// defers until after the paint runs before it.
// Run: bench/first-open.sh (TypeScript through the stand-in's tsx).
import { cpus, loadavg } from "node:os";
import type { Page } from "playwright-core";
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { pageDist } from "../apps/saphel/tests/e2e/harness/paths";
import { startStandIn } from "../apps/saphel/tests/e2e/harness/standIn";
import { serveStatic } from "../apps/saphel/tests/e2e/harness/staticServer";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "../apps/saphel/tests/e2e/shell-support";
import { SOFTWARE_WEBGL_FLAGS } from "../apps/saphel/tests/e2e/world-support";
import { appPages } from "./lib/appPages";
import { slowCpu } from "./lib/inputCost";

const LOADING_GOAL_MS = 100;

/** Notes, in the page, when the loading view, the screen and the first WebGL draw appear after a click. */
const WATCH = `(() => {
  const marks = { click: null, loading: null, painted: null, screen: null, frame: null, clickPaint: null, clickEnd: null };
  window.__firstOpen = marks;
  window.addEventListener("click", (event) => { if (marks.click === null) marks.click = event.timeStamp; }, true);
  // The browser's own time of the first paint after the click's handlers (Event Timing, to 8 ms).
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.name === "click" && marks.clickPaint === null) {
        marks.clickPaint = entry.startTime + entry.duration;
        marks.clickEnd = entry.processingEnd;
      }
    }
  }).observe({ type: "event", durationThreshold: 16, buffered: true });
  const seen = (selector, key) => {
    if (marks[key] === null && marks.click !== null && document.querySelector(selector)) marks[key] = performance.now();
  };
  new MutationObserver(() => {
    if (marks.loading === null) {
      seen("[data-app-loading]", "loading");
      // A frame's callbacks run just before it is painted; a task queued from one runs after.
      if (marks.loading !== null) requestAnimationFrame(() => setTimeout(() => { marks.painted = performance.now(); }, 0));
    }
    seen(window.__firstOpenScreen, "screen");
  }).observe(document, { childList: true, subtree: true });
  for (const Context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!Context) continue;
    for (const name of ["drawArrays", "drawElements"]) {
      const draw = Context.prototype[name];
      Context.prototype[name] = function (...args) {
        if (marks.frame === null && marks.click !== null) marks.frame = performance.now();
        return draw.apply(this, args);
      };
    }
  }
})();`;

interface Marks {
  click: number | null;
  clickPaint: number | null;
  clickEnd: number | null;
  loading: number | null;
  painted: number | null;
  screen: number | null;
  frame: number | null;
}

/** Waits until the page has been idle a few times over (signing up or a hover leaves work running for a moment). */
async function settled(page: Page): Promise<void> {
  await page.evaluate(async () => {
    for (let i = 0; i < 3; i++) await new Promise((resolve) => requestIdleCallback(resolve, { timeout: 5000 }));
  });
}

const [service, server, browser] = await Promise.all([
  startStandIn(),
  serveStatic(pageDist),
  launchChromium(SOFTWARE_WEBGL_FLAGS),
]);
try {
  const e2e = appPages(browser, service, server.url);
  const rows: string[] = [];
  for (const [app, name, screen, hasView] of [
    ["mundus", "DUDEZI", "[data-mundus-view]", true],
    ["pda", "PDA", "[data-screen='pda']", false],
  ] as const) {
    const person = await openSignInPage(e2e, app);
    const { page } = person;
    await reachWelcome(page);
    await registerThroughPage(page, freshUser());
    await page.evaluate(`window.__firstOpenScreen = ${JSON.stringify(screen)}; ${WATCH}`);
    await slowCpu(page, 4);
    // Opened once the home screen has settled (signing up leaves work running for a moment).
    await settled(page);
    const button = page.locator(`[data-home-app='${app}']`);
    const box = await button.boundingBox();
    if (!box) throw new Error(`the ${name} button is not on screen`);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await settled(page);
    await page.mouse.down();
    await page.mouse.up();
    await page.locator(screen).first().waitFor({ timeout: 120_000 });
    if (hasView)
      await page.waitForFunction(() => (window as unknown as { __firstOpen: Marks }).__firstOpen.frame !== null, null, {
        timeout: 120_000,
      });
    // The click's Event Timing entry comes once its paint has been presented; a click quicker than 16 ms has none.
    await page
      .waitForFunction(() => (window as unknown as { __firstOpen: Marks }).__firstOpen.clickPaint !== null, null, {
        timeout: 10_000,
      })
      .catch(() => undefined);
    const marks = await page.evaluate(() => (window as unknown as { __firstOpen: Marks }).__firstOpen);
    const since = (at: number | null) => (at === null || marks.click === null ? NaN : at - marks.click);
    // Shown by the click's own handlers, the loading view is in the paint that ends the click's Event Timing entry.
    const paintedWithClick = marks.loading !== null && marks.clickEnd !== null && marks.loading <= marks.clickEnd;
    const painted = since(paintedWithClick ? marks.clickPaint : marks.painted);
    const met = painted <= LOADING_GOAL_MS;
    rows.push(
      `  ${name.padEnd(7)} "Loading…" in the page after ${since(marks.loading).toFixed(0).padStart(5)} ms, painted after ${painted.toFixed(0).padStart(5)} ms (goal ≤ ${LOADING_GOAL_MS} ms: ${met ? "met" : "MISSED"}; first task after that frame ${since(marks.painted).toFixed(0)} ms)` +
        `   screen after ${since(marks.screen).toFixed(0).padStart(6)} ms` +
        (hasView ? `   first 3D frame after ${since(marks.frame).toFixed(0).padStart(6)} ms` : ""),
    );
    await person.context.close();
  }
  console.log(
    `first opening of an app, CPU slowed 4×, software WebGL (load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores)`,
  );
  for (const row of rows) console.log(row);
} finally {
  await Promise.allSettled([browser.close(), server.close(), service.stop()]);
}

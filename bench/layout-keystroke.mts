// One keystroke in a text frame of a 100-spread layout document, in the real
// DOZUZADORIZ screen in Chromium: the page's main-thread work that the key
// causes (the editor's transaction, the store update, React's re-render of
// the screen, style, layout and paint), read from a browser trace, so the
// figure does not include time spent waiting for the next frame.
// Run: bench/layout-keystroke.sh (TypeScript through the stand-in's tsx).
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { pageDist } from "../apps/saphel/tests/e2e/harness/paths";
import { startStandIn } from "../apps/saphel/tests/e2e/harness/standIn";
import { serveStatic } from "../apps/saphel/tests/e2e/harness/staticServer";
import { editFrame, openLayoutEditor, showSpread } from "../apps/saphel/tests/e2e/layout-support";
import { appPages } from "./lib/appPages";
import { inputCosts, percentile, traced } from "./lib/inputCost";

const SPREADS = 100;
const WARM_UP = 30;
const KEYSTROKES = 300;
const GOAL_MS = 16;

async function main() {
  const [service, server, browser] = await Promise.all([startStandIn(), serveStatic(pageDist), launchChromium()]);
  try {
    const e2e = appPages(browser, service, server.url);
    const { page } = await openLayoutEditor(e2e);
    const addSpread = page.getByRole("button", { name: "+ Add Spread" });
    for (let i = 2; i < SPREADS; i++) await addSpread.click();
    const count = await page.locator("[data-spread-index]").count();
    if (count !== SPREADS) throw new Error(`expected ${SPREADS} spreads, found ${count}`);
    await showSpread(page, SPREADS / 2);
    await editFrame(page, "right");

    const text = "The quick brown fox jumps over the lazy dog. ";
    const events = await traced(page, async () => {
      for (let i = 0; i < WARM_UP + KEYSTROKES; i++) await page.keyboard.type(text[i % text.length]);
      await page.waitForTimeout(200);
    });
    const typed = await page.locator("[data-page-side='right'] .ProseMirror").innerText();
    if (typed.length < WARM_UP + KEYSTROKES) throw new Error(`only ${typed.length} characters arrived`);

    const costs = inputCosts(events).slice(WARM_UP);
    const times = costs.map((c) => c.cpu);
    const wall = costs.map((c) => c.wall);
    const p95 = percentile(times, 95);
    const row = (values: number[]) =>
      `median ${percentile(values, 50).toFixed(2)}  p95 ${percentile(values, 95).toFixed(2)}  max ${Math.max(...values).toFixed(2)}`;
    console.log(
      `keystroke in a ${SPREADS}-spread document: the page's main-thread work per key, ${times.length} keys (ms)`,
    );
    console.log(`  thread time  ${row(times)}`);
    console.log(`  wall time    ${row(wall)}   (includes waiting for the CPU on a busy machine)`);
    console.log(`  goal: thread time p95 at most ${GOAL_MS} ms — ${p95 <= GOAL_MS ? "met" : "NOT MET"}`);
    process.exitCode = p95 <= GOAL_MS ? 0 : 1;
  } finally {
    await Promise.allSettled([browser.close(), server.close(), service.stop()]);
  }
}

await main();

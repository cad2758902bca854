// A prop of four parts edited in place on the map, as ZUZUDAVEDO starts it
// from DUDEZI, on the world view's test page in Chromium with software WebGL:
//   - shader programs compiled while the focus effect draws 100 frames,
//     and while keys typed into a part's position move it (each one is a
//     stall of the frame it is made in);
//   - with the CPU slowed down 4 times, the page thread's work per key typed
//     into the prop's name (the preview shows nothing of it) and into the
//     selected part's X position (the part moves), from a browser trace;
//     the view keeps drawing its frames meanwhile, as it does for the user,
//     how often it drew the scene while the position was typed, and how many
//     animation-frame callbacks the page ran per key.
// Run: bench/world-editing.sh (TypeScript through the stand-in's tsx).
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { serveTestPage } from "../apps/saphel/tests/e2e/harness/testPage";
import { SOFTWARE_WEBGL_FLAGS } from "../apps/saphel/tests/e2e/world-support";
import {
  bareFieldCost,
  costHeader,
  costLine,
  inputCosts,
  percentile,
  READBACK_CATEGORIES,
  slowCpu,
  traced,
  type InputCost,
} from "./lib/inputCost";

const appRoot = fileURLToPath(new URL("../apps/saphel/", import.meta.url));
const FRAMES = 100;
const KEYS = 60;
const GOAL_MS = 16;

interface WorldPage {
  editInPlace(): void;
  selectPart(index: number): void;
  editingSolid(): boolean;
  editingName(): string | null;
  programIds(): number[];
  renders(): number;
}
const world = <T,>(page: Page, call: (w: WorldPage) => T) =>
  page.evaluate(`(${call.toString()})(window.__world)`) as Promise<Awaited<T>>;

const site = await serveTestPage(join(appRoot, "tests", "e2e", "world-page"), {
  configFile: join(appRoot, "vite.config.ts"),
});
const browser = await launchChromium(SOFTWARE_WEBGL_FLAGS);
try {
  const base = await bareFieldCost(browser);
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(site.url);
  await page.waitForFunction(() => "__world" in window);
  await world(page, (w) => w.editInPlace());
  await page.waitForFunction(() => (window as unknown as { __world: WorldPage }).__world.editingSolid(), undefined, {
    timeout: 60_000,
  });

  // Programs made while the focus effect draws (after its first frames, which make what they need once).
  await page.evaluate(async () => {
    for (let i = 0; i < 10; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
  });
  const before = await world(page, (w) => w.programIds());
  const made = await page.evaluate(async (frames) => {
    const seen = new Set<number>();
    const w = (window as unknown as { __world: WorldPage }).__world;
    for (let i = 0; i < frames; i++) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      for (const id of w.programIds()) seen.add(id);
    }
    return [...seen];
  }, FRAMES);
  const compiled = made.filter((id) => !before.includes(id)).length;

  await slowCpu(page, 4);
  // Animation-frame callbacks the page ran per key typed (each of the view's frame loops that runs is one a frame).
  const frameCallbacks: number[] = [];
  const typeInto = async (selector: string, key: (i: number) => string) => {
    await page.locator(selector).click();
    await page.keyboard.press("End");
    const events = await traced(
      page,
      async () => {
        for (let i = 0; i < KEYS; i++) await page.keyboard.press(key(i), { delay: 30 });
        await page.waitForTimeout(300);
      },
      READBACK_CATEGORIES,
    );
    frameCallbacks.push(events.filter((e) => e.name === "FireAnimationFrame").length / KEYS);
    return inputCosts(events).slice(5);
  };
  const name = await typeInto("[data-in-world-editor] input[aria-label='Name']", (i) => (i % 8 === 7 ? "Space" : "x"));
  const typedName = await world(page, (w) => w.editingName());
  await world(page, (w) => w.selectPart(0));
  // A digit, then Backspace: every key moves the part (its shaders stay: none is compiled again).
  const beforeTyping = await world(page, (w) => w.programIds());
  const rendersBefore = await world(page, (w) => w.renders());
  const position = await typeInto("[data-in-world-editor] input[aria-label='X']", (i) =>
    i % 2 === 0 ? "7" : "Backspace",
  );
  const compiledTyping = (await world(page, (w) => w.programIds())).filter((id) => !beforeTyping.includes(id)).length;
  const rendersTyping = (await world(page, (w) => w.renders())) - rendersBefore;

  console.log(`in-place editing (load average and cores below; software WebGL)`);
  console.log(
    `  shader programs compiled over ${FRAMES} frames of the focus effect: ${compiled}   goal 0   ${compiled === 0 ? "met" : "MISSED"}`,
  );
  console.log(
    `  shader programs compiled while ${KEYS} keys move a part: ${compiledTyping}   goal 0   ${compiledTyping === 0 ? "met" : "MISSED"}`,
  );
  console.log(costHeader("typing while a prop is edited in place, CPU slowed 4×", base));
  console.log(
    costLine(
      `name field, ${name.length} keys (the preview follows: ${typedName?.length ?? 0} chars)`,
      name,
      GOAL_MS,
      base,
    ).line,
  );
  console.log(costLine(`a part's X position, ${position.length} keys`, position, GOAL_MS, base).line);
  // Chromium here has no GPU and composites in software: each frame the view
  // draws is read back from the WebGL canvas on the page's thread. That is
  // this browser's cost of showing a frame, not the page's work for the key.
  const readback = (costs: InputCost[]) =>
    `canvas read back p95 ${percentile(
      costs.map((c) => c.readback),
      95,
    ).toFixed(1)} ms; without it p95 ${percentile(
      costs.map((c) => c.cpu - c.readback),
      95,
    ).toFixed(1)} ms`;
  // Each key moves a part hidden under the combined solid: the view draws once typing pauses, not per key.
  console.log(
    `  the view's scene drawn while ${KEYS} keys move a part: ${rendersTyping} times (the focus effect draws it more than once a frame)`,
  );
  console.log(
    `  animation-frame callbacks per key: name field ${frameCallbacks[0].toFixed(1)}, X position ${frameCallbacks[1].toFixed(1)} (frame loops with nothing to do run none)`,
  );
  console.log(`  of which the software compositor reading the view's canvas back, per key:`);
  console.log(`    name field: ${readback(name)}`);
  console.log(`    X position: ${readback(position)}`);
} finally {
  await browser.close();
  await site.close();
}

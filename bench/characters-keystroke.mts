// The PDA's typing and clicking in Chromium, with the CPU slowed down 4
// times (as on an older machine), on the PDA test page: the page thread's
// work per input, from a browser trace,
//   - per key typed into the nomen of a persona whose token is 2 MB (the
//     sheet shows the token's name, size and type);
//   - per click on a persona's ACCRVE in the party tracker with five
//     personae in the scene, each with a 2 MB token (every row is drawn
//     again with the new momentum order).
// Run: bench/characters-keystroke.sh (TypeScript through the stand-in's tsx).
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { serveTestPage } from "../apps/saphel/tests/e2e/harness/testPage";
import { bareFieldCost, costHeader, costLine, inputCosts, slowCpu, traced } from "./lib/inputCost";

const appRoot = fileURLToPath(new URL("../apps/saphel/", import.meta.url));
const TOKEN_BYTES = 2 * 1024 * 1024;
const PERSONAE = 5;
const KEYS = 60;
const CLICKS = 30;
const GOAL_MS = 16;

interface PdaPage {
  showSheet(bytes: number): void;
  showTracker(count: number, bytes: number): void;
}

const site = await serveTestPage(join(appRoot, "tests", "e2e", "pda-page"), {
  configFile: join(appRoot, "vite.config.ts"),
});
const browser = await launchChromium();
try {
  const base = await bareFieldCost(browser);
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(site.url);
  await page.waitForFunction(() => document.title === "ready");
  await slowCpu(page, 4);

  await page.evaluate((bytes) => (window as unknown as { __pda: PdaPage }).__pda.showSheet(bytes), TOKEN_BYTES);
  await page.locator("[data-meeple-name]").waitFor();
  await page.locator("input[name='nomen']").click();
  await page.keyboard.press("End");
  const sheet = inputCosts(
    await traced(page, async () => {
      for (let i = 0; i < KEYS; i++) await page.keyboard.type(i % 8 === 7 ? " " : "x", { delay: 30 });
      await page.waitForTimeout(300);
    }),
  ).slice(5);

  await page.evaluate(({ count, bytes }) => (window as unknown as { __pda: PdaPage }).__pda.showTracker(count, bytes), {
    count: PERSONAE,
    bytes: TOKEN_BYTES,
  });
  // The last persona's ACCRVE, clicked where it stands (the browser's own
  // pointer, not a test tool's checks, which would run on the page thread):
  // its momentum rises, and the rows are drawn again in the new order. Where
  // it stands is read with one plain query of the page between two clicks: a
  // test tool's locator would run its own checks on the page's thread, slowed
  // down as well, and count them as the click's cost.
  const last = `[data-tracker-row="${await page.locator("[data-tracker-row]").last().getAttribute("data-tracker-row")}"]`;
  const accrveAt = () =>
    page.evaluate((selector) => {
      const box = document.querySelector(selector)!.getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    }, `${last} .saphel-tracker-accrve`);
  const tracker = inputCosts(
    await traced(page, async () => {
      for (let i = 0; i < CLICKS; i++) {
        const { x, y } = await accrveAt();
        await page.mouse.click(x, y);
        await page.waitForTimeout(50);
      }
      await page.waitForTimeout(300);
    }),
    "mousedown",
  ).slice(3);

  console.log(costHeader("PDA, CPU slowed 4×", base));
  console.log(costLine(`sheet, nomen typed, token of 2 MB, ${sheet.length} keys`, sheet, GOAL_MS, base).line);
  console.log(
    costLine(`SCAENA ACCRVE click, ${PERSONAE} tokens of 2 MB, ${tracker.length} clicks`, tracker, GOAL_MS, base).line,
  );
} finally {
  await browser.close();
  await site.close();
}

// Floating panels in Chromium: dragging a frame against another and up to the
// tab bar, resizing it to its limit, minimising it to the dock bar and
// restoring it, and the layout kept over a reload.
// Run: node --test tests/e2e/panels.spec.mjs (from apps/saphel).
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { freshUser, openBrowser, reachWelcome, registerThroughPage, servePage, startStandIn } from "./shell-support.mjs";

let service;
let site;
let browser;

before(async () => {
  [service, site] = await Promise.all([startStandIn(), servePage()]);
  browser = await openBrowser(service.base);
});
after(async () => {
  await browser?.close();
  await Promise.all([service?.stop(), site?.stop()]);
});

const frame = (page, id) => page.locator(`[data-satellite='${id}']`);
const boxOf = (page, id) => frame(page, id).boundingBox();

async function drag(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 4 });
  await page.mouse.move(to.x, to.y, { steps: 4 });
  await page.mouse.up();
}

describe("floating panels", () => {
  it("drags, pushes, resizes, minimises and restores a panel, and keeps the layout", async () => {
    const { page, pageErrors } = browser;
    await page.goto(site.url);
    await reachWelcome(page);
    await registerThroughPage(page, freshUser());

    // Two world-tool panels left open by an earlier run.
    await page.evaluate(() => {
      const panel = (isOpen, x, y, width, height) => ({
        isOpen,
        isMinimized: false,
        position: { x, y },
        size: { width, height },
        isDocked: false,
        prefersDocked: false,
      });
      localStorage.setItem(
        "saphel:satellites",
        JSON.stringify({ state: { satellites: { sculpe: panel(true, 12, 60, 300, 400), paint: panel(true, 700, 300, 280, 350) } }, version: 0 }),
      );
    });
    await page.reload();
    await frame(page, "paint").waitFor();
    assert.deepEqual(await boxOf(page, "sculpe"), { x: 12, y: 60, width: 300, height: 400 });
    assert.deepEqual(await boxOf(page, "paint"), { x: 700, y: 300, width: 280, height: 350 });

    // Grab PAINT's title bar 100 px from its left edge and drop it onto SCULPE!: it ends 6 px to SCULPE!'s right.
    await drag(page, { x: 800, y: 320 }, { x: 300, y: 220 });
    assert.deepEqual(await boxOf(page, "paint"), { x: 318, y: 200, width: 280, height: 350 });

    // Dragged up past the tab bar, it stops at y = 56.
    await drag(page, { x: 418, y: 220 }, { x: 800, y: 0 });
    assert.deepEqual(await boxOf(page, "paint"), { x: 700, y: 56, width: 280, height: 350 });

    // The grip cannot make PAINT smaller than 200 x 320.
    await drag(page, { x: 700 + 280 - 6, y: 56 + 350 - 6 }, { x: 720, y: 100 });
    assert.deepEqual(await boxOf(page, "paint"), { x: 700, y: 56, width: 200, height: 320 });

    // Minimise to the dock bar, then restore from it.
    await frame(page, "paint").getByTitle("Minimize to dock bar").click();
    assert.equal(await frame(page, "paint").count(), 0);
    const dockItem = page.locator("[data-dock-item='paint']");
    assert.equal(await dockItem.textContent(), "PAINT");
    await dockItem.click();
    assert.deepEqual(await boxOf(page, "paint"), { x: 700, y: 56, width: 200, height: 320 });
    assert.equal(await page.locator("[data-dock-item]").count(), 0);

    await page.reload();
    await frame(page, "paint").waitFor();
    assert.deepEqual(await boxOf(page, "paint"), { x: 700, y: 56, width: 200, height: 320 });
    assert.deepEqual(pageErrors, []);
  });
});

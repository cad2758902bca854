// Floating panels in Chromium: dragging a frame against another and up to the
// tab bar, resizing it to its limit, minimising it to the dock bar and
// restoring it, and the layout kept over a reload.
import assert from "node:assert/strict";
import type { Page } from "playwright-core";
import { e2eTest } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";

const frame = (page: Page, id: string) => page.locator(`[data-satellite='${id}']`);
const boxOf = (page: Page, id: string) => frame(page, id).boundingBox();

async function drag(page: Page, from: { x: number; y: number }, to: { x: number; y: number }) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 4 });
  await page.mouse.move(to.x, to.y, { steps: 4 });
  await page.mouse.up();
}

e2eTest("drags, pushes, resizes, minimises and restores a panel, and keeps the layout", async (e2e) => {
  const { page, pageErrors } = await openSignInPage(e2e);
  await reachWelcome(page);
  await registerThroughPage(page, freshUser());

  // Two world-tool panels left open by an earlier run.
  const panel = (x: number, y: number, width: number, height: number) => ({
    isOpen: true,
    isMinimized: false,
    position: { x, y },
    size: { width, height },
    isDocked: false,
    prefersDocked: false,
  });
  const saved = JSON.stringify({
    state: { satellites: { sculpe: panel(12, 60, 300, 400), paint: panel(700, 300, 280, 350) } },
    version: 0,
  });
  await page.evaluate((text) => localStorage.setItem("saphel:satellites", text), saved);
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

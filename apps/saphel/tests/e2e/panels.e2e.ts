// Floating panels in Chromium: dragging a frame against another and up to the
// tab bar, resizing it to its limit, minimising it to the dock bar and
// restoring it, the layout kept over a reload, and a resized panel opening
// again whole inside the window.
import assert from "node:assert/strict";
import type { Page } from "playwright-core";
import { e2eTest } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";
import { createFabula, signedInAtZoraz } from "./zoraz-support";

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

e2eTest("TABERNA resized to its largest opens again whole inside the window, its Send button in view", async (e2e) => {
  const gm = await signedInAtZoraz(e2e, "gm");
  await gm.page.setViewportSize({ width: 1000, height: 700 });
  await createFabula(gm.page, "Tall Tale");
  await gm.page.getByRole("button", { name: "Host This FABVLA" }).click();
  await frame(gm.page, "taberna").waitFor();
  const before = (await boxOf(gm.page, "taberna"))!;
  // The grip pulled far down and right: TABERNA grows to its largest that the pointer reaches.
  await drag(
    gm.page,
    { x: before.x + before.width - 6, y: before.y + before.height - 6 },
    { x: before.x + 600, y: before.y + 700 },
  );
  const grown = (await boxOf(gm.page, "taberna"))!;
  assert.ok(grown.width > before.width && grown.height > before.height, JSON.stringify({ before, grown }));

  await gm.page.getByRole("button", { name: "Stop Hosting" }).click();
  await frame(gm.page, "taberna").waitFor({ state: "detached" });
  await gm.page.getByRole("button", { name: "Host This FABVLA" }).click();
  await frame(gm.page, "taberna").waitFor();

  const { width, height } = gm.page.viewportSize()!;
  for (const id of ["taberna", "particeps"]) {
    const box = (await boxOf(gm.page, id))!;
    assert.ok(
      box.x >= 0 && box.y >= 48 && box.x + box.width <= width && box.y + box.height <= height,
      `${id} lies inside the ${width}x${height} window: ${JSON.stringify(box)}`,
    );
  }
  const send = frame(gm.page, "taberna").getByRole("button", { name: "Send" });
  const sendBox = (await send.boundingBox())!;
  assert.ok(sendBox.x + sendBox.width <= width && sendBox.y + sendBox.height <= height, JSON.stringify(sendBox));
  await frame(gm.page, "taberna").getByPlaceholder("Type a message...").fill("still reachable");
  await send.click();
  await frame(gm.page, "taberna").locator("[data-taberna-text]", { hasText: "still reachable" }).waitFor();
});

// The world's tool panels and the standalone prop editor in Chromium, on a
// test page that mounts the app's own components and opens their stores to
// the test: a preset marked whatever the letter case of the colour, a scale
// typed below the minimum stored as the minimum, the logarithmic slider; in
// the editor (software WebGL), a cube added from the palette becomes a solid,
// keys typed in the name field never edit the prop, Delete outside it does,
// and a burst of edits leaves one solid, built from the last of them.
import assert from "node:assert/strict";
import { test } from "node:test";
import type { Page } from "playwright-core";
import { callScreens, serveScreensPage } from "./screens-support";
import { keepPicture, near, pixelAt } from "./world-support";

const screens = serveScreensPage();
const call = callScreens;
type Api = Record<string, (...args: never[]) => unknown>;

async function openPage(): Promise<{ page: Page; errors: string[]; close(): Promise<void> }> {
  const context = await screens.browser().newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => {
    // The static server has no icon for the page: its 404 is no fault of the page.
    if (m.type() === "error" && !m.text().startsWith("Failed to load resource")) errors.push(m.text());
  });
  await page.goto(screens.site().url);
  await page.waitForFunction(() => "__screens" in window);
  return { page, errors, close: () => context.close() };
}

test("the tool panels mark presets ignoring case, keep the scale in range and move it on a logarithmic slider", async () => {
  const { page, errors, close } = await openPage();
  try {
    await call(page, "showPanels");
    const paint = page.locator("[data-satellite='paint']");
    await call(page, "setPaintColor", "#4A7C4E");
    await paint.locator("[aria-label='Grass'][aria-pressed='true']").waitFor();
    assert.equal(await paint.locator("[aria-pressed='true']").count(), 1);
    assert.equal(await paint.locator("[data-colour-text]").textContent(), "#4A7C4E");

    // A preset click sets the colour as written; the R slider moved by keys changes only red.
    await paint.locator("[aria-label='Sand']").click();
    assert.equal((await call<{ paintColor: string }>(page, "world")).paintColor, "#F4A460");
    const red = paint.getByRole("slider", { name: "R" });
    await red.focus();
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowLeft");
    await page.waitForFunction(() => {
      const w = (window as unknown as { __screens: { world(): { paintColor: string } } }).__screens.world();
      return w.paintColor.toLowerCase() === "#f2a460";
    });
    assert.equal(await paint.locator("[aria-pressed='true']").count(), 0);

    const properties = page.locator("[data-satellite='properties']");
    const field = properties.getByRole("spinbutton", { name: "Metrica Scale" });
    await field.fill("0.05");
    await field.press("Tab");
    await page.waitForFunction(
      () => (window as unknown as { __screens: { world(): { metrica: number } } }).__screens.world().metrica === 0.2,
    );
    assert.equal(await field.inputValue(), "0.2");
    assert.match((await properties.locator("[data-current-scale]").textContent()) ?? "", /1 grid = 0\.20 metrica/);
    // An empty field changes nothing.
    await field.fill("");
    await field.press("Tab");
    assert.equal((await call<{ metrica: number }>(page, "world")).metrica, 0.2);

    // The logarithmic slider: its end is 10² = 100.
    const log = properties.getByRole("slider", { name: "Metrica Scale (logarithmic)" });
    await log.focus();
    await page.keyboard.press("End");
    await page.waitForFunction(
      () => (window as unknown as { __screens: { world(): { metrica: number } } }).__screens.world().metrica === 100,
    );
    await properties.locator("button[title='Standard human scale']").click();
    assert.equal((await call<{ metrica: number }>(page, "world")).metrica, 1);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test("the prop editor builds a solid, keeps keys typed in the name out of the prop, and shows only the last of a burst of edits", async () => {
  const { page, errors, close } = await openPage();
  try {
    await call(page, "showEditor");
    const core = page.locator("[data-fabricator-core]");
    await core.locator("canvas").waitFor();
    assert.equal(await core.locator(".fabricator-failure").count(), 0, "the view started");
    await page.getByRole("button", { name: "Add Cube" }).click();
    await page.getByRole("button", { name: "Add Sphere" }).click();
    await page.waitForFunction(() => (window as unknown as { __screens: Api }).__screens.solidCount() === 1);
    // The view is drawn when something changed: the new solid shows where the
    // camera looks once the frames after its arrival are drawn.
    const canvas = core.locator("canvas");
    await call(page, "frames", 3);
    await keepPicture(page, canvas, "solid");
    const centre = await pixelAt(page, "solid", 0.5, 0.5);
    assert.ok(
      !near(centre, [0x1a, 0x1a, 0x2e], 12) && !near(centre, [0x2a, 0x2a, 0x4a], 12),
      `the solid at the centre: ${centre}`,
    );

    const name = page.getByPlaceholder("Name");
    await name.click();
    await name.fill("Crate");
    for (const key of ["Backspace", "Delete", "g", "t"]) await page.keyboard.press(key);
    assert.equal(await name.inputValue(), "Cratgt");
    assert.deepEqual(await call(page, "primitives"), ["cube", "sphere"]);
    assert.equal(await page.getByRole("button", { name: "Move (G)" }).getAttribute("aria-pressed"), "false");

    // Outside the field, Delete removes the selected primitive (the sphere, added last).
    await core.locator(".fabricator-bottombar").click();
    await page.keyboard.press("Delete");
    assert.deepEqual(await call(page, "primitives"), ["cube"]);

    // Ten moves in a row of the cube chosen in the list: one solid stays in the scene, built from the last.
    await core.locator("[data-primitive]").first().click();
    await page.waitForFunction(() => (window as unknown as { __screens: Api }).__screens.solidCount() === 1);
    await page.evaluate(() => {
      const screens = (window as unknown as { __screens: { moveSelected(p: number[]): void } }).__screens;
      for (let i = 1; i <= 10; i++) screens.moveSelected([i * 0.2, 0.5, 0]);
    });
    await page
      .waitForFunction(() => {
        const x = (window as unknown as { __screens: { solidCentreX(): number | null } }).__screens.solidCentreX();
        return x !== null && Math.abs(x - 2) < 0.1;
      })
      .catch(async (error: unknown) => {
        throw new Error(`${String(error)}; the solid's centre is at ${await call(page, "solidCentreX")}`);
      });
    // The builds of the earlier moves have all been answered, and none of them was put in the scene.
    await page.waitForFunction(() => (window as unknown as { __screens: Api }).__screens.meshWorkerIdle());
    await call(page, "frames", 2);
    assert.equal(await call(page, "solidCount"), 1);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

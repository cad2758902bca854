// The DUDEZI screen's parts in Chromium over a live 3D view (software WebGL)
// on the test page, with the placed props' part of the world store recorded
// by the page: without a campaign "+ New Map" is disabled; a rename to
// another map's name (other case, blanks around it) is refused in the
// dialog, and Backspace there keeps the selected prop; a joined player sees
// only the Ludarium tools; the ZUZUDAVEDO tool dropped on the sky lands 5
// units ahead of the camera at height 0; the FABRICA panel shows a quarter
// turn as 90 and stores 90 as a quarter turn, and closes when the selected
// prop is removed.
import assert from "node:assert/strict";
import { test } from "node:test";
import { callScreens, serveScreensPage } from "./screens-support";

const screens = serveScreensPage();
const call = callScreens;

async function openParts(joined: boolean) {
  const context = await screens.browser().newContext({ viewport: { width: 1100, height: 720 } });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(screens.site().url);
  await page.waitForFunction(() => "__screens" in window);
  await call(page, "showWorldParts", joined);
  return { page, errors, close: () => context.close() };
}

test("the game master's parts without a campaign: map menu, rename refused in its dialog, the tool dropped on the sky, FABRICA", async () => {
  const { page, errors, close } = await openParts(false);
  try {
    await page
      .locator("[data-no-map]")
      .getByText("Select a FABVLA in ZORAZ first, then create or load a map.")
      .waitFor();
    await page.locator("[data-map-chooser]").click();
    const menu = page.getByRole("menu", { name: "Maps" });
    assert.equal(await menu.getByRole("menuitem", { name: "+ New Map" }).isDisabled(), true);
    await menu.getByText("Select a FABVLA in ZORAZ first").waitFor();
    await page.keyboard.press("Escape");

    // A selected prop opens FABRICA: a quarter turn shows as 90, and 90 typed is stored as a quarter turn.
    await call(page, "placeAndSelect");
    const fabrica = page.locator("[data-satellite='fabricaproperties']");
    await fabrica.waitFor();
    assert.equal(await fabrica.getByRole("spinbutton", { name: "Rotation (°) y" }).inputValue(), "90");
    const x = fabrica.getByRole("spinbutton", { name: "Rotation (°) x" });
    await x.fill("90");
    await x.press("Tab");
    const calls = await call<[string, string, unknown, { x: number; y: number; z: number }][]>(page, "calls");
    const [name, id, position, rotation] = calls.at(-1)!;
    assert.deepEqual([name, id, position], ["updateFabricaTransform", "p1", undefined]);
    assert.ok(
      Math.abs(rotation.x - Math.PI / 2) < 1e-9 && Math.abs(rotation.y - Math.PI / 2) < 1e-9,
      JSON.stringify(rotation),
    );

    // Rename to another map's name in other letters and with blanks: refused in the dialog; Backspace stays in the field.
    await page.locator("[data-open-rename]").click();
    const field = page.getByPlaceholder("My Map...");
    await field.fill("  kEEP ");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Delete");
    await page.getByRole("dialog", { name: "Rename Map" }).getByRole("button", { name: "Rename" }).click();
    assert.equal(
      await page.getByRole("dialog", { name: "Rename Map" }).getByRole("alert").textContent(),
      'A map named "kEEP" already exists',
    );
    assert.equal(await call(page, "panelOpen", "fabricaproperties"), true, "the selected prop stays");
    assert.deepEqual(
      (await call<[string][]>(page, "calls")).map(([n]) => n).filter((n) => n === "removeFabrica"),
      [],
    );
    await page.getByRole("button", { name: "Cancel" }).click();

    // Removing the selected prop closes FABRICA.
    await call(page, "dropPropOfTheWorld");
    await fabrica.waitFor({ state: "detached" });

    // The ZUZUDAVEDO tool dropped on the sky (the view's top edge) lands 5 ahead of the camera, at height 0.
    assert.equal(await call(page, "dropTool", 0.5, 0.01), true, "the view accepts the tool");
    const pending = await call<{ x: number; y: number; z: number }>(page, "pending");
    const camera = await call<{ position: number[]; direction: number[] }>(page, "camera");
    const dx = pending.x - camera.position[0];
    const dz = pending.z - camera.position[2];
    assert.equal(pending.y, 0);
    assert.ok(Math.abs(Math.hypot(dx, dz) - 5) < 1e-6, JSON.stringify({ pending, camera }));
    assert.ok(dx * camera.direction[0] + dz * camera.direction[2] > 0, "ahead of the camera");
    assert.equal(await call(page, "panelOpen", "fabricator"), true);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test("a joined player sees only View, Select and Properties, and cannot switch to Forge", async () => {
  const { page, errors, close } = await openParts(true);
  try {
    const bar = page.getByRole("toolbar", { name: "DUDEZI tools" });
    await bar.locator("[data-tool]").first().waitFor();
    const tools = await bar.locator("[data-tool]").evaluateAll((b) => b.map((e) => e.getAttribute("data-tool")));
    assert.deepEqual(tools, ["view", "select", "properties"]);
    assert.equal(await bar.getByTitle("Forge - Full editor mode").isDisabled(), true);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

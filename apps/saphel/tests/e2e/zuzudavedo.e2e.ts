// ZUZUDAVEDO over the real page in Chromium: the DUDEZI tool strip opens the
// panel, a new sculpted prop gets a cube, and saving it in a browser (where
// props cannot be written) keeps the editor open with the reason; leaving
// with the unsaved cube asks first, and a click beside the browser closes
// the panel. Made from DUDEZI in the world itself, a prop's editing panels
// show over the view until it is placed.
import assert from "node:assert/strict";
import { dudeziControl, openDudeziWithMap } from "./dudezi-support";
import { addBrowserFlags, e2eTest } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";
import { SOFTWARE_WEBGL_FLAGS } from "./world-support";

addBrowserFlags(SOFTWARE_WEBGL_FLAGS);

e2eTest(
  "DUDEZI opens ZUZUDAVEDO; a refused save keeps the editor, leaving asks first, and a click beside it closes the panel",
  async (e2e) => {
    const { page, pageErrors } = await openSignInPage(e2e, "game master");
    await reachWelcome(page);
    await registerThroughPage(page, freshUser());
    // A smaller window: software WebGL draws every frame on the processor.
    await page.setViewportSize({ width: 1100, height: 760 });
    await openDudeziWithMap(page, "Winter Tale", "Meadow");

    await (await dudeziControl(page, "Zuzudavedo")).click();
    const panel = page.locator("[data-fabricator-satellite]");
    await panel.locator("[data-fabrica-browser]").getByText("No fabricae yet").waitFor();
    await panel.getByRole("button", { name: "Create New" }).click();
    await panel.getByRole("button", { name: /Prefab Only/ }).click();
    await panel.locator(".fabricator-type[data-type='sculpted-object']").click();
    await panel.locator("[data-fabricator-core] canvas").waitFor();
    await panel.getByRole("button", { name: "Add Cube" }).click();
    await panel.getByText("Objects (1)").waitFor();

    await panel.getByPlaceholder("Name").fill("Well");
    await page.keyboard.press("Backspace");
    assert.equal(await panel.getByText("Objects (1)").count(), 1, "Backspace in the name field keeps the cube");
    await panel.getByRole("button", { name: "Save (Enter)" }).click();
    const failure = panel.locator(".fabricator-failure");
    await failure.waitFor();
    assert.match((await failure.textContent()) ?? "", /Failed to save: .*desktop app/);
    assert.equal(await panel.locator("[data-fabricator-overlay]").count(), 1, "the editor stays open");

    await panel.locator(".fabricator-bottombar").click();
    await page.keyboard.press("Escape");
    await panel.getByText("Discard unsaved changes?").waitFor();
    await panel.getByRole("button", { name: "Discard" }).click();
    await panel.locator("[data-fabrica-browser]").waitFor();
    await page.mouse.click(10, 380);
    await panel.waitFor({ state: "detached" });

    // From DUDEZI a new prop is made in the world itself by default: its panels show over the view, and Place ends it.
    await (await dudeziControl(page, "Zuzudavedo")).click();
    await panel.getByRole("button", { name: "Create New" }).click();
    await panel.locator(".fabricator-type[data-type='sculpted-object']").click();
    const inWorld = page.locator("[data-in-world-editor]");
    await inWorld.waitFor();
    await inWorld.getByRole("button", { name: "Cube" }).click();
    await inWorld.getByText("Objects (1)").waitFor();
    await inWorld.getByRole("button", { name: "Place" }).click();
    await inWorld.waitFor({ state: "detached" });
    assert.deepEqual(pageErrors, []);
  },
  { timeoutMs: 240_000 },
);

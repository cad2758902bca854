// The page's key scopes in Chromium, with real key presses on the built page:
// a campaign, a map with a sculpted stroke and a placed prop, then a table of
// what is open, the key, what must happen and what must not. Rows run in
// order on one page, each leaving the page as the next one expects it; the
// prop on the map is checked at the end of every row that must not touch it
// (Deselect, then a click on it selects it again).
import assert from "node:assert/strict";
import type { Locator, Page } from "playwright-core";
import { dudeziControl, openDudeziWithMap } from "./dudezi-support";
import { addBrowserFlags, e2eTest } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";
import { SOFTWARE_WEBGL_FLAGS } from "./world-support";

addBrowserFlags(SOFTWARE_WEBGL_FLAGS);

interface Row {
  open: string;
  key: string;
  must: string;
  mustNot: string;
  run: () => Promise<void>;
}

/** What the page's text selection covers, read after a press. */
const pageSelection = (page: Page) => page.evaluate(() => window.getSelection()?.toString() ?? "");
const clearPageSelection = (page: Page) => page.evaluate(() => window.getSelection()?.removeAllRanges());
const pressed = async (button: Locator) => (await button.getAttribute("aria-pressed")) === "true";

e2eTest(
  "key scopes: dialogs, then editor overlays and panels, then the DUDEZI screen, then the 3D view",
  async (e2e) => {
    const { page, pageErrors } = await openSignInPage(e2e, "game master");
    await reachWelcome(page);
    await registerThroughPage(page, freshUser());
    // A smaller window: software WebGL draws every frame on the processor.
    await page.setViewportSize({ width: 1100, height: 760 });
    const viewport = await openDudeziWithMap(page, "Winter Tale", "Meadow");
    const strip = page.getByRole("toolbar", { name: "DUDEZI tools" });
    const fabricaPanel = page.locator("[data-satellite='fabricaproperties']");
    const moveMode = fabricaPanel.getByRole("button", { name: "Move" });
    const redo = strip.getByRole("button", { name: "Redo" });
    const satellite = page.locator("[data-fabricator-satellite]");
    const inWorld = page.locator("[data-in-world-editor]");
    const question = page.getByRole("alertdialog", { name: "Unsaved changes" });
    const box = async () => (await viewport.boundingBox())!;
    /** Focus on nothing: a click on the tool status bar. */
    const focusNothing = () => page.locator("[data-tool-bar]").click();

    // One raise stroke on the tile's near corner, away from the middle, so that there is something to undo.
    await (await dudeziControl(page, "Sculpe!")).click();
    const view = await box();
    await page.mouse.move(view.x + view.width * 0.42, view.y + view.height * 0.78);
    await page.mouse.down();
    for (let i = 1; i <= 5; i++)
      await page.mouse.move(view.x + view.width * (0.42 + i * 0.02), view.y + view.height * 0.78, { steps: 2 });
    await page.mouse.up();
    await page.locator("[data-satellite='sculpe'] button[title='Close']").click();
    await page.locator("[aria-label='Undo']:enabled").waitFor();

    /** A new sculpted prop edited in place, with one cube (selected). */
    async function editNewPropInWorld(): Promise<void> {
      await (await dudeziControl(page, "Zuzudavedo")).click();
      await satellite.getByRole("button", { name: "Create New" }).click();
      await satellite.locator(".fabricator-type[data-type='sculpted-object']").click();
      await inWorld.waitFor();
      await inWorld.getByRole("button", { name: "Cube" }).click();
      await inWorld.getByText("Objects (1)").waitFor();
    }

    /** ZUZUDAVEDO's list shown: a click beside it closes the panel. */
    async function closeZuzudavedoList(): Promise<void> {
      await satellite.locator("[data-fabrica-browser]").waitFor();
      await page.mouse.click(10, 380);
      await satellite.waitFor({ state: "detached" });
    }

    /** Clicks the middle of the view, where the placed prop stands (the camera looks at the origin). */
    async function clickProp(): Promise<void> {
      const at = await box();
      await page.mouse.click(at.x + at.width / 2, at.y + at.height / 2);
    }

    /** The placed prop is still on the map: deselected, a click on it with the select tool selects it again. */
    async function propStillOnMap(): Promise<void> {
      await (await dudeziControl(page, "Select")).click();
      if ((await fabricaPanel.count()) > 0) {
        await fabricaPanel.getByRole("button", { name: "Deselect" }).click();
        await fabricaPanel.waitFor({ state: "detached" });
      }
      await clickProp();
      await fabricaPanel.waitFor();
    }

    const rows: Row[] = [
      {
        open: "the in-world editor's name field",
        key: '"Tower", r, t, 2',
        must: "the letters are the name's",
        mustNot: "a tool shortcut (rotate, scale)",
        async run() {
          await editNewPropInWorld();
          const name = inWorld.getByRole("textbox", { name: "Name" });
          await name.click();
          await name.press("Control+a");
          await page.keyboard.type("Tower rt2");
          assert.equal(await name.inputValue(), "Tower rt2");
          assert.equal(await pressed(inWorld.getByRole("button", { name: "rotate", exact: true })), false);
          assert.equal(await pressed(inWorld.getByRole("button", { name: "scale", exact: true })), false);
        },
      },
      {
        open: "the in-world editor's Position field",
        key: "2, Delete, Enter",
        must: "the field edits its text; Enter commits it",
        mustNot: "the name changes, the part goes, the prop is placed",
        async run() {
          const x = inWorld.getByRole("spinbutton", { name: "X", exact: true });
          await x.click();
          await x.press("Control+a");
          await x.press("Delete");
          await page.keyboard.type("2");
          assert.equal(await x.inputValue(), "2");
          assert.equal(await inWorld.getByRole("textbox", { name: "Name" }).inputValue(), "Tower rt2");
          // Back to the middle of the prop, where the rows below click it.
          await x.press("Control+a");
          await page.keyboard.type("0");
          await x.press("Enter");
          await inWorld.getByText("Objects (1)").waitFor();
          assert.equal(await inWorld.count(), 1, "still editing: Enter in a field places nothing");
        },
      },
      {
        open: "the in-world editor, no field focused",
        key: "r, then g",
        must: "the rotate tool, then the move tool",
        mustNot: "—",
        async run() {
          await inWorld.locator(".fabricator-bottombar").click();
          await page.keyboard.press("r");
          assert.equal(await pressed(inWorld.getByRole("button", { name: "rotate", exact: true })), true);
          await page.keyboard.press("g");
          assert.equal(await pressed(inWorld.getByRole("button", { name: "move", exact: true })), true);
        },
      },
      {
        open: "the in-world editor, no field focused",
        key: "Ctrl+A",
        must: "nothing is selected",
        mustNot: "the whole page is selected",
        async run() {
          await clearPageSelection(page);
          await page.keyboard.press("Control+a");
          assert.equal(await pageSelection(page), "");
        },
      },
      {
        open: 'the question "Place the prop before leaving?" over the in-world editor, a part selected behind it',
        key: "Delete, Ctrl+Z, r, then Escape",
        must: 'Escape answers "Keep Editing": the question closes, DUDEZI and the editor stay with their part',
        mustNot: "the part behind is removed or undone, the rotate tool is chosen, the editor is left",
        async run() {
          await page.getByRole("navigation", { name: "Apps" }).locator("[data-tab='home']").click();
          const leaving = page.getByRole("alertdialog", { name: "Place the prop before leaving?" });
          await leaving.waitFor();
          for (const key of ["Delete", "Control+z", "r"]) await page.keyboard.press(key);
          await page.keyboard.press("Escape");
          await leaving.waitFor({ state: "detached" });
          assert.equal(await inWorld.getByText("Objects (1)").count(), 1);
          assert.equal(await inWorld.getByRole("textbox", { name: "Name" }).inputValue(), "Tower rt2");
          assert.equal(await pressed(inWorld.getByRole("button", { name: "rotate", exact: true })), false);
          assert.equal(await pressed(inWorld.getByRole("button", { name: "move", exact: true })), true);
        },
      },
      {
        open: "the in-world editor",
        key: "Enter",
        must: "the prop is placed and the editor closes",
        mustNot: "—",
        async run() {
          await page.keyboard.press("Enter");
          await inWorld.waitFor({ state: "detached" });
          // Placed, ZUZUDAVEDO shows its list again.
          await closeZuzudavedoList();
          await propStillOnMap();
          assert.equal(await fabricaPanel.locator("[data-fabrica-name]").textContent(), "Tower rt2");
        },
      },
      {
        open: "the bare world with the prop selected",
        key: "g, g",
        must: "the move gizmo toggles on, then off",
        mustNot: "—",
        async run() {
          await focusNothing();
          await page.keyboard.press("g");
          assert.equal(await pressed(moveMode), true);
          await page.keyboard.press("g");
          assert.equal(await pressed(moveMode), false);
        },
      },
      {
        open: "a floating panel's field (FABRICA Position x)",
        key: "Backspace, Delete, g, Ctrl+Z",
        must: "the field edits its text",
        mustNot: "the prop is removed, its gizmo changes, the terrain is undone",
        async run() {
          const x = fabricaPanel.getByRole("spinbutton", { name: "Position x" });
          await x.click();
          await x.press("End");
          await x.press("Backspace");
          await x.press("Delete");
          await x.press("g");
          await x.press("Control+z");
          assert.equal(await pressed(moveMode), false);
          assert.equal(await redo.isDisabled(), true, "no terrain undo from a field");
          await propStillOnMap();
        },
      },
      {
        open: "a dialog (Rename Map) over the world",
        key: "Ctrl+A in its field",
        must: "the field's text is selected",
        mustNot: "the whole page is selected",
        async run() {
          // FABRICA (over the map menu) goes to the dock bar; the prop stays selected.
          await fabricaPanel.locator("button[title='Minimize to dock bar']").click();
          await fabricaPanel.waitFor({ state: "detached" });
          await page.locator("[data-map-chooser]").click();
          await page
            .getByRole("menu", { name: "Maps" })
            .getByRole("menuitem", { name: /Rename/ })
            .click();
          const field = page.getByRole("dialog", { name: "Rename Map" }).getByPlaceholder("My Map...");
          await field.waitFor();
          await clearPageSelection(page);
          await field.press("Control+a");
          const selected = await field.evaluate((input: HTMLInputElement) => [
            input.selectionStart,
            input.selectionEnd,
          ]);
          assert.deepEqual(selected, [0, "Meadow".length]);
          assert.doesNotMatch(await pageSelection(page), /DUDEZI/);
        },
      },
      {
        open: "a dialog (Rename Map) over the world, its Cancel button focused",
        key: "Ctrl+A, Delete, Backspace, g, Ctrl+Z",
        must: "the dialog stays open",
        mustNot: "the page is selected, the prop is removed, its gizmo or the terrain changes",
        async run() {
          const dialog = page.getByRole("dialog", { name: "Rename Map" });
          await dialog.getByRole("button", { name: "Cancel" }).focus();
          await clearPageSelection(page);
          for (const key of ["Control+a", "Delete", "Backspace", "g", "Control+z"]) await page.keyboard.press(key);
          assert.equal(await pageSelection(page), "");
          assert.equal(await dialog.count(), 1);
          assert.equal(await redo.isDisabled(), true);
        },
      },
      {
        open: "a dialog (Rename Map) over the world",
        key: "Escape",
        must: "the dialog closes",
        mustNot: "the prop is removed, the g pressed under it reached the gizmo",
        async run() {
          await page.keyboard.press("Escape");
          await page.getByRole("dialog", { name: "Rename Map" }).waitFor({ state: "detached" });
          await page.locator("[data-dock-item='fabricaproperties']").click();
          await fabricaPanel.waitFor();
          assert.equal(await pressed(moveMode), false, "g pressed under the dialog left the gizmo alone");
          await propStillOnMap();
        },
      },
      {
        open: "the prefab editor (ZUZUDAVEDO) over the world, a part selected",
        key: "Delete",
        must: "the selected part is removed",
        mustNot: "the prop selected on the map is removed",
        async run() {
          await (await dudeziControl(page, "Zuzudavedo")).click();
          await satellite.getByRole("button", { name: "Create New" }).click();
          // The prop placed above may still count as unsaved here: then it is given up first.
          const prefabOnly = satellite.getByRole("button", { name: /Prefab Only/ });
          await prefabOnly.or(question).waitFor();
          if (await question.isVisible()) await question.getByRole("button", { name: "Discard" }).click();
          await prefabOnly.click();
          await satellite.locator(".fabricator-type[data-type='sculpted-object']").click();
          await satellite.locator("[data-fabricator-core] canvas").waitFor();
          await satellite.getByRole("button", { name: "Add Cube" }).click();
          await satellite.getByText("Objects (1)").waitFor();
          await page.keyboard.press("Delete");
          await satellite.getByText("Objects (0)").waitFor();
        },
      },
      {
        open: 'the "Discard unsaved changes?" question in ZUZUDAVEDO, a part selected behind it',
        key: "Delete, g, then Enter",
        must: 'Enter answers "Keep Editing": the question closes, the editor stays with its part',
        mustNot: "the part behind is removed, Enter saves and leaves",
        async run() {
          await satellite.getByRole("button", { name: "Add Cube" }).click();
          await satellite.getByText("Objects (1)").waitFor();
          await page.keyboard.press("Escape");
          await question.waitFor();
          await page.keyboard.press("Delete");
          await page.keyboard.press("g");
          await page.keyboard.press("Enter");
          await question.waitFor({ state: "detached" });
          await satellite.getByText("Objects (1)").waitFor();
          assert.equal(await satellite.locator("[data-fabricator-core]").count(), 1);
          assert.equal(await satellite.locator(".fabricator-failure").count(), 0, "no save was tried");
        },
      },
      {
        open: 'the "Discard unsaved changes?" question in ZUZUDAVEDO',
        key: "Escape",
        must: "the question closes and the editor stays",
        mustNot: "the editor is left",
        async run() {
          await satellite.locator(".fabricator-bottombar").click();
          await page.keyboard.press("Escape");
          await question.waitFor();
          await page.keyboard.press("Escape");
          await question.waitFor({ state: "detached" });
          await satellite.getByText("Objects (1)").waitFor();
          // Leave for good: Discard, then close the list.
          await page.keyboard.press("Escape");
          await question.getByRole("button", { name: "Discard" }).click();
          await closeZuzudavedoList();
          await propStillOnMap();
        },
      },
      {
        open: "the bare world, no field focused",
        key: "Ctrl+A, then Ctrl+Z",
        must: "nothing is selected; the terrain stroke is undone",
        mustNot: "the whole page is selected",
        async run() {
          await focusNothing();
          await clearPageSelection(page);
          await page.keyboard.press("Control+a");
          assert.equal(await pageSelection(page), "");
          await page.keyboard.press("Control+z");
          await page.locator("[aria-label='Redo']:enabled").waitFor();
        },
      },
      {
        open: "the bare world with the prop selected",
        key: "Delete",
        must: "the selected prop is removed",
        mustNot: "—",
        async run() {
          await focusNothing();
          await page.keyboard.press("Delete");
          await fabricaPanel.waitFor({ state: "detached" });
        },
      },
    ];

    for (const row of rows) {
      try {
        await row.run();
      } catch (error) {
        throw new Error(`With ${row.open}, ${row.key}: must ${row.must}; must not ${row.mustNot}.\n${String(error)}`, {
          cause: error,
        });
      }
    }
    assert.deepEqual(pageErrors, []);
  },
  { timeoutMs: 900_000 },
);

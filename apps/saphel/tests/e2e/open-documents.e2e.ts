// The prop in ZUZUDAVEDO's editor and the persona sheet in Chromium, on the
// test-only maps page (the stores with a workspace folder in memory and a
// slow-write switch): a file that is broken opens nowhere and stays as it is
// whatever is edited after; leaving and coming back while a save is held
// loses no edit, and what is opened again is what the save wrote.
// Run: node tests/e2e/run.mjs open-documents (from apps/saphel).
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { Page } from "playwright-core";
import { mapsPageForEachTest } from "./maps-page-per-test";

const WORKSPACE = "/home/gm/workspace";

let page: Page;
const pageErrors = mapsPageForEachTest({ width: 1280, height: 800 }, (opened) => {
  page = opened;
});

/** A prop named "Lantern" saved in the workspace and closed again; gives its file's path. */
async function savedProp(): Promise<string> {
  return page.evaluate(async (workspace) => {
    const maps = window.__maps;
    maps.useWorkspace(workspace);
    const fabrica = maps.fabrica.getState();
    await fabrica.newFabrica("sculpted-object");
    maps.fabrica.getState().setName("Lantern");
    await maps.fabrica.getState().savePrefab();
    await maps.fabrica.getState().closeFabrica();
    return [...maps.disk.files.keys()].find((path) => path.endsWith(".fabrica"))!;
  }, WORKSPACE);
}

/** Opens "Lantern" from ZUZUDAVEDO's prop browser, as a user does. */
async function editLantern(): Promise<void> {
  await page.click('[data-fabrica-browser] button[data-fabrica]:has-text("Lantern")');
  await page.click('[data-fabrica-details] button:has-text("Edit")');
}

/** A persona saved in the workspace and closed again; gives its id and its file's path. */
async function savedPersona(): Promise<{ id: string; path: string }> {
  return page.evaluate(async (workspace) => {
    const maps = window.__maps;
    maps.useWorkspace(workspace);
    const made = await maps.personae
      .getState()
      .createPersona({ nomen: "Rook" }, "tidekin", { type: "complexity-buy", budget: 50, spent: 0 });
    await maps.personae.getState().closePersona();
    return { id: made.id, path: `${workspace}/personae/${made.personaId}.per` };
  }, WORKSPACE);
}

describe("the prop in the editor", () => {
  it("a prop whose file is broken opens nowhere, and its file is unchanged after further edits", async () => {
    const path = await savedProp();
    await page.evaluate(() => window.__maps.showProps(true));
    await page.waitForSelector('button[data-fabrica]:has-text("Lantern")');
    const broken = await page.evaluate((file) => {
      const files = window.__maps.disk.files;
      const damaged = files.get(file)!.slice(0, 40);
      files.set(file, damaged);
      return damaged;
    }, path);
    await editLantern();
    const alert = await page.waitForSelector('[data-fabrica-browser] [role="alert"]:has-text("Could not open")');
    assert.match(
      (await alert.textContent()) ?? "",
      /^Could not open the fabrica "Lantern": .*\.fabrica could not be opened/,
    );
    assert.equal(await page.getAttribute("[data-fabricator-screen]", "data-fabricator-screen"), "browser");

    const seen = await page.evaluate(async () => {
      const fabrica = window.__maps.fabrica;
      const open = { current: fabrica.getState().current, status: fabrica.getState().fabricaStatus().status };
      fabrica.getState().setName("Typed after the failure");
      fabrica.getState().updateSize({ length: 9 });
      await fabrica.getState().savePrefab();
      return open;
    });
    assert.deepEqual(seen, { current: null, status: "failed" });
    const files = await page.evaluate(() => [...window.__maps.disk.files.keys()].filter((f) => f.endsWith(".fabrica")));
    assert.deepEqual(files, [path]);
    assert.equal(await page.evaluate((file) => window.__maps.disk.files.get(file), path), broken);
    assert.deepEqual(pageErrors, []);
  });

  it("leaving and coming back while its save is held loses no edit, and opening it again shows what was written", async () => {
    await savedProp();
    await page.evaluate(() => window.__maps.showProps(true));
    await editLantern();
    await page.fill('[data-fabricator-overlay] input[aria-label="Name"]', "Lantern of the Pass");
    await page.evaluate(() => {
      (window as unknown as { releaseWrites: () => void }).releaseWrites = window.__maps.disk.holdWrites();
    });
    await page.click('[data-fabricator-overlay] button.fabricator-primary:has-text("Save")');
    await page.waitForFunction(() => window.__maps.disk.heldWrites() === 1);

    // Another app and back while the write is held: the editor comes back with the edit.
    await page.evaluate(() => {
      window.__maps.showProps(false);
      window.__maps.showProps(true);
    });
    await page.waitForSelector('[data-fabricator-screen="editor"]');
    assert.equal(await page.inputValue('[data-fabricator-overlay] input[aria-label="Name"]'), "Lantern of the Pass");

    await page.evaluate(() => (window as unknown as { releaseWrites: () => void }).releaseWrites());
    await page.waitForFunction(() => !window.__maps.fabrica.getState().isDirty);
    // Renamed, the prop's file takes the new name in place of the old one.
    const written = await page.evaluate(() =>
      [...window.__maps.disk.files].filter(([file]) => file.endsWith(".fabrica")).map(([, text]) => JSON.parse(text)),
    );
    assert.deepEqual(
      written.map((document) => document.fabrica.name),
      ["Lantern of the Pass"],
    );

    // Back to the list and open it again: the editor shows what the file holds.
    await page.click('[data-fabricator-overlay] button[aria-label="Back"]');
    await page.waitForSelector('[data-fabricator-screen="browser"]');
    await page.click('[data-fabrica-browser] button[data-fabrica]:has-text("Lantern of the Pass")');
    await page.click('[data-fabrica-details] button:has-text("Edit")');
    await page.waitForSelector('[data-fabricator-screen="editor"]');
    assert.equal(await page.inputValue('[data-fabricator-overlay] input[aria-label="Name"]'), "Lantern of the Pass");
    assert.deepEqual(pageErrors, []);
  });
});

describe("the persona sheet", () => {
  it("a persona whose file is broken opens nowhere, and its file is unchanged after further edits", async () => {
    const { id, path } = await savedPersona();
    const outcome = await page.evaluate(
      async ([personaId, file]) => {
        const { disk, personae } = window.__maps;
        const damaged = disk.files.get(file)!.slice(0, 40);
        disk.files.set(file, damaged);
        const opened = await personae.getState().openPersona(personaId);
        const shown = { opened, active: personae.getState().activePersona, error: personae.getState().error };
        personae.getState().updateNotes("typed after the failure");
        const saved = await personae.getState().savePersona();
        return { ...shown, saved, damaged, after: disk.files.get(file) };
      },
      [id, path] as const,
    );
    assert.equal(outcome.opened, false);
    assert.equal(outcome.active, null);
    assert.match(outcome.error ?? "", /^Persona not found: .*\.per could not be opened/);
    assert.equal(outcome.saved, false);
    assert.equal(outcome.after, outcome.damaged);
    assert.deepEqual(pageErrors, []);
  });

  it("leaving and coming back while its save is held loses no edit, and the sheet shows what was written", async () => {
    const { id, path } = await savedPersona();
    await page.evaluate(async (personaId) => {
      const maps = window.__maps;
      await maps.personae.getState().openPersona(personaId);
      maps.personae.getState().updateNotes("Written while the sheet was away");
      const held = window as unknown as { releaseWrites: () => void; outcome: Promise<boolean[]> };
      held.releaseWrites = maps.disk.holdWrites();
      const saving = maps.personae.getState().savePersona();
      // The sheet is left and opened again while the write is held.
      held.outcome = Promise.all([
        saving,
        maps.personae.getState().closePersona(),
        maps.personae.getState().openPersona(personaId),
      ]);
    }, id);
    await page.waitForFunction(() => window.__maps.disk.heldWrites() === 1);
    const outcome = await page.evaluate(async (file) => {
      const held = window as unknown as { releaseWrites: () => void; outcome: Promise<boolean[]> };
      held.releaseWrites();
      const results = await held.outcome;
      const state = window.__maps.personae.getState();
      return {
        results,
        shown: state.activePersona?.notes,
        unsaved: state.hasUnsavedChanges,
        file: JSON.parse(window.__maps.disk.files.get(file) ?? "null")?.persona?.notes,
      };
    }, path);
    assert.deepEqual(outcome, {
      results: [true, true, true],
      shown: "Written while the sheet was away",
      unsaved: false,
      file: "Written while the sheet was away",
    });
    assert.deepEqual(pageErrors, []);
  });
});

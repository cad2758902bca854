// The open map in Chromium, on the test-only maps page (the world store with
// a campaign folder in memory and a slow-write switch): leaving and coming
// back while a save is held loses no edit; a map whose file is broken opens
// nowhere and its file stays as it is whatever is edited after; a prop edited
// in place ends cleanly when the view goes, and its combined solid stays
// shown while the prop's record changes.
// Run: node tests/e2e/run.mjs world-lifecycle (from apps/saphel).
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import type { Page } from "playwright-core";
import { mapsPageForEachTest } from "./maps-page-per-test";

let page: Page;
const pageErrors = mapsPageForEachTest({ width: 400, height: 300 }, (opened) => {
  page = opened;
});

/** A campaign with a sculpted, painted map holding two props, written; gives the map file's path. */
async function builtMap(): Promise<string> {
  return page.evaluate(async () => {
    const maps = window.__maps;
    await maps.sculptedMap("Vale", 0);
    const s = maps.world.getState();
    await s.flushPendingSave();
    return `${s.fabulaPath}/maps/${s.currentMap!.id}.mundus`;
  });
}

describe("the open map in the browser", () => {
  it("leaving and coming back while the last save is held loses no edit", async () => {
    const path = await builtMap();
    const edited = await page.evaluate(() => {
      const maps = window.__maps;
      (window as unknown as { releaseWrites: () => void }).releaseWrites = maps.disk.holdWrites();
      const s = maps.world.getState();
      s.modifyTerrain(12, -7, 3);
      s.updateFabricaTransform([...s.fabricae.keys()][0], { x: 6, y: 0, z: -6 });
      return maps.shownMap();
    });
    // The view goes and a new one starts at once, while the write of the edit is held.
    await page.evaluate(() => {
      (window as unknown as { returning: Promise<void> }).returning = window.__maps.restartView();
    });
    await page.waitForFunction(() => window.__maps.disk.heldWrites() === 1);
    assert.equal(await page.evaluate(() => window.__maps.world.getState().mapStatus), "closed");
    // The new view reads the file only once the write is in it.
    await page.evaluate(async () => {
      const held = window as unknown as { releaseWrites: () => void; returning: Promise<void> };
      held.releaseWrites();
      await held.returning;
    });
    await page.waitForFunction(() => window.__maps.world.getState().mapStatus === "open");
    const state = await page.evaluate(
      (file) => ({ shown: window.__maps.shownMap(), file: window.__maps.fileMap(file) }),
      path,
    );
    assert.equal(state.shown, edited, "the view shows the edit");
    assert.equal(state.file, edited, "the file holds the edit");
    assert.deepEqual(pageErrors, []);
  });

  it("a map whose file is broken opens nowhere, and its file is unchanged after further edits", async () => {
    const path = await builtMap();
    const broken = await page.evaluate(async (file) => {
      const maps = window.__maps;
      const text = maps.disk.files.get(file)!;
      const damaged = text.slice(0, Math.floor(text.length / 2));
      maps.disk.files.set(file, damaged);
      await maps.restartView();
      return damaged;
    }, path);
    const after = await page.evaluate(async () => {
      const s = window.__maps.world.getState();
      const seen = { status: s.mapStatus, map: s.currentMap, error: s.mapError };
      s.modifyTerrain(0, 0, 5);
      s.placeFabrica(window.__maps.fabricaRecord.createFabricaRecord("paper-object"), { x: 0, y: 0, z: 0 }, true);
      await s.saveCurrentMap();
      await s.flushPendingSave();
      await s.setMetrica(3);
      await window.__maps.world.getState().flushPendingSave();
      return seen;
    });
    assert.equal(after.status, "failed");
    assert.equal(after.map, null);
    assert.match(after.error ?? "", /^Could not open the map (.*\/)?maps\/[\w-]+\.mundus: it is not valid JSON/);
    assert.equal(await page.evaluate((file) => window.__maps.disk.files.get(file), path), broken);
  });

  it("a prop edited in place keeps its solid shown through changes and ends cleanly when the view goes", async () => {
    await builtMap();
    await page.evaluate(() => {
      const maps = window.__maps;
      const world = maps.world;
      const prop = maps.fabricaRecord.createFabricaRecord("sculpted-object");
      prop.sculpted = {
        primitives: [
          {
            id: "prim_1_a",
            type: "cube",
            operation: "union",
            position: [0, 0.5, 0],
            rotation: [0, 0, 0],
            scale: [1, 1, 1],
            color: "#996633",
          },
        ],
      };
      world.getState().setEditingPreview(prop, { x: 1, y: 0, z: 1 });
      void world.getState().regenerateEditingCSG();
      (window as unknown as { editedProp: unknown }).editedProp = prop;
    });
    await page.waitForFunction(() => window.__maps.world.getState().editingCSGMesh !== null);
    const solidShown = await page.evaluate(() => {
      const world = window.__maps.world;
      type Prop = Parameters<ReturnType<typeof world.getState>["updateEditingPreview"]>[0];
      const prop = (window as unknown as { editedProp: Prop }).editedProp;
      // A change of the record (its name typed): the last solid stays shown in the new preview.
      world.getState().updateEditingPreview({ ...prop, name: "Renamed", updatedAt: prop.updatedAt + 1 });
      const solid = world.getState().editingCSGMesh;
      const group = world.getState().editingPreview!.mesh;
      return {
        kept: solid !== null && solid.visible && solid.parent === group,
        primitivesHidden: group.children.filter((c) => c !== solid && c.name === "prim_1_a").every((c) => !c.visible),
      };
    });
    assert.deepEqual(solidShown, { kept: true, primitivesHidden: true });

    const afterLeaving = await page.evaluate(async () => {
      const maps = window.__maps;
      await maps.restartView();
      const s = maps.world.getState();
      return {
        preview: s.editingPreview === null,
        gizmo: s.editingTransformControls === null,
        solid: s.editingCSGMesh === null,
        strays: maps.straySolids(),
        controls: s.controls?.enabled,
        status: s.mapStatus,
      };
    });
    assert.deepEqual(afterLeaving, {
      preview: true,
      gizmo: true,
      solid: true,
      strays: 0,
      controls: true,
      status: "open",
    });
  });
});

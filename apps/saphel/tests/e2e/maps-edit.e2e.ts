// A prop changed in place on the game master's map, in Chromium: a face
// handle dragged with the pointer is one undo step of the prop, the
// committed prop stands the same on a player and after a reload, and
// clearing while its solid is still computed leaves no solid behind.
// Run: node tests/e2e/run.mjs maps-edit (from apps/saphel).
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./harness/browser";
import { startStandIn, type StandIn } from "./harness/standIn";
import type { StaticServer } from "./harness/staticServer";
import { hostSharing, joinSharing, openMapsPeer, serveMapsPage } from "./maps-support";
import type { Peer } from "./sessions-support";

let service: StandIn;
let site: StaticServer;
let browser: Browser;
const peers: Peer[] = [];

before(async () => {
  [service, site, browser] = await Promise.all([startStandIn(), serveMapsPage(), launchChromium()]);
});
after(async () => {
  for (const peer of peers) await peer.close().catch(() => {});
  await Promise.allSettled([browser?.close(), service?.stop(), site?.close()]);
});

async function peer(): Promise<Peer> {
  const opened = await openMapsPeer(browser, site.url, service.baseUrl);
  peers.push(opened);
  return opened;
}

async function until(page: Page, check: () => boolean, what: string, ms = 15_000): Promise<void> {
  await page.waitForFunction(check, undefined, { timeout: ms }).catch(() => {
    throw new Error(`timed out waiting for ${what}`);
  });
}

const summary = (page: Page) => page.evaluate(() => window.__maps.summary());

describe("in-world prop editing", () => {
  it("a face-handle drag is one undo step; the committed prop matches on a player and after a reload", async () => {
    const gm = await peer();
    const player = await peer();
    await gm.page.evaluate(() => window.__maps.sculptedMap("Workshop", 0));
    const code = await hostSharing(gm, "gm-2", "fabula-2");
    await joinSharing(player, "p-2", "Bea", code);
    await until(player.page, () => window.__maps.summary().name === "Workshop", "the player's map");

    // A cube prop, edited in place where it will stand.
    const primitiveId = await gm.page.evaluate(async () => {
      const { fabrica, world, fabricaRecord } = window.__maps;
      const record = fabricaRecord.createFabricaRecord("sculpted-object");
      record.name = "Block";
      await fabrica.getState().loadFabrica(record);
      const id = fabrica.getState().addPrimitive({
        type: "cube",
        operation: "union",
        position: [0, 0.5, 0],
        rotation: [0, 0, 0],
        scale: [1, 1, 1],
        color: "#aa5533",
      })!;
      world.getState().setEditingPreview(fabrica.getState().current!, { x: 3, y: 0, z: -2 });
      world.getState().scaleEditingPreview(2);
      world.getState().selectEditingPrimitive(id);
      world.getState().setEditingTool("scale");
      return id;
    });
    const steps = () => gm.page.evaluate(() => window.__maps.fabrica.getState().historyIndex);
    const before = await steps();
    const handle = await gm.page.evaluate(() => {
      const handles = window.__maps.world.getState().editingFaceHandles!;
      handles.updateHandlePositions();
      return window.__maps.screenPoint(handles.handles.get("+x")!);
    });
    await gm.page.mouse.move(handle.x, handle.y);
    await gm.page.mouse.down();
    for (let i = 1; i <= 8; i++) await gm.page.mouse.move(handle.x + i * 4, handle.y);
    await gm.page.mouse.up();
    assert.equal((await steps()) - before, 1, "the drag is one step of the prop's history");
    const scaled = await gm.page.evaluate(
      (id) => window.__maps.fabrica.getState().current!.sculpted!.primitives.find((p) => p.id === id)!.scale,
      primitiveId,
    );
    assert.ok(scaled[0] > 1.05, `the cube grew along x: ${scaled}`);
    assert.deepEqual([scaled[1], scaled[2]], [1, 1]);
    await gm.page.evaluate(() => window.__maps.fabrica.getState().undo());
    assert.equal(await steps(), before, "one undo takes the whole drag back");
    await gm.page.evaluate(() => window.__maps.fabrica.getState().redo());

    // The solid of the last edit, then commit.
    await until(gm.page, () => window.__maps.world.getState().editingCSGMesh !== null, "the preview's solid");
    const placedId = await gm.page.evaluate(() => window.__maps.world.getState().commitEditingPreview());
    assert.ok(placedId);
    const committed = (await summary(gm.page)).fabricae.find((f) => f.id === placedId)!;
    assert.equal(committed.scale, 2);
    await until(
      player.page,
      () => window.__maps.summary().fabricae.some((f) => f.name === "Block"),
      "the committed prop on the player",
    );
    const onPlayer = (await summary(player.page)).fabricae.find((f) => f.id === placedId);
    assert.deepEqual(onPlayer, committed);
    const record = await gm.page.evaluate(
      (id) => JSON.parse(window.__maps.world.getState().fabricae.get(id!)!.fabricaData!),
      placedId,
    );
    assert.deepEqual(record.sculpted.primitives[0].scale, scaled);

    // A reload of the saved map shows it where it was committed.
    const reloaded = await gm.page.evaluate(async () => {
      const world = window.__maps.world.getState();
      await world.flushPendingSave();
      await world.saveCurrentMap();
      await world.loadMapById(world.currentMap!.id);
      return window.__maps.summary().fabricae.find((f) => f.name === "Block")!;
    });
    assert.deepEqual({ ...reloaded, id: placedId }, committed);
    assert.equal(await gm.page.evaluate(() => window.__maps.straySolids()), 0);
    assert.deepEqual(gm.pageErrors, []);
    assert.deepEqual(player.pageErrors, []);
  });

  it("clearing while the preview's solid is still computed leaves no solid behind", async () => {
    const gm = await peer();
    await gm.page.evaluate(() => window.__maps.sculptedMap("Bench", 0));
    const left = await gm.page.evaluate(async () => {
      const { fabrica, world, fabricaRecord } = window.__maps;
      const record = fabricaRecord.createFabricaRecord("sculpted-object");
      await fabrica.getState().loadFabrica(record);
      for (let i = 0; i < 4; i++)
        fabrica.getState().addPrimitive({
          type: "sphere",
          operation: i === 0 ? "union" : "subtract",
          position: [i * 0.3, 0.5, 0],
          rotation: [0, 0, 0],
          scale: [1, 1, 1],
          color: "#3355aa",
        });
      world.getState().setEditingPreview(fabrica.getState().current!, { x: 0, y: 0, z: 0 });
      const computing = world.getState().regenerateEditingCSG();
      const pending = world.getState().editingCSGPending;
      world.getState().clearEditingPreview();
      await computing;
      // The frames after it: a solid put in the scene late would show by then.
      for (let i = 0; i < 3; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
      return { pending, after: world.getState().editingCSGPending, stray: window.__maps.straySolids() };
    });
    assert.deepEqual(left, { pending: true, after: false, stray: 0 });
    assert.deepEqual(gm.pageErrors, []);
  });

  it("a shape drawn on the plane over a token's base is added where it was drawn", async () => {
    const gm = await peer();
    await gm.page.evaluate(() => window.__maps.sculptedMap("Sketches", 0));
    const found = await gm.page.evaluate(async () => {
      const { fabrica, world, fabricaRecord } = window.__maps;
      const token = fabricaRecord.createFabricaRecord("sculpted-meeple");
      token.meeple = { baseShape: "circle", baseColor: "#444444", baseHeight: 0.1 };
      await fabrica.getState().loadFabrica(token);
      world.getState().setEditingPreview(fabrica.getState().current!, { x: 3, y: 0, z: -2 });
      world.getState().setEditingTool("sketch");
      const state = world.getState();
      const planeShown = state.editingTeddyPlane?.parent === state.scene;
      const tool = state.editingTool;
      // What the plane hands over when an outline is closed: drawn at (3.2, 0.6, -2).
      const { Euler, Quaternion, Vector3, BufferGeometry } = window.__maps.three;
      state._addSketchedPrimitive({
        geometry: new BufferGeometry(),
        pathData: "M -0.2 -0.2 L 0.2 -0.2 L 0.2 0.2 L -0.2 0.2 Z",
        worldPosition: new Vector3(3.2, 0.6, -2),
        worldRotation: new Euler(),
        worldQuaternion: new Quaternion(),
      });
      const primitive = fabrica.getState().current!.sculpted!.primitives[0];
      const mesh = world.getState().editingPreview!.mesh.getObjectByName(primitive.id)!;
      const at = mesh.getWorldPosition(new Vector3());
      world.getState().cancelTeddyDrawing();
      return {
        tool,
        planeShown,
        type: primitive.type,
        at: [at.x, at.y, at.z].map((v) => Math.round(v * 1000) / 1000),
        toolAfter: world.getState().editingTool,
        planeAfter: world.getState().editingTeddyPlane,
      };
    });
    assert.deepEqual(found, {
      tool: "sketch",
      planeShown: true,
      type: "teddy",
      at: [3.2, 0.6, -2],
      toolAfter: "move",
      planeAfter: null,
    });
    assert.deepEqual(gm.pageErrors, []);
  });
});

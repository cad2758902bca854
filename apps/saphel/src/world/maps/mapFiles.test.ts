// Maps against a real folder: what is shown is what the file holds after a
// save and a reload, a pending save is written when the view goes, quick
// loads do not mix, entries this page cannot show survive, and a file's name
// must match the map it holds.
import { promises as fsp } from "node:fs";
import * as os from "node:os";
import * as nodePath from "node:path";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFabricaRecord, type FabricaRecord } from "../../props/fabricaRecord";
import { samplePrimitive } from "../../props/testing/samplePrimitive";
import { installHost } from "../../host/testing/fakeHost";
import { createNodeFsHost } from "../../host/testing/nodeFsHost";
import { addSquare, sceneOnlyStore, shapeTile, tileAt, type WorldStore } from "../testing/worldFixture";
import { buildMapDocument } from "./mapContents";
import { rememberMapId } from "./lastMap";
import { FILE_BOUNDS } from "../../workspace/fileBounds";
import { OUTSIDE_REASON } from "../../workspace/fileRefusals";
import { mapFilePath } from "./mapFiles";

let home: string;
let restoreHost: () => void;

beforeEach(async () => {
  home = await fsp.mkdtemp(nodePath.join(os.tmpdir(), "maps-"));
  restoreHost = installHost(createNodeFsHost({ home }));
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(async () => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  restoreHost();
  await fsp.rm(home, { recursive: true, force: true });
});

async function openCampaign(): Promise<WorldStore> {
  const store = sceneOnlyStore();
  store.setState({ initialized: true });
  await store.getState().setFabulaPath(nodePath.join(home, "campaign"));
  return store;
}

function token(name: string): FabricaRecord {
  const record = createFabricaRecord("sculpted-object");
  record.name = name;
  record.sculpted = { primitives: [samplePrimitive("cube")] };
  return record;
}

async function fileOf(store: WorldStore): Promise<Record<string, unknown>> {
  const { fabulaPath, currentMap } = store.getState();
  return JSON.parse(await fsp.readFile(mapFilePath(fabulaPath!, currentMap!.id), "utf8"));
}

/** The parts of a document that must survive a save and a load (ids of props are new on load). */
function comparable(store: WorldStore) {
  const document = buildMapDocument(store.getState())!;
  return {
    tiles: document.tiles,
    fabricae: (document.fabricae as { id: string }[]).map(({ id: _id, ...rest }) => rest),
  };
}

describe("map files in a campaign folder", () => {
  it("sculpts, paints, pours and places; saves; reloads into equal grids and props", async () => {
    const store = await openCampaign();
    await store.getState().newMap("Vale");
    addSquare(store, -1, 0);
    const s = store.getState();
    s.modifyTerrain(3, 4, 2);
    // A basin in tile (-1, -1), then water poured into it.
    shapeTile(tileAt(store, -1, -1), (x, z) => Math.hypot(x + 10, z + 10) / 3);
    s.paintTerrain(0, 0, "#aa3311");
    s.setLiquidMode("fill");
    for (let i = 0; i < 6; i++) s.applyLiquid(-10, -10);
    const a = s.placeFabrica(token("Tower"), { x: 2, y: 0.5, z: -3 }, true);
    s.updateFabricaTransform(a, undefined, { x: 0, y: 1.25, z: 0 }, 2.5);
    s.updateFabricaProperties(a, { opacity: 0.4, gravityEnabled: true });
    s.placeFabrica(token("Hut"), { x: -5, y: 0, z: 5 }, true);
    expect([...tileAt(store, -1, -1).waterLevels].some((v) => v !== -Infinity)).toBe(true);
    await store.getState().saveCurrentMap();
    const before = comparable(store);
    const id = store.getState().currentMap!.id;

    const other = await openCampaign();
    await other.getState().loadMapById(id);
    expect(other.getState().currentMap?.name).toBe("Vale");
    expect(comparable(other)).toEqual(before);
    const placed = [...other.getState().fabricae.values()].find((e) => e.name === "Tower")!;
    expect(placed.mesh.scale.x).toBeCloseTo(2.5);
    expect(placed.mesh.rotation.y).toBeCloseTo(1.25);
    // Loading alone writes nothing.
    expect(other.getState().mapDirty).toBe(false);
  });

  it("an edit followed by leaving the view 100 ms later is in the file, every tile of it", async () => {
    // The store's save delay runs on the test's clock; files are written for real.
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    let expected: unknown;
    let store: Awaited<ReturnType<typeof openCampaign>>;
    try {
      store = await openCampaign();
      await store.getState().newMap("Quick");
      addSquare(store, -1, 1);
      store.getState().modifyTerrain(15, 15, 3);
      expected = buildMapDocument(store.getState())!.tiles;
      vi.advanceTimersByTime(100);
      expect(store.getState().mapDirty).toBe(true);
      store.getState().dispose();
    } finally {
      vi.useRealTimers();
    }
    // The write was started by dispose.
    await vi.waitFor(async () => expect(((await fileOf(store)).tiles as unknown[]).length).toBe(9));
    expect((await fileOf(store)).tiles).toEqual(expected);
    // Nothing is written after the view went, even when asked.
    const written = await fsp.stat(mapFilePath(store.getState().fabulaPath!, store.getState().currentMap!.id));
    store.getState()._autoSave();
    await store.getState().saveCurrentMap();
    expect((await fileOf(store)).tiles).toEqual(expected);
    expect(store.getState().mapStatus).toBe("closed");
    expect(written.size).toBeGreaterThan(0);
  });

  it("keeps the open map and its failure on screen when its pending edits cannot be written before another opens", async () => {
    const store = await openCampaign();
    await store.getState().newMap("Other");
    const other = store.getState().currentMap!.id;
    await store.getState().newMap("Kept");
    const kept = store.getState().currentMap!;
    // The map's file can no longer be written: a folder stands in its place.
    const file = mapFilePath(store.getState().fabulaPath!, kept.id);
    await fsp.rm(file);
    await fsp.mkdir(file);
    store.getState().modifyTerrain(5, 5, 3);
    const edited = buildMapDocument(store.getState())!.tiles;

    for (const open of [() => store.getState().loadMapById(other), () => store.getState().newMap("Third")]) {
      await expect(open()).rejects.toThrow();
      const state = store.getState();
      expect(state.currentMap?.id).toBe(kept.id);
      expect(state.mapError).toMatch(/^Could not save the map "Kept": /);
      expect(buildMapDocument(state)!.tiles).toEqual(edited);
      // The edits are pending again for the next try.
      store.getState()._autoSave();
    }
    expect(
      store
        .getState()
        .mapList.map((entry) => entry.name)
        .sort(),
    ).toEqual(["Kept", "Other"]);

    // Another campaign opens all the same, with its remembered map, and still says the edits were not saved.
    const elsewhere = nodePath.join(home, "elsewhere");
    const stored = new Map<string, string>();
    vi.stubGlobal("localStorage", {
      getItem: (key: string) => stored.get(key) ?? null,
      setItem: (key: string, value: string) => void stored.set(key, value),
    });
    rememberMapId(other);
    await fsp.mkdir(nodePath.dirname(mapFilePath(elsewhere, other)), { recursive: true });
    await fsp.copyFile(mapFilePath(store.getState().fabulaPath!, other), mapFilePath(elsewhere, other));
    store.getState()._autoSave();
    await store.getState().setFabulaPath(elsewhere);
    expect(store.getState().currentMap?.id).toBe(other);
    expect(store.getState().fabulaPath).toBe(elsewhere);
    expect(store.getState().mapError).toMatch(/^Could not save the map "Kept": /);
  });

  it("two quick loads leave only the second map on screen", async () => {
    const store = await openCampaign();
    await store.getState().newMap("First");
    addSquare(store, 0, 2);
    store.getState().placeFabrica(token("One"), { x: 1, y: 0, z: 1 }, true);
    await store.getState().saveCurrentMap();
    const first = store.getState().currentMap!.id;
    await store.getState().newMap("Second");
    store.getState().placeFabrica(token("Two"), { x: 0, y: 0, z: 0 }, true);
    await store.getState().flushPendingSave();
    const second = store.getState().currentMap!.id;

    const loads = [store.getState().loadMapById(first), store.getState().loadMapById(second)];
    await Promise.all(loads);
    const state = store.getState();
    expect(state.currentMap?.id).toBe(second);
    expect([...state.tiles.keys()]).toEqual(["0,0"]);
    expect([...state.fabricae.values()].map((e) => e.name)).toEqual(["Two"]);
  });

  it("keeps a prop entry it cannot read through a load and the auto-save after it", async () => {
    const store = await openCampaign();
    await store.getState().newMap("Kept");
    store.getState().placeFabrica(token("Good"), { x: 0, y: 0, z: 0 }, true);
    await store.getState().flushPendingSave();
    const document = await fileOf(store);
    const broken = {
      id: "b",
      fabricaId: "x",
      name: "Broken",
      position: { x: 0, y: 0, z: 0 },
      rotation: { x: 0, y: 0, z: 0 },
      scale: 1,
      embedded: true,
      fabricaData: "{not json",
    };
    const alien = { id: "o", type: "spline", points: [1, 2, 3] };
    document.fabricae = [...(document.fabricae as unknown[]), broken];
    document.objects = [alien];
    const path = mapFilePath(store.getState().fabulaPath!, store.getState().currentMap!.id);
    await fsp.writeFile(path, JSON.stringify(document, null, 2));

    const other = await openCampaign();
    await other.getState().loadMapById(store.getState().currentMap!.id);
    expect([...other.getState().fabricae.values()].map((e) => e.name)).toEqual(["Good"]);
    // An edit: the auto-save writes the map with the entries it could not show.
    vi.useFakeTimers();
    other.getState().placeFabrica(token("New"), { x: 3, y: 0, z: 3 }, true);
    await vi.advanceTimersByTimeAsync(600);
    vi.useRealTimers();
    await vi.waitFor(async () => expect((await fileOf(other)).fabricae).toHaveLength(3));
    const saved = await fileOf(other);
    expect(saved.fabricae).toContainEqual(broken);
    expect(saved.objects).toEqual([alien]);
  });

  it("lists maps by their metadata; refuses names that are not ids and files holding another map", async () => {
    const store = await openCampaign();
    await store.getState().newMap("Alpha");
    await store.getState().newMap("Beta");
    await expect(store.getState().newMap("alpha")).rejects.toThrow('A map named "alpha" already exists');
    const folder = nodePath.join(store.getState().fabulaPath!, "maps");
    const alpha = store.getState().mapList.find((e) => e.name === "Alpha")!;
    // A copy under another id's name, a file that is not a map id, and a note.
    const copyId = "0f0f0f0f-0000-4000-8000-000000000000";
    await fsp.copyFile(nodePath.join(folder, `${alpha.id}.mundus`), nodePath.join(folder, `${copyId}.mundus`));
    await fsp.copyFile(nodePath.join(folder, `${alpha.id}.mundus`), nodePath.join(folder, "../x.mundus"));
    await fsp.writeFile(nodePath.join(folder, "notes.txt"), "hello");
    await store.getState().refreshMapList();
    expect(
      store
        .getState()
        .mapList.map((e) => e.name)
        .sort(),
    ).toEqual(["Alpha", "Beta"]);
    expect(store.getState().skippedMaps).toEqual([
      { file: `maps/${copyId}.mundus`, reason: `the file holds map ${alpha.id}, not ${copyId}` },
    ]);
    const before = store.getState().currentMap!.id;
    await store.getState().loadMapById(copyId);
    expect(store.getState().currentMap!.id).toBe(before);
    expect(store.getState().mapError).toBe(`Could not open the map maps/${copyId}.mundus: it holds map ${alpha.id}`);
    await expect(store.getState().loadMapById("../x")).resolves.toBeUndefined();
    expect(store.getState().currentMap!.id).toBe(before);
  });

  it("names, inside the workspace, each map file it cannot list or open: too large, cut short, leading out", async () => {
    const store = sceneOnlyStore();
    store.setState({ initialized: true });
    const root = nodePath.join(home, "ws");
    const campaign = nodePath.join(root, "fabulae", "tale");
    await store.getState().setFabulaPath(campaign);
    await store.getState().newMap("Alpha");
    const alpha = store.getState().currentMap!;
    const folder = nodePath.join(campaign, "maps");
    const text = await fsp.readFile(nodePath.join(folder, `${alpha.id}.mundus`), "utf8");
    // Cut short after its metadata: listed by its head, refused when opened.
    const cutId = "0c0c0c0c-0000-4000-8000-000000000000";
    await fsp.writeFile(
      nodePath.join(folder, `${cutId}.mundus`),
      text.replace(alpha.id, cutId).slice(0, text.length / 2),
    );
    // Larger than a map file may be (a sparse file: nothing of it is written or read).
    const hugeId = "0d0d0d0d-0000-4000-8000-000000000000";
    await fsp.writeFile(nodePath.join(folder, `${hugeId}.mundus`), "");
    await fsp.truncate(nodePath.join(folder, `${hugeId}.mundus`), FILE_BOUNDS.map.maxBytes + 1);
    // A link to a map kept elsewhere in the home folder.
    const awayId = "0e0e0e0e-0000-4000-8000-000000000000";
    await fsp.mkdir(nodePath.join(home, "elsewhere"));
    await fsp.writeFile(nodePath.join(home, "elsewhere", "m.mundus"), text.replace(alpha.id, awayId));
    await fsp.symlink(nodePath.join(home, "elsewhere", "m.mundus"), nodePath.join(folder, `${awayId}.mundus`));

    await store.getState().refreshMapList();
    expect(store.getState().mapList.map((e) => e.name)).toEqual(expect.arrayContaining(["Alpha"]));
    expect(store.getState().mapList).toHaveLength(2); // Alpha and the one cut short
    expect(store.getState().skippedMaps.sort((a, b) => a.file.localeCompare(b.file))).toEqual([
      {
        file: `fabulae/tale/maps/${hugeId}.mundus`,
        reason: "it holds 128.0 MiB, more than the 128.0 MiB a map file may hold, so it was not read",
      },
      { file: `fabulae/tale/maps/${awayId}.mundus`, reason: OUTSIDE_REASON },
    ]);
    await store.getState().loadMapById(cutId);
    expect(store.getState().currentMap!.id).toBe(alpha.id);
    expect(store.getState().mapError).toMatch(
      new RegExp(`^Could not open the map fabulae/tale/maps/${cutId}\\.mundus: it is not valid JSON`),
    );
  });

  it("deleting the open map removes its file and props and leaves tile (0, 0)", async () => {
    const store = await openCampaign();
    await store.getState().newMap("Gone");
    store.getState().placeFabrica(token("P"), { x: 0, y: 0, z: 0 }, true);
    const path = mapFilePath(store.getState().fabulaPath!, store.getState().currentMap!.id);
    await store.getState().deleteCurrentMap();
    await expect(fsp.stat(path)).rejects.toThrow();
    const state = store.getState();
    expect(state.currentMap).toBeNull();
    expect(state.fabricae.size).toBe(0);
    expect([...state.tiles.keys()]).toEqual(["0,0"]);
    expect(state.mapList).toEqual([]);
    // No save waits that could bring the file back.
    expect(state.mapDirty).toBe(false);
    await expect(fsp.stat(path)).rejects.toThrow();
  });
});

// @vitest-environment jsdom
// A prop edited in place follows the prop editor's record with the least
// work: fields the preview does not show rebuild nothing, moved parts are
// only moved, anything else builds the preview anew.
import { BoxGeometry, type Material, type Mesh } from "three";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFabricaRecord, type FabricaRecord, type FabricaType } from "../../props/fabricaRecord";
import { MEEPLE_BASE, SELECTION_RING } from "../../props/preview/contentBox";
import { useFabricaStore } from "../../props/store/useFabricaStore";
import { samplePrimitive } from "../../props/testing/samplePrimitive";
import { sceneOnlyStore, type WorldStore } from "../testing/worldFixture";
import type { RedrawDemand } from "../view/redrawDemand";
import { CSG_DEBOUNCE_MS, CSG_TYPING_PAUSE_MS } from "./editingSlice";

const solids: string[][] = [];
vi.mock("../../props/meshBuilding", async (original) => ({
  ...(await original<typeof import("../../props/meshBuilding")>()),
  generateCSGGeometry: (primitives: { id: string }[]) => {
    solids.push(primitives.map((p) => p.id));
    return Promise.resolve(new BoxGeometry());
  },
}));

// The view's record of frames and keys, as each store made here holds it.
const demands = vi.hoisted((): RedrawDemand[] => []);
vi.mock("../view/redrawDemand", async (original) => {
  const real = await original<typeof import("../view/redrawDemand")>();
  return {
    ...real,
    createRedrawDemand: () => {
      const demand = real.createRedrawDemand();
      demands.push(demand);
      return demand;
    },
  };
});

const fabrica = () => useFabricaStore.getState();

beforeEach(() => {
  solids.length = 0;
  vi.useFakeTimers();
  vi.spyOn(console, "log").mockImplementation(() => {});
  useFabricaStore.setState(useFabricaStore.getInitialState(), true);
});
afterEach(async () => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A world editing the prop editor's prop of two parts in place at (1, 0, 2), its solid shown. */
async function editing(type: FabricaType): Promise<WorldStore> {
  const record = createFabricaRecord(type);
  record.sculpted = {
    primitives: [samplePrimitive("cube", "union", { position: [0, 0.5, 0] }), samplePrimitive("sphere", "subtract")],
  };
  await fabrica().loadFabrica(record);
  const store = sceneOnlyStore();
  store.setState({
    renderer: { domElement: document.createElement("canvas") } as never,
    controls: { enabled: true, mouseButtons: {} } as never,
  });
  store.getState().setEditingPreview(fabrica().current!, { x: 1, y: 0, z: 2 });
  await vi.runAllTimersAsync();
  expect(store.getState().editingCSGMesh).not.toBeNull();
  solids.length = 0;
  return store;
}

const follow = (store: WorldStore) => store.getState().followEditingRecord(fabrica().current!);
const group = (store: WorldStore) => store.getState().editingPreview!.mesh;
const part = (store: WorldStore, index: number) =>
  group(store).getObjectByName(fabrica().current!.sculpted!.primitives[index].id) as Mesh;

describe("a prop edited in place", () => {
  it.each<[string, "kept" | "moved" | "rebuilt", (id: string) => void]>([
    ["typing its name", "kept", () => fabrica().setName("Old well")],
    ["typing its description", "kept", () => fabrica().setDescription("Mossy stones")],
    ["its physics", "kept", () => fabrica().updateProperties({ castShadow: false })],
    ["typing a part's position", "moved", (id) => fabrica().updatePrimitive(id, { position: [2, 0.5, -1] })],
    ["typing a part's scale", "moved", (id) => fabrica().updatePrimitive(id, { scale: [3, 1, 1] })],
    ["a part's colour", "rebuilt", (id) => fabrica().updatePrimitive(id, { color: "#ff0000" })],
    ["a part's operation", "rebuilt", (id) => fabrica().updatePrimitive(id, { operation: "intersect" })],
    [
      "a new part",
      "rebuilt",
      () => void fabrica().addPrimitive({ ...samplePrimitive("cone"), id: undefined } as never),
    ],
  ])("after %s: the preview is %s", async (_, expected, edit) => {
    const store = await editing("sculpted-object");
    const before = group(store);
    const meshes = [...before.children];
    const ring = before.getObjectByName(SELECTION_RING) as Mesh;
    const ringMaterial = ring.material as Material;
    const ringDisposed = vi.fn();
    ringMaterial.addEventListener("dispose", ringDisposed);
    const id = fabrica().current!.sculpted!.primitives[0].id;
    const placed = part(store, 0).position.toArray();
    edit(id);
    follow(store);
    const now = store.getState().editingPreview!;
    expect(now.fabrica).toBe(fabrica().current);
    expect(now.mesh.userData.fabrica).toBe(fabrica().current);
    if (expected === "rebuilt") {
      expect(now.mesh).not.toBe(before);
      expect(before.parent).toBeNull();
    } else {
      expect(now.mesh).toBe(before);
      expect(before.children.filter((child) => child.name !== SELECTION_RING)).toEqual(
        meshes.filter((child) => child.name !== SELECTION_RING),
      );
      // A part's own mesh is hidden under the solid: it stays until typing pauses, when the solid is made again.
      expect(part(store, 0).position.toArray()).toEqual(placed);
    }
    await vi.runAllTimersAsync();
    // A name asks for no new solid; a moved part does.
    expect(solids.length).toBe(expected === "kept" ? 0 : 1);
    if (expected !== "rebuilt") {
      // The ring is fitted again but keeps its material: no shader is compiled again.
      expect(before.getObjectByName(SELECTION_RING)).toBe(ring);
      expect(ring.material).toBe(ringMaterial);
      expect(ringDisposed).not.toHaveBeenCalled();
      const [x, y, z] = fabrica().current!.sculpted!.primitives[0].position;
      expect(part(store, 0).position.toArray()).toEqual([x, y, z]);
      expect(part(store, 0).scale.toArray()).toEqual(fabrica().current!.sculpted!.primitives[0].scale);
    }
  });

  it.each<[string, (store: WorldStore) => void]>([
    ["a drag starts", (store) => store.getState().showEditingPrimitives()],
    ["the part's move is written back", (store) => store.getState().syncEditingPrimitiveTransform()],
    ["the part is selected again", (store) => store.getState().selectEditingPrimitive(null, false)],
  ])("puts a part typed into under the solid where it was typed as soon as %s", async (_, step) => {
    const store = await editing("sculpted-object");
    const id = fabrica().current!.sculpted!.primitives[0].id;
    store.getState().selectEditingPrimitive(id, false);
    fabrica().updatePrimitive(id, { position: [3, 0.5, -2] });
    follow(store);
    step(store);
    expect(part(store, 0).position.toArray()).toEqual([3, 0.5, -2]);
    // Nothing wrote the part's old place back over what was typed.
    expect(fabrica().current!.sculpted!.primitives[0].position).toEqual([3, 0.5, -2]);
  });

  it("moves a meeple's parts above its base and fits the base to the new size", async () => {
    const store = await editing("sculpted-meeple");
    const before = group(store);
    const base = before.getObjectByName(MEEPLE_BASE) as Mesh;
    const material = base.material as Material;
    const disposed = vi.fn();
    material.addEventListener("dispose", disposed);
    const { baseHeight } = fabrica().current!.meeple!;
    const id = fabrica().current!.sculpted!.primitives[1].id;
    fabrica().updatePrimitive(id, { position: [4, 0, 0] });
    follow(store);
    await vi.runAllTimersAsync();
    expect(group(store)).toBe(before);
    expect(part(store, 1).position.toArray()).toEqual([4, baseHeight, 0]);
    // The same base with the same material (no shader compiled again), of the new size.
    expect(before.getObjectByName(MEEPLE_BASE)).toBe(base);
    expect(base.material).toBe(material);
    expect(disposed).not.toHaveBeenCalled();
    base.geometry.computeBoundingBox();
    const size = fabrica().current!.size;
    const box = base.geometry.boundingBox!;
    expect(box.max.x - box.min.x).toBeCloseTo(size.length, 5);
    expect(base.layers.isEnabled(1)).toBe(true);
  });

  it("makes the solid once typing into a part's position pauses, not between keys", async () => {
    const store = await editing("sculpted-object");
    const id = fabrica().current!.sculpted!.primitives[0].id;
    // Keys farther apart than a drag's debounce, closer than the typing pause.
    for (let key = 1; key <= 6; key++) {
      fabrica().updatePrimitive(id, { position: [key, 0.5, 0] });
      follow(store);
      await vi.advanceTimersByTimeAsync(CSG_DEBOUNCE_MS + 50);
    }
    expect(solids).toEqual([]);
    await vi.advanceTimersByTimeAsync(CSG_TYPING_PAUSE_MS);
    expect(solids.length).toBe(1);
    // The solid is of the last position typed.
    await vi.runAllTimersAsync();
    expect(solids.length).toBe(1);
    expect(part(store, 0).position.x).toBe(6);
  });

  it("waits for typing to pause from the last key, also keys that changed no value", async () => {
    const store = await editing("sculpted-object");
    const demand = demands.at(-1)!;
    const id = fabrica().current!.sculpted!.primitives[0].id;
    demand.lastKey = performance.now();
    fabrica().updatePrimitive(id, { position: [7, 0.5, 0] });
    follow(store);
    // A digit typed and taken back: keys go on, the value stays.
    for (let key = 0; key < 4; key++) {
      await vi.advanceTimersByTimeAsync(CSG_TYPING_PAUSE_MS / 2);
      demand.lastKey = performance.now();
    }
    expect(solids).toEqual([]);
    await vi.advanceTimersByTimeAsync(CSG_TYPING_PAUSE_MS - 1);
    expect(solids).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(solids.length).toBe(1);
  });

  it("keeps what it was given while nothing is edited in place", () => {
    const store = sceneOnlyStore();
    const record: FabricaRecord = createFabricaRecord("sculpted-object");
    store.getState().followEditingRecord(record);
    expect(store.getState().editingPreview).toBeNull();
  });
});

// Placed props in a world without a renderer: scale by metrica, one group
// per id, late solids released, dragging with the select tool, uniform gizmo
// scaling, and the keys that remove props.
import { BufferGeometry, Object3D } from "three";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFabricaRecord } from "../../props/fabricaRecord";
import { samplePrimitive } from "../../props/testing/samplePrimitive";
import { openTestMap, sceneOnlyStore, type WorldStore } from "../testing/worldFixture";
import { handleWorldKey } from "../view/worldKeys";
import type { WorldSession } from "./mundusState";
import { uniformScale } from "./worldGizmo";

const solids: { resolve: (g: BufferGeometry | null) => void }[] = [];
vi.mock("../placement/solidCache", () => ({
  fabricaSolid: () => new Promise<BufferGeometry | null>((resolve) => solids.push({ resolve })),
}));

beforeEach(() => {
  solids.length = 0;
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

function cube(name = "Cube") {
  const record = createFabricaRecord("sculpted-object");
  record.name = name;
  record.sculpted = { primitives: [samplePrimitive("cube")] };
  return record;
}

function hostingStore(): { store: WorldStore; sent: [string, unknown][] } {
  const sent: [string, unknown][] = [];
  const session: WorldSession = { status: () => "hosting", send: (type, payload) => sent.push([type, payload]) };
  const store = sceneOnlyStore();
  store.setState({ _session: session });
  openTestMap(store);
  return { store, sent };
}

const groups = (store: WorldStore) => store.getState().scene!.children.filter((c) => c.name.startsWith("fabrica_"));

describe("placed props", () => {
  it("scales the group by scale / metrica and keeps the entry's scale", () => {
    const { store } = hostingStore();
    store.setState({ metrica: 5 });
    const id = store.getState().placeFabrica(cube(), { x: 0, y: 0, z: 0 }, true);
    const entry = () => store.getState().fabricae.get(id)!;
    expect(entry().mesh.scale.x).toBeCloseTo(0.2);
    expect(entry().scale).toBe(1);
    store.getState().updateFabricaTransform(id, undefined, undefined, 2);
    expect(entry().mesh.scale.toArray()).toEqual([0.4, 0.4, 0.4]);
  });

  it("placing an id that exists replaces its group; a solid arriving for a replaced or removed prop is released", async () => {
    const { store, sent } = hostingStore();
    const id = store.getState().placeFabrica(cube("A"), { x: 0, y: 0, z: 0 }, true, "same-id");
    store.getState().placeFabrica(cube("B"), { x: 1, y: 0, z: 1 }, true, "same-id");
    expect(groups(store)).toHaveLength(1);
    expect(store.getState().fabricae.get(id)?.name).toBe("B");
    expect(sent.map(([t]) => t)).toEqual(["mundus:fabrica-placed", "mundus:fabrica-placed"]);

    const late = new BufferGeometry();
    const dispose = vi.spyOn(late, "dispose");
    solids[0].resolve(late);
    await vi.waitFor(() => expect(dispose).toHaveBeenCalled());

    store.getState().removeFabrica(id);
    const afterRemoval = new BufferGeometry();
    const disposeAfter = vi.spyOn(afterRemoval, "dispose");
    solids[1].resolve(afterRemoval);
    await vi.waitFor(() => expect(disposeAfter).toHaveBeenCalled());
    expect(groups(store)).toHaveLength(0);
    expect(sent.at(-1)).toEqual(["mundus:fabrica-removed", { id }]);
  });

  it("the select tool drags the selected prop over the terrain and announces the move on release", () => {
    const { store, sent } = hostingStore();
    store.getState().addTile(0, 0);
    const id = store.getState().placeFabrica(cube(), { x: 0, y: 0, z: 0 }, true);
    store.getState().selectFabrica(null);
    store.setState({ activeTool: "select" });
    store.getState().scene!.updateMatrixWorld(true);
    const at = (clientX: number, clientY: number) => ({ button: 0, buttons: 1, clientX, clientY });
    store.getState().handlePointerDown(at(400, 300));
    expect(store.getState().selectedFabricaId).toBe(id);
    store.getState().handlePointerDown(at(400, 300));
    expect(store.getState()._draggingFabricaId).toBe(id);
    store.getState().handlePointerMove(at(480, 300));
    const moved = store.getState().fabricae.get(id)!.position;
    expect(moved.x).toBeGreaterThan(1);
    sent.length = 0;
    store.getState().handlePointerUp(at(480, 300));
    expect(store.getState()._draggingFabricaId).toBeNull();
    expect(sent).toEqual([["mundus:fabrica-moved", { id, position: moved, rotation: { x: 0, y: 0, z: 0 }, scale: 1 }]]);
  });

  it("gizmo scaling leaves the three axes equal", () => {
    const object = new Object3D();
    object.scale.set(1, 1.7, 1);
    uniformScale(object, 1);
    expect(object.scale.toArray()).toEqual([1.7, 1.7, 1.7]);
  });

  it("Delete removes the selected prop; joined, it is refused with the reason", () => {
    const { store } = hostingStore();
    const id = store.getState().placeFabrica(cube(), { x: 0, y: 0, z: 0 }, true);
    store.getState().selectFabrica(id);
    const key = (key: string) =>
      ({
        key,
        ctrlKey: false,
        metaKey: false,
        altKey: false,
        shiftKey: false,
        preventDefault() {},
      }) as unknown as KeyboardEvent;
    store.setState({ _session: { status: () => "joined", send: () => {} } });
    expect(handleWorldKey(store.getState(), key("Delete"))).toBe(true);
    expect(store.getState().fabricae.has(id)).toBe(true);
    expect(store.getState().worldRefusal?.text).toMatch(/^Deleting a prop refused: the map belongs to the GERENS/);
    store.setState({ _session: { status: () => "hosting", send: () => {} } });
    expect(handleWorldKey(store.getState(), key("Delete"))).toBe(true);
    expect(store.getState().fabricae.has(id)).toBe(false);
  });

  it("a sketch of two points makes no object", async () => {
    const { store } = hostingStore();
    store.getState().startSketch({ x: 0, y: 0, z: 0 });
    store.getState().continueSketch({ x: 1, y: 0, z: 0 });
    await store.getState().finishSketch();
    expect(store.getState().objects.size).toBe(0);
    expect(store.getState()).toMatchObject({ sketchPoints: [], isDrawing: false });
  });
});

import { PerspectiveCamera } from "three";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createFabricaRecord, fabricaData } from "../../props/fabricaRecord";
import { openTestMap, sceneOnlyStore } from "../testing/worldFixture";
import { aheadOfCamera } from "./dropPoint";
import { placeDroppedMeeple } from "./meepleDrop";

afterEach(() => vi.restoreAllMocks());

const drop = (personaName: unknown, data: unknown) =>
  JSON.stringify({ personaId: "p:1", personaName, fabricaData: data });

describe("a character's token dropped on the world", () => {
  it("stands where the pointer meets the terrain, under the character's name, embedded", () => {
    const store = sceneOnlyStore();
    openTestMap(store);
    store.getState().addTile(0, 0);
    store.getState().scene!.updateMatrixWorld(true);
    const id = placeDroppedMeeple(
      store.getState(),
      drop("Ilsa", fabricaData(createFabricaRecord("paper-meeple"))),
      500,
      300,
    );
    const entry = store.getState().fabricae.get(id!)!;
    expect(entry).toMatchObject({ name: "Ilsa", embedded: true });
    expect(entry.position.x).toBeGreaterThan(5);
    expect(entry.position.z).toBeCloseTo(0, 0);
  });

  it("lands 5 units ahead of the camera on the ground when the pointer misses the terrain", () => {
    const store = sceneOnlyStore();
    openTestMap(store);
    store.getState().camera!.position.set(0, 10, 10);
    store.getState().camera!.lookAt(0, 0, 0);
    store.getState().camera!.updateMatrixWorld();
    const id = placeDroppedMeeple(store.getState(), drop("", fabricaData(createFabricaRecord("paper-meeple"))), 400, 0);
    const { position, name } = store.getState().fabricae.get(id!)!;
    expect(name).toBe("Untitled Fabrica");
    expect([position.x, position.y, position.z]).toEqual([0, 0, 5]);
  });

  it.each([
    ["text that is not JSON", "{"],
    ["no token", JSON.stringify({ personaName: "x" })],
    [
      "a token with a remote picture",
      drop(
        "x",
        fabricaData({ ...createFabricaRecord("paper-meeple"), paper: { front: "https://example.invalid/p.png" } }),
      ),
    ],
  ])("ignores %s", (_name, text) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const store = sceneOnlyStore();
    expect(placeDroppedMeeple(store.getState(), text, 0, 0)).toBeNull();
    expect(store.getState().fabricae.size).toBe(0);
  });

  it.each([
    ["on a player's map", "joined", true, /^Placing a prop refused: the map belongs to the GERENS/],
    ["without an open map", "hosting", false, /^Placing refused: no map is open/],
  ] as const)("places nothing %s, and says why", (_name, status, mapOpen, reason) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const sent: string[] = [];
    const store = sceneOnlyStore();
    store.setState({ _session: { status: () => status, send: (type) => sent.push(type) } });
    if (mapOpen) openTestMap(store);
    expect(
      placeDroppedMeeple(store.getState(), drop("x", fabricaData(createFabricaRecord("paper-meeple"))), 0, 0),
    ).toBeNull();
    expect(store.getState().fabricae.size).toBe(0);
    expect(sent).toEqual([]);
    expect(store.getState().worldRefusal?.text).toMatch(reason);
  });
});

function cameraAt(x: number, y: number, z: number, look: [number, number, number]) {
  const camera = new PerspectiveCamera(60, 2, 0.1, 1000);
  camera.position.set(x, y, z);
  camera.lookAt(...look);
  camera.updateMatrixWorld();
  return camera;
}

const near = (point: { x: number; y: number; z: number }, x: number, y: number, z: number) => {
  expect(point.x).toBeCloseTo(x, 5);
  expect(point.y).toBeCloseTo(y, 5);
  expect(point.z).toBeCloseTo(z, 5);
};

describe("placing a token", () => {
  it("puts it 5 units ahead of the camera on the ground, whatever the camera's height and tilt", () => {
    near(aheadOfCamera(cameraAt(0, 10, 0, [0, 0, -10])), 0, 0, -5);
    near(aheadOfCamera(cameraAt(3, 40, 4, [6, 0, 8])), 6, 0, 8);
    near(aheadOfCamera(null), 0, 0, 0);
  });
});

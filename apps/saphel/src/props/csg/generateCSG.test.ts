// The combined solid over the worker's own code (served in this thread) and
// the real inflation module (only its loader is wrapped for Node).
import type { BufferGeometry, Mesh, MeshStandardMaterial } from "three";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { isInside, signedVolume } from "../mesh/testing/meshChecks";
import { samplePrimitive } from "../testing/samplePrimitive";
import type { CSGWorker as CSGWorkerClass } from "./CSGWorker";
import { inProcessWorker, type InProcessWorker } from "./testing/inProcessWorker";

// Meshing and mesh booleans take a while on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

vi.mock("../../sketch/teddyModule", (importOriginal) =>
  import("../../sketch/testing/nodeTeddyModule").then((m) => m.withWasmFromDisk(importOriginal)),
);

type Generate = typeof import("./generateCSG");
let csg: Generate;
let bridge: typeof import("../../sketch/teddyBridge");
let worker: CSGWorkerClass;
let workers: InProcessWorker[];

beforeEach(async () => {
  vi.resetModules();
  vi.restoreAllMocks();
  vi.spyOn(console, "log").mockImplementation(() => {});
  csg = await import("./generateCSG");
  bridge = await import("../../sketch/teddyBridge");
  const { CSGWorker } = await import("./CSGWorker");
  workers = [];
  worker = new CSGWorker({ createWorker: () => (workers.push(inProcessWorker()), workers.at(-1)!) });
});

const prim = samplePrimitive;

const BLOB =
  "M" +
  Array.from({ length: 32 }, (_, i) => {
    const a = (2 * Math.PI * i) / 32;
    return `${(0.5 * Math.cos(a)).toFixed(4)} ${(0.5 * Math.sin(a)).toFixed(4)}`;
  }).join(" L") +
  " Z";

function asMesh(geometry: BufferGeometry) {
  const position = geometry.getAttribute("position");
  const index = geometry.getIndex();
  return {
    vertices: position.array,
    indices: index ? index.array : Array.from({ length: position.count }, (_, i) => i),
  };
}

const volume = (geometry: BufferGeometry) => signedVolume(asMesh(geometry));

describe("the combined geometry", () => {
  it("is nothing for an empty list, only independent primitives, or only removals", async () => {
    expect(await csg.generateCSGGeometry([], { worker })).toBeNull();
    expect(await csg.generateCSGGeometry([prim("cube", "none")], { worker })).toBeNull();
    expect(await csg.generateCSGGeometry([prim("cube", "subtract")], { worker })).toBeNull();
    // Only the removal reached the worker, with the default box grown by 0.1.
    expect(workers[0].requests).toHaveLength(1);
    expect(workers[0].requests[0].request.bounds).toEqual({
      min: { x: -0.6, y: -0.1, z: -0.6 },
      max: { x: 0.6, y: 1.1, z: 0.6 },
    });
  });

  it("cuts a sphere out of a cube, at the requested resolution", async () => {
    const list = [
      prim("sphere", "subtract", { position: [0.5, 0.5, 0.5], scale: [1.2, 1.2, 1.2] }),
      prim("cube", "union"),
    ];
    const geometry = (await csg.generateCSGGeometry(list, { worker, resolution: "high" }))!;
    expect(workers[0].requests[0].request.resolution).toBe(64);
    const mesh = asMesh(geometry);
    expect(isInside(mesh, [-0.3, -0.3, -0.3])).toBe(true);
    expect(isInside(mesh, [0.4, 0.4, 0.4])).toBe(false);
    expect(isInside(mesh, [0, 0, 0.8])).toBe(false);
    await csg.generateCSGGeometry(list, { worker });
    expect(workers[0].requests[1].request.resolution).toBe(32);
  });

  it("passes a worker failure on", async () => {
    const failing = new (await import("./CSGWorker")).CSGWorker({
      createWorker: () => {
        const w = inProcessWorker();
        w.postMessage = () => setTimeout(() => w.onerror?.(new Event("error")), 0);
        return w;
      },
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(csg.generateCSGGeometry([prim("cube", "union")], { worker: failing })).rejects.toThrow(
      "CSG worker error",
    );
  });
});

describe("sketched shapes in the combined geometry", () => {
  it("fail while the inflation module is not loaded", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(csg.generateCSGGeometry([prim("teddy", "union", { teddyPath: BLOB })], { worker })).rejects.toThrow(
      "Teddy WASM not loaded",
    );
  });

  it("start from the first sketched shape whatever its operation, and add, cut or intersect the others", async () => {
    await bridge.initTeddy();
    const one = (await csg.generateCSGGeometry([prim("teddy", "subtract", { teddyPath: BLOB })], { worker }))!;
    const single = volume(one);
    expect(single).toBeGreaterThan(0.05);
    const apart = { position: [2, 0, 0] as [number, number, number] };
    const two = await csg.generateCSGGeometry(
      [prim("teddy", "subtract", { teddyPath: BLOB }), prim("teddy", "merge", { teddyPath: BLOB, ...apart })],
      { worker },
    );
    expect(volume(two!)).toBeCloseTo(2 * single, 2);
    const cut = await csg.generateCSGGeometry(
      [
        prim("teddy", "union", { teddyPath: BLOB }),
        prim("teddy", "smoothsubtract", { teddyPath: BLOB, position: [0.5, 0, 0] }),
      ],
      { worker },
    );
    expect(volume(cut!)).toBeLessThan(single * 0.9);
    expect(volume(cut!)).toBeGreaterThan(single * 0.1);
    expect(workers).toHaveLength(0);
  });

  it("act on the worker's solid after the field shapes, in list order", async () => {
    await bridge.initTeddy();
    const cube = prim("cube", "union", { scale: [1.2, 1.2, 1.2] });
    const plain = volume((await csg.generateCSGGeometry([cube], { worker }))!);
    const blob = { teddyPath: BLOB, position: [0, 0, 0.6] as [number, number, number] };
    const cut = (await csg.generateCSGGeometry([prim("teddy", "subtract", blob), cube], { worker }))!;
    expect(volume(cut)).toBeLessThan(plain - 0.02);
    expect(isInside(asMesh(cut), [0, 0, 0.55])).toBe(false);
    expect(isInside(asMesh(cut), [0, 0, -0.4])).toBe(true);
    const added = (await csg.generateCSGGeometry([cube, prim("teddy", "union", { ...blob, position: [0, 0, 1] })], {
      worker,
    }))!;
    expect(volume(added)).toBeGreaterThan(plain + 0.02);
    expect(Object.keys(added.attributes).sort()).toEqual(["normal", "position"]);
  });
});

describe("the combined mesh", () => {
  it("holds the solid in one colour, that of the first adding primitive, beside the independent meshes", async () => {
    const list = [
      prim("sphere", "subtract", { color: "#00ff00", position: [0.5, 0.5, 0.5] }),
      prim("cube", "none", { color: "#ffff00", position: [3, 0, 0] }),
      prim("cube", "union", { color: "#ff0000" }),
      prim("sphere", "union", { color: "#0000ff", position: [0, 0.6, 0] }),
    ];
    const group = (await csg.generateCSGMesh(list, { worker }))!;
    expect(group.name).toBe("csg-result-group");
    expect(group.children.map((c) => c.name)).toEqual([`independent-${list[1].id}`, "csg-combined"]);
    expect(group.children[0].userData).toEqual({ independentPrimitive: true, primitiveId: list[1].id });
    const solid = group.children[1] as Mesh;
    const material = solid.material as MeshStandardMaterial;
    expect([material.color.getHexString(), material.roughness, material.metalness]).toEqual(["ff0000", 0.7, 0.1]);
    expect([solid.castShadow, solid.receiveShadow]).toEqual([true, true]);
  });

  it.each([
    [
      "a smooth union first",
      [prim("cube", "subtract", { color: "#00ff00" }), prim("cube", "smoothunion", { color: "#112233" })],
      "112233",
    ],
    ["no adding primitive", [prim("cube", "intersect", { color: "#00ff00" })], "888888"],
  ])("takes its colour from %s", (_, list, colour) => {
    expect(csg.combinedColor(list)).toBe(`#${colour}`);
  });

  it("gives the independent meshes alone when the solid fails, and nothing for an empty list", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const list = [prim("cube", "none"), prim("teddy", "union", { teddyPath: BLOB })];
    const group = (await csg.generateCSGMesh(list, { worker }))!;
    expect(group.children.map((c) => c.name)).toEqual([`independent-${list[0].id}`]);
    expect(error).toHaveBeenCalledWith(
      "[generateCSGMesh] CSG failed:",
      expect.objectContaining({ message: "Teddy WASM not loaded" }),
    );
    expect(await csg.generateCSGMesh([], { worker })).toBeNull();
    const only = [prim("cube", "none"), prim("sphere", "none")];
    expect((await csg.generateCSGMesh(only, { worker }))!.children.map((c) => c.name)).toEqual(
      only.map((p) => `independent-${p.id}`),
    );
    expect(await csg.generateCSGMesh([prim("cube", "subtract")], { worker })).toBeNull();
  });
});

// Unit shapes, primitive meshes and sketched shapes over the real inflation
// module (only its loader is wrapped, to hand Node the .wasm bytes).
import {
  Box3,
  BoxGeometry,
  BufferGeometry,
  CapsuleGeometry,
  ConeGeometry,
  CylinderGeometry,
  Group,
  Mesh,
  MeshStandardMaterial,
  SphereGeometry,
  TorusGeometry,
  Vector3,
} from "three";
import { mergeVertices } from "three/examples/jsm/utils/BufferGeometryUtils.js";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { consistentlyOriented, openEdges, signedVolume } from "../mesh/testing/meshChecks";
import { parseTeddyPath } from "../teddyPath";
import { samplePrimitive } from "../testing/samplePrimitive";
import { OPERATION_KINDS, PRIMITIVE_KINDS } from "./primitiveKinds";

// Meshing and mesh booleans take a while on a busy machine.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

vi.mock("../../sketch/teddyModule", (importOriginal) =>
  import("../../sketch/testing/nodeTeddyModule").then((m) => m.withWasmFromDisk(importOriginal)),
);

type Shapes = typeof import("./primitiveGeometry") & typeof import("./primitiveMesh");
type Bridge = typeof import("../../sketch/teddyBridge");
let shapes: Shapes;
let bridge: Bridge;

beforeEach(async () => {
  vi.resetModules();
  vi.restoreAllMocks();
  vi.spyOn(console, "log").mockImplementation(() => {});
  bridge = await import("../../sketch/teddyBridge");
  shapes = { ...(await import("./primitiveGeometry")), ...(await import("./primitiveMesh")) };
});

const TRIANGLE_PATH = "M0.0000 0.0000 L1.0000 0.0000 L0.0000 1.0000 Z";
const BLOB_PATH =
  "M" +
  Array.from({ length: 40 }, (_, i) => {
    const a = (2 * Math.PI * i) / 40;
    const r = 0.4 * (1 + 0.2 * Math.sin(3 * a));
    return `${(r * Math.cos(a) + 2).toFixed(4)} ${(r * Math.sin(a) - 1).toFixed(4)}`;
  }).join(" L") +
  " Z";

function box(geometry: BufferGeometry): [number[], number[]] {
  geometry.computeBoundingBox();
  const { min, max } = geometry.boundingBox!;
  const round = (v: Vector3) => v.toArray().map((x) => Math.round(x * 1000) / 1000);
  return [round(min), round(max)];
}

describe("the palette", () => {
  it("names nine shapes and six operations with their icons", () => {
    expect(PRIMITIVE_KINDS.map((k) => `${k.icon} ${k.name}`)).toEqual([
      "[■] Cube",
      "[●] Sphere",
      "[|] Cylinder",
      "[▲] Cone",
      "[○] Capsule",
      "[◎] Torus",
      "[/] Wedge",
      "[△] Pyramid",
      "[~] Teddy Shape",
    ]);
    expect(OPERATION_KINDS.map((k) => `${k.icon} ${k.label}`)).toEqual([
      "+ Union",
      "− Subtract",
      "∩ Intersect",
      "◐ Smooth Union",
      "◑ Smooth Sub",
      "○ None",
    ]);
  });
});

describe("unit shapes", () => {
  it.each([
    ["cube", [-0.5, -0.5, -0.5], [0.5, 0.5, 0.5]],
    ["sphere", [-0.5, -0.5, -0.5], [0.5, 0.5, 0.5]],
    ["cylinder", [-0.5, -0.5, -0.5], [0.5, 0.5, 0.5]],
    ["cone", [-0.5, -0.5, -0.5], [0.5, 0.5, 0.5]],
    ["capsule", [-0.3, -0.5, -0.3], [0.3, 0.5, 0.3]],
    ["torus", [-0.55, -0.55, -0.15], [0.55, 0.55, 0.15]],
    ["wedge", [-0.5, -0.5, -0.5], [0.5, 0.5, 0.5]],
    ["pyramid", [-0.5, 0, -0.5], [0.5, 1, 0.5]],
    ["anything", [-0.5, -0.5, -0.5], [0.5, 0.5, 0.5]],
  ])("%s spans %j to %j", (type, min, max) => {
    expect(box(shapes.createPrimitiveGeometry(type))).toEqual([min, max]);
  });

  it.each([
    ["wedge", 0.5],
    ["pyramid", 1 / 3],
  ])("the %s is a closed solid with outward faces", (type, volume) => {
    const geometry = shapes.createPrimitiveGeometry(type);
    const welded = mergeVertices(geometry.clone().deleteAttribute("normal"));
    const mesh = { vertices: welded.getAttribute("position").array, indices: welded.getIndex()!.array };
    expect(openEdges(mesh)).toEqual([]);
    expect(consistentlyOriented(mesh)).toBe(true);
    expect(signedVolume(mesh)).toBeCloseTo(volume, 6);
  });

  it("gives the wedge five flat faces and the pyramid five shared vertices", () => {
    const wedge = shapes.createPrimitiveGeometry("wedge");
    expect(wedge.getIndex()).toBeNull();
    const normals = new Set<string>();
    const n = wedge.getAttribute("normal");
    for (let i = 0; i < n.count; i++) normals.add([n.getX(i), n.getY(i), n.getZ(i)].map((v) => v.toFixed(3)).join(","));
    expect(normals.size).toBe(5);
    const pyramid = shapes.createPrimitiveGeometry("pyramid");
    expect(pyramid.getAttribute("position").count).toBe(5);
    expect(pyramid.getIndex()!.count).toBe(18);
  });

  it.each([
    ["cube", BoxGeometry],
    ["sphere", SphereGeometry],
    ["cylinder", CylinderGeometry],
    ["cone", ConeGeometry],
    ["capsule", CapsuleGeometry],
    ["torus", TorusGeometry],
    ["wedge", BufferGeometry],
    ["pyramid", BufferGeometry],
  ])("gives each %s mesh a geometry of its own, a %O", (type, kind) => {
    const first = shapes.createPrimitiveGeometry(type);
    const second = shapes.createPrimitiveGeometry(type);
    // Handles tell a sphere by its geometry's class.
    expect(first.constructor).toBe(kind);
    expect(second.constructor).toBe(kind);
    expect(second.type).toBe(new kind().type);
    expect(second.uuid).not.toBe(first.uuid);
    const before = Array.from(second.getAttribute("position").array);
    first.scale(2, 2, 2);
    first.dispose();
    expect(Array.from(second.getAttribute("position").array)).toEqual(before);
    expect(Array.from(shapes.createPrimitiveGeometry(type).getAttribute("position").array)).toEqual(before);
  });
});

describe("reading a sketch path", () => {
  it.each([
    [
      "M0 0 L1 0 L0 1 Z",
      [
        [0, 0],
        [1, 0],
        [0, 1],
      ],
    ],
    [
      "M0,0 H1 V1",
      [
        [0, 0],
        [1, 0],
        [1, 1],
      ],
    ],
    [
      "m0 0 l1 0 l0 1 z",
      [
        [0, 0],
        [1, 0],
        [0, 1],
      ],
    ],
    [
      "M0 0 C1 1 2 2 3 3 L4 4 Q5 5 6 6 A1 1 0 0 1 7 7 L8 8",
      [
        [0, 0],
        [4, 4],
        [8, 8],
      ],
    ],
    [
      TRIANGLE_PATH,
      [
        [0, 0],
        [1, 0],
        [0, 1],
      ],
    ],
    ["", []],
  ])("%j gives %j", (path, points) => {
    expect(parseTeddyPath(path).map((p) => [p.x, p.y])).toEqual(points);
  });

  it("reads a missing number as NaN", () => {
    expect(parseTeddyPath("M1 L2 3").map((p) => [p.x, p.y])).toEqual([
      [1, NaN],
      [2, 3],
    ]);
  });
});

describe("sketched shapes", () => {
  it("fail before the inflation module is loaded, and with too few points", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => shapes.createTeddyGeometryFromPath(TRIANGLE_PATH)).toThrow("Teddy WASM not loaded");
    expect(error).toHaveBeenCalledWith("[createTeddyGeometryFromPath] WASM not loaded! This should not happen.");
    expect(() => shapes.createTeddyGeometryFromPath("M0 0 L1 0")).toThrow("Teddy path has fewer than 3 points");
    expect(error).toHaveBeenCalledWith("[createTeddyGeometryFromPath] Not enough points:", 2);
    expect(shapes.createPrimitiveGeometry("teddy").getAttribute("position")).toBeUndefined();
  });

  it("inflate and centre on the origin once the module is loaded", async () => {
    await bridge.initTeddy();
    expect(() => shapes.createTeddyGeometryFromPath("M0 0 L1 x L0 1 Z")).toThrow("Teddy path has a point that is not");
    const geometry = shapes.createPrimitiveGeometry("teddy", BLOB_PATH);
    geometry.computeBoundingBox();
    const centre = geometry.boundingBox!.getCenter(new Vector3());
    expect(centre.length()).toBeLessThan(1e-6);
    const size = geometry.boundingBox!.getSize(new Vector3());
    expect(size.x).toBeGreaterThan(0.6);
    expect(size.z).toBeGreaterThan(0.05);
  });
});

describe("primitive meshes", () => {
  const primitive = samplePrimitive("cone", "union", {
    id: "prim_1_abc",
    position: [1, 2, 3],
    rotation: [0.1, 0.2, 0.3],
    scale: [2, 1, 0.5],
    color: "#ff0000",
  });

  it("is named by the id, placed by the record in Euler order X, Y, Z, and casts and receives shadows", () => {
    const mesh = shapes.createPrimitiveMesh(primitive);
    expect(mesh.name).toBe("prim_1_abc");
    expect(mesh.position.toArray()).toEqual([1, 2, 3]);
    expect(mesh.rotation.toArray()).toEqual([0.1, 0.2, 0.3, "XYZ"]);
    expect(mesh.scale.toArray()).toEqual([2, 1, 0.5]);
    expect([mesh.castShadow, mesh.receiveShadow]).toEqual([true, true]);
    const material = mesh.material as MeshStandardMaterial;
    expect(material).toBeInstanceOf(MeshStandardMaterial);
    expect([material.color.getHexString(), material.roughness, material.metalness]).toEqual(["ff0000", 0.7, 0.1]);
  });

  it("logs a sketched shape's bounds and scale", async () => {
    await bridge.initTeddy();
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    shapes.createPrimitiveMesh({ ...primitive, type: "teddy", teddyPath: BLOB_PATH });
    expect(log).toHaveBeenCalledWith("[createPrimitiveMesh] Teddy geo bounds:", expect.any(Box3));
    expect(log).toHaveBeenCalledWith("[createPrimitiveMesh] Teddy scale:", [2, 1, 0.5]);
  });

  it("are released with every material by disposeObjectTree", () => {
    const group = new Group();
    const a = shapes.createPrimitiveMesh(primitive);
    const b = new Mesh(shapes.createPrimitiveGeometry("cube"), [
      new MeshStandardMaterial(),
      new MeshStandardMaterial(),
    ]);
    group.add(a, new Group().add(b));
    const released: string[] = [];
    const watch = (name: string, target: { addEventListener(t: "dispose", f: () => void): void }) =>
      target.addEventListener("dispose", () => released.push(name));
    watch("a geometry", a.geometry);
    watch("a material", a.material as MeshStandardMaterial);
    watch("b geometry", b.geometry);
    (b.material as MeshStandardMaterial[]).forEach((m, i) => watch(`b material ${i}`, m));
    shapes.disposeObjectTree(group);
    expect(released.sort()).toEqual(["a geometry", "a material", "b geometry", "b material 0", "b material 1"]);
  });
});

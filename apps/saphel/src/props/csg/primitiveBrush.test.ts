import { Vector3 } from "three";
import { describe, expect, it } from "vitest";
import type { FabricaPrimitive } from "../fabricaRecord";
import { brushDistance } from "../mesh/brushDistance";
import { createPrimitiveMesh } from "../shapes/primitiveMesh";
import { samplePrimitive } from "../testing/samplePrimitive";
import { brushBounds, primitiveToBrush } from "./primitiveBrush";

const primitive = (type: string, extra: Partial<FabricaPrimitive> = {}): FabricaPrimitive =>
  samplePrimitive(type, "union", { id: "prim_1_abc", position: [0, 0.5, 0], color: "#123456", ...extra });

describe("a primitive as a brush", () => {
  it.each([
    ["cube", [2, 3, 4], "box", [2, 3, 4]],
    ["sphere", [1, 3, 2], "sphere", [1.5]],
    ["cylinder", [2, 3, 4], "cylinder", [1, 3]],
    ["cone", [2, 3, 4], "cylinder", [1, 3]],
    ["capsule", [2, 3, 4], "capsule", [0.6, 2.4]],
    ["torus", [2, 3, 4], "torus", [0.8, 0.3]],
    ["wedge", [2, 3, 4], "ramp", [2, 3, 4, Math.PI / 4]],
    ["pyramid", [2, 3, 4], "pyramid", [2, 3, 4]],
    ["blob", [2, 3, 4], "box", [2, 3, 4]],
    ["cube", [-2, 3, -4], "box", [2, 3, 4]],
  ])("%s at scale %j is a %s of size %j", (type, scale, kind, size) => {
    const brush = primitiveToBrush(primitive(type, { scale: scale as [number, number, number] }));
    expect(brush.type).toBe(kind);
    expect(brush.size.map((v) => Math.round(v * 1e9) / 1e9)).toEqual(size.map((v) => Math.round(v * 1e9) / 1e9));
  });

  it("copies the id, place, colour and path, defaults smoothness to 0.3 and reads unknown operations as union", () => {
    const p = primitive("teddy", { operation: "merge", position: [1, 2, 3], teddyPath: "M0 0 L1 0 L0 1 Z" });
    expect(primitiveToBrush(p)).toEqual({
      id: "prim_1_abc",
      type: "box",
      operation: "union",
      position: [1, 2, 3],
      rotation: [0, 0, 0],
      size: [1, 1, 1],
      smoothness: 0.3,
      materialId: 0,
      color: "#123456",
      teddyPath: "M0 0 L1 0 L0 1 Z",
    });
    expect(primitiveToBrush({ ...p, operation: "smoothsubtract", smoothness: 0.1 })).toMatchObject({
      operation: "smoothsubtract",
      smoothness: 0.1,
    });
  });

  // The brush of a shape whose scene mesh it matches has its surface where
  // the scene mesh's vertices are, however the primitive is placed.
  it.each([
    ["cube", [1.2, 0.7, 0.4]],
    ["sphere", [0.9, 0.9, 0.9]],
    ["cylinder", [0.8, 1.3, 0.8]],
    ["torus", [1.5, 1.5, 1.5]],
    ["pyramid", [1.1, 0.6, 0.9]],
  ])("a %s's brush lies on its scene mesh, turned and placed the same way", (type, scale) => {
    for (const rotation of [
      [0, 0, 0],
      [Math.PI / 2, 0, 0],
      [0.3, -1.2, 2.1],
      [-2.5, 0.7, -0.4],
    ]) {
      const p = primitive(type, {
        position: [0.4, -0.3, 1.1],
        rotation: rotation as [number, number, number],
        scale: scale as [number, number, number],
      });
      const mesh = createPrimitiveMesh(p);
      mesh.updateMatrixWorld();
      const distance = brushDistance(primitiveToBrush(p));
      const position = mesh.geometry.getAttribute("position");
      let farthest = 0;
      for (let i = 0; i < position.count; i++) {
        const v = new Vector3().fromBufferAttribute(position, i).applyMatrix4(mesh.matrixWorld);
        farthest = Math.max(farthest, Math.abs(distance(v.x, v.y, v.z)));
      }
      expect(farthest, `rotation ${rotation}`).toBeLessThan(1e-5);
    }
  });
});

describe("the sampled box", () => {
  const brushes = (...ps: FabricaPrimitive[]) => ps.map(primitiveToBrush);
  it.each([
    ["no brushes", [], [-0.6, -0.1, -0.6], [0.6, 1.1, 0.6]],
    [
      "only a subtracted cube",
      brushes(primitive("cube", { operation: "subtract" })),
      [-0.6, -0.1, -0.6],
      [0.6, 1.1, 0.6],
    ],
    ["one cube", brushes(primitive("cube", { position: [1, 1, 1] })), [0.4, 0.4, 0.4], [1.6, 1.6, 1.6]],
    [
      "a cube turned a quarter about z, beside a subtracted sphere",
      brushes(
        primitive("cube", { scale: [2, 1, 1], rotation: [0, 0, Math.PI / 2], position: [0, 0, 0] }),
        primitive("sphere", { operation: "subtract", position: [5, 5, 5] }),
      ),
      [-0.6, -1.1, -0.6],
      [0.6, 1.1, 0.6],
    ],
    [
      "a pyramid on its base",
      brushes(primitive("pyramid", { position: [0, 0, 0] })),
      [-0.6, -0.1, -0.6],
      [0.6, 1.1, 0.6],
    ],
    [
      "a smooth-unioned torus",
      brushes(primitive("torus", { operation: "smoothunion", position: [0, 0, 0] })),
      [-0.65, -0.65, -0.25],
      [0.65, 0.65, 0.25],
    ],
  ])("of %s", (_, list, min, max) => {
    const bounds = brushBounds(list);
    const r = (p: { x: number; y: number; z: number }) => [p.x, p.y, p.z].map((v) => Math.round(v * 1e6) / 1e6);
    expect([r(bounds.min), r(bounds.max)]).toEqual([min, max]);
  });
});

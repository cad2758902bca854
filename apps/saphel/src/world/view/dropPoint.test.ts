import { Mesh, MeshBasicMaterial, PerspectiveCamera, PlaneGeometry } from "three";
import { describe, expect, it } from "vitest";
import { dropPoint, pointAheadOfCamera } from "./dropPoint";

function camera(at: [number, number, number], lookAt: [number, number, number]) {
  const c = new PerspectiveCamera(60, 1, 0.1, 1000);
  c.position.set(...at);
  c.lookAt(...lookAt);
  c.updateMatrixWorld();
  return c;
}

const container = { getBoundingClientRect: () => ({ left: 0, top: 0, width: 200, height: 200 }) } as HTMLElement;

function ground(y: number) {
  const mesh = new Mesh(new PlaneGeometry(40, 40), new MeshBasicMaterial());
  mesh.rotation.x = -Math.PI / 2;
  mesh.position.y = y;
  mesh.updateMatrixWorld();
  return mesh;
}

describe("pointAheadOfCamera", () => {
  it.each([
    [[0, 10, 10], [0, 0, 0], { x: 0, y: 0, z: 5 }],
    [[3, 2, 0], [10, 50, 0], { x: 8, y: 0, z: 0 }],
    [[4, 10, -2], [4, 0, -2], { x: 4, y: 0, z: -2 }],
  ] as const)("a camera at %j looking at %j puts it at %j", (at, look, expected) => {
    const point = pointAheadOfCamera(camera([...at], [...look]));
    expect(point.x).toBeCloseTo(expected.x, 3);
    expect(point.y).toBe(0);
    expect(point.z).toBeCloseTo(expected.z, 3);
  });
});

describe("dropPoint", () => {
  it("takes the terrain under the pointer, or five units ahead on the ground when the pointer is on the sky", () => {
    const view = camera([0, 10, 10], [0, 0, 0]);
    const onGround = dropPoint(100, 100, view, container, [ground(1)]);
    expect(onGround.y).toBeCloseTo(1, 5);
    expect(onGround.x).toBeCloseTo(0, 5);
    // Near the top edge the ray passes over the small ground into the sky.
    const sky = dropPoint(100, 0, camera([0, 2, 30], [0, 2, 0]), container, [ground(0)]);
    expect(sky).toEqual({ x: 0, y: 0, z: expect.closeTo(25, 5) });
  });
});

// @vitest-environment jsdom
import { Mesh, MeshBasicMaterial, PerspectiveCamera, PlaneGeometry, Raycaster } from "three";
import { describe, expect, it } from "vitest";
import type { TerrainTile } from "../../world/terrain/tileGrid";
import { aheadOfCamera, dropPoint } from "./tokenPlacement";

function cameraAt(x: number, y: number, z: number, look: [number, number, number]) {
  const camera = new PerspectiveCamera(60, 2, 0.1, 1000);
  camera.position.set(x, y, z);
  camera.lookAt(...look);
  camera.updateMatrixWorld();
  return camera;
}

function container(width: number, height: number): HTMLElement {
  const element = document.createElement("div");
  element.getBoundingClientRect = () => ({ left: 10, top: 20, width, height }) as DOMRect;
  return element;
}

/** One tile whose mesh is a flat square at height 2 around the origin. */
function flatTiles(): Map<string, TerrainTile> {
  const mesh = new Mesh(new PlaneGeometry(40, 40), new MeshBasicMaterial());
  mesh.rotation.x = -Math.PI / 2;
  mesh.position.y = 2;
  mesh.updateMatrixWorld();
  return new Map([["0,0", { x: 0, z: 0, mesh, skirtMesh: null } as unknown as TerrainTile]]);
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

  it("drops it where the pointer meets the terrain, else ahead of the camera, and at the origin without a view", () => {
    const camera = cameraAt(0, 10, 10, [0, 2, 0]);
    const view = { camera, container: container(400, 200), tiles: flatTiles(), raycaster: new Raycaster() };
    // The centre of the container looks at the origin of the raised ground.
    near(dropPoint({ clientX: 210, clientY: 120 }, view), 0, 2, 0);
    // The top edge looks over the terrain's far side into the sky.
    near(dropPoint({ clientX: 210, clientY: 20 }, view), 0, 0, 5);
    near(dropPoint({ clientX: 210, clientY: 120 }, { ...view, tiles: new Map() }), 0, 0, 5);
    near(dropPoint({ clientX: 210, clientY: 120 }, { ...view, container: null }), 0, 0, 0);
    near(dropPoint({ clientX: 210, clientY: 120 }, { ...view, camera: null }), 0, 0, 0);
  });
});

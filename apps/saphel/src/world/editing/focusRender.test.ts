import {
  BoxGeometry,
  Color,
  Mesh,
  MeshBasicMaterial,
  MeshStandardMaterial,
  PerspectiveCamera,
  PlaneGeometry,
  Scene,
  WebGLRenderTarget,
  type Material,
  type WebGLRenderer,
} from "three";
import { describe, expect, it } from "vitest";
import { FOCUS_LAYER, setEditingLayer } from "./editingLayers";
import { renderFocusMask } from "./focusRender";

/** A renderer that records, for each render, the material each focused mesh wore. */
function recordingRenderer(meshes: Mesh[]) {
  const worn: Material[][] = [];
  const renderer = {
    setRenderTarget: () => {},
    setClearColor: () => {},
    clear: () => {},
    render: () => worn.push(meshes.map((mesh) => mesh.material as Material)),
  };
  return { renderer: renderer as unknown as WebGLRenderer, worn };
}

describe("the focus effect's mask", () => {
  it("draws every frame with one shared white material that is never released, and gives the meshes theirs back", () => {
    const scene = new Scene();
    const own = [new MeshStandardMaterial({ color: 0xdd2222 }), new MeshStandardMaterial({ color: 0x2222dd })];
    const parts = own.map((material) => new Mesh(new BoxGeometry(), material));
    const ground = new Mesh(new PlaneGeometry(200, 200), new MeshStandardMaterial());
    const elsewhere = new Mesh(new BoxGeometry(), new MeshStandardMaterial());
    for (const mesh of [...parts, ground]) setEditingLayer(mesh);
    scene.add(...parts, ground, elsewhere);
    const { renderer, worn } = recordingRenderer([...parts, ground, elsewhere]);
    const camera = new PerspectiveCamera();
    const target = new WebGLRenderTarget(4, 4);

    for (let frame = 0; frame < 100; frame++) renderFocusMask(renderer, scene, camera, target);

    expect(worn).toHaveLength(100);
    const mask = worn[0][0];
    expect(mask).toBeInstanceOf(MeshBasicMaterial);
    expect((mask as MeshBasicMaterial).color.equals(new Color(0xffffff))).toBe(true);
    let released = 0;
    mask.addEventListener("dispose", () => (released += 1));
    renderFocusMask(renderer, scene, camera, target);
    expect(released).toBe(0);
    for (const materials of worn) {
      // The prop's parts wear the mask; the large ground plane and meshes off the focus layer keep their own.
      expect(materials.slice(0, 2)).toEqual([mask, mask]);
      expect(materials[2]).toBe(ground.material);
      expect(materials[3]).toBe(elsewhere.material);
    }
    expect(parts.map((mesh) => mesh.material)).toEqual(own);
    expect(camera.layers.isEnabled(0)).toBe(true);
    expect(parts[0].layers.isEnabled(FOCUS_LAYER)).toBe(true);
  });
});

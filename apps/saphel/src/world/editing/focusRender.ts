// The focus effect: while a prop is edited in place, the frame is drawn
// through the composer, and everything outside a mask of layer 1 (the
// edited prop and its gizmos) is pulled toward light grey.
import {
  Color,
  MeshBasicMaterial,
  type Material,
  type Mesh,
  type PerspectiveCamera,
  type Scene,
  type WebGLRenderer,
  type WebGLRenderTarget,
} from "three";
import type { EffectComposer } from "three/examples/jsm/postprocessing/EffectComposer.js";
import type { ShaderPass } from "three/examples/jsm/postprocessing/ShaderPass.js";
import { SKY_COLOR } from "../terrain/tileConstants";
import { FOCUS_LAYER } from "./editingLayers";

/** Planes larger than this (ground, water) never count as the focused prop. */
const LARGE_PLANE = 100;

function isLargePlane(mesh: Mesh): boolean {
  const parameters = (mesh.geometry as { parameters?: { width?: number; height?: number } }).parameters;
  return (
    mesh.geometry.type === "PlaneGeometry" &&
    ((parameters?.width ?? 0) > LARGE_PLANE || (parameters?.height ?? 0) > LARGE_PLANE)
  );
}

/**
 * The plain white every focused mesh wears in the mask. One for the page:
 * a material made and released each frame would have its shader program
 * compiled again each frame.
 */
const MASK_MATERIAL = new MeshBasicMaterial({ color: 0xffffff });
const CLEAR_COLOUR = new Color(SKY_COLOR);

/** Renders layer 1 in white on black into the mask target. */
export function renderFocusMask(
  renderer: WebGLRenderer,
  scene: Scene,
  camera: PerspectiveCamera,
  target: WebGLRenderTarget,
): void {
  const swapped: [Mesh, Material | Material[]][] = [];
  scene.traverseVisible((node) => {
    const mesh = node as Mesh;
    if (!mesh.isMesh || !mesh.layers.isEnabled(FOCUS_LAYER) || isLargePlane(mesh)) return;
    swapped.push([mesh, mesh.material]);
    mesh.material = MASK_MATERIAL;
  });
  const background = scene.background;
  const layers = camera.layers.mask;
  scene.background = null;
  camera.layers.set(FOCUS_LAYER);
  renderer.setRenderTarget(target);
  renderer.setClearColor(0x000000, 1);
  renderer.clear();
  renderer.render(scene, camera);
  renderer.setRenderTarget(null);
  for (const [mesh, material] of swapped) mesh.material = material;
  scene.background = background;
  camera.layers.mask = layers;
  renderer.setClearColor(CLEAR_COLOUR, 1);
}

export interface FocusPasses {
  composer: EffectComposer;
  desatPass: ShaderPass;
  maskTarget: WebGLRenderTarget;
}

/** Composers whose buffers hold their pictures since the last frame of the focus effect. */
const drawnWith = new WeakSet<EffectComposer>();

/** One frame with the focus effect. */
export function renderFocused(
  renderer: WebGLRenderer,
  scene: Scene,
  camera: PerspectiveCamera,
  passes: FocusPasses,
): void {
  passes.desatPass.uniforms.uEnabled.value = 1;
  drawnWith.add(passes.composer);
  renderFocusMask(renderer, scene, camera, passes.maskTarget);
  passes.composer.render();
}

/**
 * Once editing in place ends, the buffers of the focus effect (two
 * half-float pictures and a mask, each the size of the view, with their
 * depth) are given back; the next edit in place makes them again.
 */
export function releaseFocusBuffers(passes: FocusPasses): void {
  passes.desatPass.uniforms.uEnabled.value = 0;
  if (!drawnWith.delete(passes.composer)) return;
  passes.composer.renderTarget1.dispose();
  passes.composer.renderTarget2.dispose();
  passes.maskTarget.dispose();
}

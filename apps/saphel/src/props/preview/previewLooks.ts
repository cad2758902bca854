// The colours and looks of prop previews: the translucent "ghost" look of a
// prop shown while it is designed, per primitive operation.
import { DoubleSide, MeshStandardMaterial, type Material, type Object3D } from "three";

export const HIGHLIGHT = 0x66aaff;
export const GHOST_OPACITY = 0.6;
export const REMOVAL_GLOW = 0xff4444;
export const INTERSECTION_GLOW = 0xffaa00;
export const PAPER_WHITE = 0xf8f8f0;
export const NEUTRAL_GREY = 0x888888;
export const PLACEHOLDER_VIOLET = 0x666688;

interface Glowing {
  emissive?: { setHex(hex: number): unknown };
  emissiveIntensity?: number;
}

/** Makes the material glow in the colour at the intensity, when it can glow. */
export function setGlow(material: Material, colour: number, intensity: number): void {
  const glowing = material as Material & Glowing;
  if (!glowing.emissive) return;
  glowing.emissive.setHex(colour);
  glowing.emissiveIntensity = intensity;
}

/** The ghost look of a primitive's mesh, by its operation, on every material under it. */
export function applyGhostLook(object: Object3D, operation: string | undefined): void {
  object.traverse((child) => {
    const mesh = child as Object3D & { isMesh?: boolean; material?: Material | Material[] };
    if (!mesh.isMesh || !mesh.material) return;
    for (const material of Array.isArray(mesh.material) ? mesh.material : [mesh.material]) {
      material.transparent = true;
      const wire = material as Material & { wireframe?: boolean };
      if (operation === "subtract") {
        setGlow(material, REMOVAL_GLOW, 0.3);
        wire.wireframe = true;
        material.opacity = 0.4;
      } else if (operation === "intersect") {
        setGlow(material, INTERSECTION_GLOW, 0.3);
        material.opacity = 0.5;
      } else {
        setGlow(material, HIGHLIGHT, 0.3);
        material.opacity = GHOST_OPACITY;
      }
    }
  });
}

export interface LookOptions {
  color: number | string;
  opacity?: number;
  glow?: number;
  wireframe?: boolean;
  bothSides?: boolean;
}

/** A lit material; translucent and glowing in the highlight colour when given an opacity and a glow. */
export function lookMaterial({ color, opacity, glow, wireframe, bothSides }: LookOptions): MeshStandardMaterial {
  const material = new MeshStandardMaterial({ color, wireframe: wireframe ?? false });
  if (bothSides) material.side = DoubleSide;
  if (opacity !== undefined) {
    material.transparent = true;
    material.opacity = opacity;
  }
  if (glow !== undefined) setGlow(material, HIGHLIGHT, glow);
  return material;
}

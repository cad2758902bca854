// The stand of a meeple: a flat solid under the model, standing on y = 0.
import { BoxGeometry, CylinderGeometry, type BufferGeometry } from "three";

/**
 * The base's geometry for its shape, the base height and the prop's length
 * (x) and width (z), centred on the origin; the caller lifts it by half its
 * height. An unknown shape is a disc of radius 0.5.
 */
export function buildMeepleBaseGeometry(
  baseShape: string,
  baseHeight: number,
  length: number,
  width: number,
): BufferGeometry {
  const radius = Math.max(length, width) / 2;
  switch (baseShape) {
    case "circle":
      return new CylinderGeometry(radius, radius, baseHeight, 32);
    case "oval": {
      const geometry = new CylinderGeometry(length / 2, length / 2, baseHeight, 32);
      // A prop of no length has no oval to stretch.
      if (length > 0) geometry.scale(1, 1, width / length);
      return geometry;
    }
    case "square":
      return new BoxGeometry(length, baseHeight, width);
    case "hexagon":
      return new CylinderGeometry(radius, radius, baseHeight, 6);
    default:
      return new CylinderGeometry(0.5, 0.5, baseHeight, 32);
  }
}

// Test helper: one brush meshed by the worker's own code inside a box around
// it, as the worker's reply becomes a geometry (position, normal, index).
// Never imported by the page itself.
import { BufferAttribute, BufferGeometry } from "three";
import { meshBrushes } from "../../mesh/meshBrushes";
import { sampleBrush } from "../../mesh/testing/sampleBrush";

export function meshedBrush(
  type: string,
  size: number[],
  resolution: number,
  position: [number, number, number] = [0, 0, 0],
): BufferGeometry {
  const pad = Math.max(...size) + 0.2;
  const mesh = meshBrushes({
    brushes: [sampleBrush(type, size, { position, rotation: [0.2, 0.3, 0], smoothness: 0 })],
    bounds: {
      min: { x: position[0] - pad, y: position[1] - pad, z: position[2] - pad },
      max: { x: position[0] + pad, y: position[1] + pad, z: position[2] + pad },
    },
    resolution,
  });
  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new BufferAttribute(mesh.vertices, 3));
  geometry.setAttribute("normal", new BufferAttribute(mesh.normals, 3));
  geometry.setIndex(new BufferAttribute(mesh.indices, 1));
  return geometry;
}

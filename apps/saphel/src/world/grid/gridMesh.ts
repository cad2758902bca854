// The measuring grid: one-unit cells over a square centred on the origin.
// Draped over the terrain (overlay, drawn on top) or flat just under it.
import { BufferAttribute, BufferGeometry, Color, LineBasicMaterial, LineSegments } from "three";
import type { LineHeights } from "../terrain/tileGrid";

export type HeightAt = ((x: number, z: number) => number) & {
  /** Heights of a whole line at once, when the lookup offers it (the same values, made faster). */
  line?: LineHeights;
};

export interface GridOptions {
  size: number;
  overlay: boolean;
}

const OVERLAY_LIFT = 0.25;
const FLAT_HEIGHT = -0.01;

/** Segments per line in overlay mode. */
function segmentsPerLine(size: number): number {
  return Math.max(32, 2 * size);
}

function lineColours(): [Color, Color] {
  return [new Color(0x888888), new Color(0x555555)];
}

/** Number of floats of the grid's positions. */
function positionLength({ size, overlay }: GridOptions): number {
  return (size + 1) * 2 * (overlay ? segmentsPerLine(size) : 1) * 2 * 3;
}

/** Positions of the grid's segments (pairs of points), written into `out` when given. */
function gridPositions({ size, overlay }: GridOptions, heightAt: HeightAt, target?: Float32Array): Float32Array {
  const half = size / 2;
  const lines = size + 1;
  if (!overlay) {
    const out = target ?? new Float32Array(positionLength({ size, overlay }));
    let o = 0;
    for (let i = 0; i < lines; i++) {
      const at = -half + i;
      out.set([at, FLAT_HEIGHT, -half, at, FLAT_HEIGHT, half], o);
      o += 6;
      out.set([-half, FLAT_HEIGHT, at, half, FLAT_HEIGHT, at], o);
      o += 6;
    }
    return out;
  }
  const segments = segmentsPerLine(size);
  const step = size / segments;
  const out = target ?? new Float32Array(positionLength({ size, overlay }));
  const along = new Float64Array(segments + 1);
  let o = 0;
  for (let i = 0; i < lines; i++) {
    const at = -half + i;
    // A line along z at x = at, then a line along x at z = at.
    for (const alongZ of [true, false]) {
      if (heightAt.line) {
        heightAt.line(alongZ, at, -half, step, along);
        for (let s = 0; s <= segments; s++) along[s] += OVERLAY_LIFT;
      } else {
        for (let s = 0; s <= segments; s++) {
          const t = -half + s * step;
          along[s] = (alongZ ? heightAt(at, t) : heightAt(t, at)) + OVERLAY_LIFT;
        }
      }
      for (let s = 0; s < segments; s++) {
        const t0 = -half + s * step;
        const t1 = t0 + step;
        if (alongZ) {
          out[o++] = at;
          out[o++] = along[s];
          out[o++] = t0;
          out[o++] = at;
          out[o++] = along[s + 1];
          out[o++] = t1;
        } else {
          out[o++] = t0;
          out[o++] = along[s];
          out[o++] = at;
          out[o++] = t1;
          out[o++] = along[s + 1];
          out[o++] = at;
        }
      }
    }
  }
  return out;
}

function gridColours({ size, overlay }: GridOptions): Float32Array {
  const [major, minor] = lineColours();
  const lines = size + 1;
  const perLine = overlay ? segmentsPerLine(size) * 2 : 2;
  const out = new Float32Array(lines * 2 * perLine * 3);
  let o = 0;
  for (let i = 0; i < lines; i++) {
    const colour = i % 10 === 0 ? major : minor;
    for (let k = 0; k < 2 * perLine; k++) {
      out[o++] = colour.r;
      out[o++] = colour.g;
      out[o++] = colour.b;
    }
  }
  return out;
}

/** The grid's line mesh, named "terrain-grid". */
export function buildGridMesh(options: GridOptions, heightAt: HeightAt): LineSegments {
  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new BufferAttribute(gridPositions(options, heightAt), 3));
  geometry.setAttribute("color", new BufferAttribute(gridColours(options), 3));
  const material = new LineBasicMaterial({
    vertexColors: true,
    transparent: true,
    opacity: 0.7,
    depthWrite: false,
    depthTest: !options.overlay,
  });
  const mesh = new LineSegments(geometry, material);
  mesh.name = "terrain-grid";
  mesh.renderOrder = options.overlay ? 999 : -1;
  mesh.frustumCulled = false;
  return mesh;
}

/** Re-drapes an overlay grid over the current heights, in place when the point count is unchanged. */
export function refreshGridLines(gridMesh: LineSegments, options: GridOptions, heightAt: HeightAt): void {
  if (!options.overlay) return;
  const attribute = gridMesh.geometry.getAttribute("position") as BufferAttribute;
  if (attribute.array.length === positionLength(options)) {
    gridPositions(options, heightAt, attribute.array as Float32Array);
    attribute.needsUpdate = true;
  } else {
    gridMesh.geometry.setAttribute("position", new BufferAttribute(gridPositions(options, heightAt), 3));
    gridMesh.geometry.setAttribute("color", new BufferAttribute(gridColours(options), 3));
  }
}

/** Releases a grid mesh. */
export function disposeGridMesh(mesh: LineSegments): void {
  mesh.removeFromParent();
  mesh.geometry.dispose();
  (mesh.material as LineBasicMaterial).dispose();
}

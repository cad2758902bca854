// Plain 2D helpers of the drawing plane: stroke simplification, path text
// and the segment tests used while a stroke is drawn.

export interface StrokePoint {
  x: number;
  y: number;
}

/** A move must travel farther than this (plane units) to add a point. */
export const MIN_STEP = 0.01;
/** Releasing closer than this to the first point closes the stroke. */
export const CLOSE_DISTANCE = 0.15;
/** Tolerance of the simplification run before inflation. */
export const SIMPLIFY_TOLERANCE = 0.01;

export function distance(a: StrokePoint, b: StrokePoint): number {
  return Math.hypot(a.x - b.x, a.y - b.y);
}

/** Distance from p to the segment a-b (to a when a and b coincide). */
export function pointSegmentDistance(p: StrokePoint, a: StrokePoint, b: StrokePoint): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const len2 = dx * dx + dy * dy;
  if (len2 === 0) return distance(p, a);
  const t = Math.min(1, Math.max(0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2));
  return Math.hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

/** Ramer-Douglas-Peucker; the earliest point wins on equal distances. */
export function simplifyStroke(points: readonly StrokePoint[], tolerance: number): StrokePoint[] {
  if (points.length < 3) return points.slice();
  const first = points[0];
  const last = points[points.length - 1];
  let worst = 0;
  let index = -1;
  for (let i = 1; i < points.length - 1; i++) {
    const d = pointSegmentDistance(points[i], first, last);
    if (index < 0 || d > worst) {
      worst = d;
      index = i;
    }
  }
  if (worst <= tolerance) return [first, last];
  const left = simplifyStroke(points.slice(0, index + 1), tolerance);
  const right = simplifyStroke(points.slice(index), tolerance);
  return left.concat(right.slice(1));
}

function cross(ux: number, uy: number, vx: number, vy: number): number {
  return ux * vy - uy * vx;
}

/** Whether the segments p1-p2 and p3-p4 properly cross (touching or collinear ones do not). */
export function segmentsCross(p1: StrokePoint, p2: StrokePoint, p3: StrokePoint, p4: StrokePoint): boolean {
  const d1 = cross(p4.x - p3.x, p4.y - p3.y, p1.x - p3.x, p1.y - p3.y);
  const d2 = cross(p4.x - p3.x, p4.y - p3.y, p2.x - p3.x, p2.y - p3.y);
  const d3 = cross(p2.x - p1.x, p2.y - p1.y, p3.x - p1.x, p3.y - p1.y);
  const d4 = cross(p2.x - p1.x, p2.y - p1.y, p4.x - p1.x, p4.y - p1.y);
  return d1 !== 0 && d2 !== 0 && d1 > 0 !== d2 > 0 && d3 !== 0 && d4 !== 0 && d3 > 0 !== d4 > 0;
}

/**
 * Whether appending p to the stroke would cross it: the new segment from the
 * last point to p against every segment except the one ending at the last point.
 * Crossings are not counted near the start (where the stroke is closed) or
 * while the stroke has 3 points or fewer.
 */
export function crossesStroke(stroke: readonly StrokePoint[], p: StrokePoint): boolean {
  if (stroke.length <= 3) return false;
  if (distance(p, stroke[0]) < CLOSE_DISTANCE) return false;
  const last = stroke[stroke.length - 1];
  for (let i = 0; i + 2 < stroke.length; i++) {
    if (segmentsCross(last, p, stroke[i], stroke[i + 1])) return true;
  }
  return false;
}

// Four decimals; a value that rounds to zero prints as 0.0000, never -0.0000.
function fixed4(value: number): string {
  const text = value.toFixed(4);
  return text === "-0.0000" ? "0.0000" : text;
}

/** "M x y L x y … Z" with 4 decimals; empty for no points. */
export function strokeToPath(points: readonly StrokePoint[]): string {
  if (points.length === 0) return "";
  const parts = points.map((p, i) => `${i === 0 ? "M" : "L"} ${fixed4(p.x)} ${fixed4(p.y)}`);
  return `${parts.join(" ")} Z`;
}

/** Whether releasing the pointer ends this stroke as a closed outline. */
export function closesOnRelease(stroke: readonly StrokePoint[]): boolean {
  return stroke.length >= 3 && distance(stroke[0], stroke[stroke.length - 1]) < CLOSE_DISTANCE;
}

/** The centroid (mean point) of a non-empty point list. */
export function centroid(points: readonly StrokePoint[]): StrokePoint {
  let x = 0;
  let y = 0;
  for (const p of points) {
    x += p.x;
    y += p.y;
  }
  return { x: x / points.length, y: y / points.length };
}

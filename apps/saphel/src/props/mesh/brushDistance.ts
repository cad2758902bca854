// Signed distance of one brush: negative inside, positive outside. A brush
// is compiled once per request into a function of the sample point, which
// first takes the point into the brush's own space (y up).
import type { CsgBrush } from "./csgMessages";

export type DistanceFn = (x: number, y: number, z: number) => number;

const len2 = (a: number, b: number) => Math.sqrt(a * a + b * b);
const len3 = (a: number, b: number, c: number) => Math.sqrt(a * a + b * b + c * c);
const clamp = (v: number, lo: number, hi: number) => (v < lo ? lo : v > hi ? hi : v);

/** Exact distance to a box of half extents (bx, by, bz) about the origin. */
export function boxDistance(x: number, y: number, z: number, bx: number, by: number, bz: number): number {
  const qx = Math.abs(x) - bx;
  const qy = Math.abs(y) - by;
  const qz = Math.abs(z) - bz;
  return len3(Math.max(qx, 0), Math.max(qy, 0), Math.max(qz, 0)) + Math.min(Math.max(qx, qy, qz), 0);
}

/** Capped cylinder about the y axis with radius r and half height hh. */
function cylinderDistance(x: number, y: number, z: number, r: number, hh: number): number {
  const dx = len2(x, z) - r;
  const dy = Math.abs(y) - hh;
  return Math.min(Math.max(dx, dy), 0) + len2(Math.max(dx, 0), Math.max(dy, 0));
}

/** Number of steps of a stairs brush: its fourth size rounded (halves upward), at least 2. */
export function stairsSteps(size: readonly number[]): number {
  return Math.max(2, Math.round(size[3] ?? 0));
}

/** Brush kinds by number, in the order of `KINDS`; any other type is a unit box. */
const KINDS = [
  "box",
  "sphere",
  "teddy",
  "cylinder",
  "capsule",
  "torus",
  "ramp",
  "stairs",
  "arch",
  "pipe",
  "roundbox",
  "pyramid",
];
const Kind = {
  Box: 0,
  Sphere: 1,
  Teddy: 2,
  Cylinder: 3,
  Capsule: 4,
  Torus: 5,
  Ramp: 6,
  Stairs: 7,
  Arch: 8,
  Pipe: 9,
  Roundbox: 10,
  Pyramid: 11,
  Other: 12,
} as const;
type Kind = (typeof Kind)[keyof typeof Kind];

/** A brush made ready for sampling: its kind as a number, the values its distance needs, its placement. */
export interface CompiledBrush {
  kind: Kind;
  /** Half extents of the box kinds. */
  bx: number;
  by: number;
  bz: number;
  /** Kind-specific values (radii, heights, plane terms). */
  a: number;
  b: number;
  c: number;
  d: number;
  px: number;
  py: number;
  pz: number;
  rotated: boolean;
  rz: boolean;
  ry: boolean;
  rx: boolean;
  czc: number;
  czs: number;
  cyc: number;
  cys: number;
  cxc: number;
  cxs: number;
}

export function compileBrush(brush: Pick<CsgBrush, "type" | "size" | "position" | "rotation">): CompiledBrush {
  const size = brush.size;
  const s = (i: number) => size[i] ?? 0;
  const index = KINDS.indexOf(brush.type);
  const kind = (index < 0 ? Kind.Other : index) as Kind;
  const compiled: CompiledBrush = {
    kind,
    bx: s(0) / 2,
    by: s(1) / 2,
    bz: s(2) / 2,
    a: 0,
    b: 0,
    c: 0,
    d: 0,
    px: brush.position[0],
    py: brush.position[1],
    pz: brush.position[2],
    rotated: brush.rotation.some((r) => r !== 0),
    rx: brush.rotation[0] !== 0,
    ry: brush.rotation[1] !== 0,
    rz: brush.rotation[2] !== 0,
    czc: Math.cos(-brush.rotation[2]),
    czs: Math.sin(-brush.rotation[2]),
    cyc: Math.cos(-brush.rotation[1]),
    cys: Math.sin(-brush.rotation[1]),
    cxc: Math.cos(-brush.rotation[0]),
    cxs: Math.sin(-brush.rotation[0]),
  };
  switch (kind) {
    case Kind.Sphere:
      compiled.a = s(0);
      break;
    case Kind.Teddy:
      compiled.a = s(0) * 0.5;
      break;
    case Kind.Cylinder:
    case Kind.Capsule:
      compiled.a = s(0);
      compiled.b = s(1) / 2;
      break;
    case Kind.Torus:
      compiled.a = s(0);
      compiled.b = s(1);
      break;
    case Kind.Ramp:
      compiled.a = Math.cos(s(3));
      compiled.b = Math.sin(s(3));
      compiled.c = compiled.by * compiled.a + compiled.bz * compiled.b * 0.5;
      break;
    case Kind.Stairs: {
      const n = stairsSteps(size);
      compiled.a = n;
      compiled.b = (2 * compiled.by) / n;
      compiled.c = (2 * compiled.bz) / n;
      break;
    }
    case Kind.Arch:
      compiled.a = s(3);
      break;
    case Kind.Pipe:
      compiled.a = s(0);
      compiled.b = s(1);
      compiled.c = s(2) / 2;
      break;
    case Kind.Roundbox:
      compiled.a = s(3);
      break;
    case Kind.Pyramid:
      // Square pyramid standing on y = 0, apex at y = height: inside its base
      // and its four side planes.
      compiled.a = s(1);
      compiled.b = Math.hypot(s(1), compiled.bx);
      compiled.c = Math.hypot(s(1), compiled.bz);
      break;
  }
  return compiled;
}

/** Distance of a point in the brush's own space. */
function localDistanceAt(k: CompiledBrush, x: number, y: number, z: number): number {
  switch (k.kind) {
    case Kind.Box:
      return boxDistance(x, y, z, k.bx, k.by, k.bz);
    case Kind.Sphere:
    case Kind.Teddy:
      return len3(x, y, z) - k.a;
    case Kind.Cylinder:
      return cylinderDistance(x, y, z, k.a, k.b);
    case Kind.Capsule:
      return len3(x, y - clamp(y, -k.b, k.b), z) - k.a;
    case Kind.Torus:
      return len2(len2(x, z) - k.a, y) - k.b;
    case Kind.Ramp:
      return Math.max(boxDistance(x, y, z, k.bx, k.by, k.bz), y * k.a + z * k.b - k.c);
    case Kind.Stairs: {
      const n = k.a;
      const i = Math.floor(clamp(z / k.c + n * 0.5, 0, n - 1));
      return boxDistance(x, y - (i + 0.5) * k.b, z - (i - n * 0.5 + 0.5) * k.c, k.bx, k.b / 2, k.c / 2);
    }
    case Kind.Arch:
      return Math.max(boxDistance(x, y, z, k.bx, k.by, k.bz), -(len2(y + k.by, z) - k.a));
    case Kind.Pipe:
      return Math.max(cylinderDistance(x, y, z, k.a, k.c), -cylinderDistance(x, y, z, k.b, k.c + 0.001));
    case Kind.Roundbox:
      return boxDistance(x, y, z, k.bx - k.a, k.by - k.a, k.bz - k.a) - k.a;
    case Kind.Pyramid:
      return Math.max(
        -y,
        (k.a * Math.abs(x) + k.bx * y - k.bx * k.a) / k.b,
        (k.a * Math.abs(z) + k.bz * y - k.bz * k.a) / k.c,
      );
    default:
      return boxDistance(x, y, z, 0.5, 0.5, 0.5);
  }
}

/**
 * Distance of a world point to a placed brush. A brush occupies
 * world = Rz·Ry·Rx·local + position, so the point is moved back by the
 * position, then turned by −z about z, −y about y and −x about x.
 */
export function brushDistanceAt(k: CompiledBrush, x: number, y: number, z: number): number {
  let ax = x - k.px;
  let ay = y - k.py;
  let az = z - k.pz;
  if (k.rotated) {
    if (k.rz) {
      const nx = ax * k.czc - ay * k.czs;
      ay = ax * k.czs + ay * k.czc;
      ax = nx;
    }
    if (k.ry) {
      const nx = ax * k.cyc + az * k.cys;
      az = -ax * k.cys + az * k.cyc;
      ax = nx;
    }
    if (k.rx) {
      const ny = ay * k.cxc - az * k.cxs;
      az = ay * k.cxs + az * k.cxc;
      ay = ny;
    }
  }
  return localDistanceAt(k, ax, ay, az);
}

/** The distance function of a placed brush. */
export function brushDistance(brush: Pick<CsgBrush, "type" | "size" | "position" | "rotation">): DistanceFn {
  const compiled = compileBrush(brush);
  return (x, y, z) => brushDistanceAt(compiled, x, y, z);
}

// The unit shape of each primitive kind, modelled around the origin (y up)
// before the primitive's own position, rotation and scale place it.
import {
  BoxGeometry,
  BufferGeometry,
  CapsuleGeometry,
  ConeGeometry,
  CylinderGeometry,
  Float32BufferAttribute,
  SphereGeometry,
  TorusGeometry,
} from "three";
import { buildTeddyGeometry, isTeddyReady } from "../../sketch";
import { parseTeddyPath } from "../teddyPath";

export const TEDDY_TOO_FEW_POINTS = "Teddy path has fewer than 3 points";
export const TEDDY_NOT_LOADED = "Teddy WASM not loaded";
export const TEDDY_BAD_POINT = "Teddy path has a point that is not two numbers";

/** Triangular prism: the right triangle (−0.5, −0.5), (0.5, −0.5), (−0.5, 0.5) in x–y, from z = −0.5 to 0.5; flat faces. */
function wedgeGeometry(): BufferGeometry {
  const A = (z: number) => [-0.5, -0.5, z];
  const B = (z: number) => [0.5, -0.5, z];
  const C = (z: number) => [-0.5, 0.5, z];
  const f = 0.5;
  const b = -0.5;
  const triangles = [
    [A(f), B(f), C(f)],
    [A(b), C(b), B(b)],
    [A(b), B(b), B(f)],
    [A(b), B(f), A(f)],
    [A(b), A(f), C(f)],
    [A(b), C(f), C(b)],
    [B(b), C(b), C(f)],
    [B(b), C(f), B(f)],
  ];
  const geometry = new BufferGeometry();
  geometry.setAttribute("position", new Float32BufferAttribute(triangles.flat(2), 3));
  geometry.computeVertexNormals();
  return geometry;
}

/** Square pyramid: base corners (±0.5, 0, ±0.5), apex (0, 1, 0); five shared vertices. */
function pyramidGeometry(): BufferGeometry {
  const geometry = new BufferGeometry();
  geometry.setAttribute(
    "position",
    new Float32BufferAttribute([-0.5, 0, -0.5, 0.5, 0, -0.5, 0.5, 0, 0.5, -0.5, 0, 0.5, 0, 1, 0], 3),
  );
  geometry.setIndex([3, 2, 4, 2, 1, 4, 1, 0, 4, 0, 3, 4, 0, 1, 2, 0, 2, 3]);
  geometry.computeVertexNormals();
  return geometry;
}

/** The inflated shape of a sketched outline, centred on the origin. */
export function createTeddyGeometryFromPath(path: string): BufferGeometry {
  const points = parseTeddyPath(path);
  if (points.length < 3) {
    console.error("[createTeddyGeometryFromPath] Not enough points:", points.length);
    throw new Error(TEDDY_TOO_FEW_POINTS);
  }
  if (points.some((p) => !Number.isFinite(p.x) || !Number.isFinite(p.y))) throw new Error(TEDDY_BAD_POINT);
  if (!isTeddyReady()) {
    console.error("[createTeddyGeometryFromPath] WASM not loaded! This should not happen.");
    throw new Error(TEDDY_NOT_LOADED);
  }
  const geometry = buildTeddyGeometry(points, { smoothingMethod: "hc", smoothingIterations: 3 });
  geometry.center();
  return geometry;
}

/** Each kind's unit geometry, built once: a prop's meshes take copies, far cheaper than building it again. */
const unitGeometries = new Map<string, BufferGeometry>();

/** A copy of the geometry, of its own class (a sphere stays a SphereGeometry), without running that class's building. */
function copyOf(geometry: BufferGeometry): BufferGeometry {
  const copy = Reflect.construct(BufferGeometry, [], geometry.constructor) as BufferGeometry;
  copy.copy(geometry);
  (copy as { type: string }).type = geometry.type;
  return copy;
}

function unitGeometry(type: string): BufferGeometry {
  switch (type) {
    case "sphere":
      return new SphereGeometry(0.5, 24, 16);
    case "cylinder":
      return new CylinderGeometry(0.5, 0.5, 1, 24);
    case "cone":
      return new ConeGeometry(0.5, 1, 24);
    case "capsule":
      return new CapsuleGeometry(0.3, 0.4, 8, 16);
    case "torus":
      return new TorusGeometry(0.4, 0.15, 12, 32);
    case "wedge":
      return wedgeGeometry();
    case "pyramid":
      return pyramidGeometry();
    default:
      return new BoxGeometry(1, 1, 1);
  }
}

/** A new geometry of the kind, the caller's own. */
export function createPrimitiveGeometry(type: string, teddyPath?: string): BufferGeometry {
  if (type === "teddy") return teddyPath ? createTeddyGeometryFromPath(teddyPath) : new BufferGeometry();
  const kind = ["sphere", "cylinder", "cone", "capsule", "torus", "wedge", "pyramid"].includes(type) ? type : "box";
  let unit = unitGeometries.get(kind);
  if (!unit) {
    unit = unitGeometry(kind);
    unitGeometries.set(kind, unit);
  }
  return copyOf(unit);
}

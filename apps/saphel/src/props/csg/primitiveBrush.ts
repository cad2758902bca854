// A primitive as a brush of the mesh worker, and the box the worker samples.
//
// Brushes take the placement the user sees: the scene turns a primitive's
// mesh by its rotation in Euler order X, Y, Z (matrix Rx·Ry·Rz), while a brush
// is placed as Rz·Ry·Rx, so the same turn is written as that order's angles.
// A torus brush rings the y axis where the scene's torus rings the z axis, so
// it is first stood up a quarter turn about x; a pyramid stands on its base
// like the scene's.
import { Euler, Quaternion, Vector3 } from "three";
import { DEFAULT_SMOOTHNESS, PRIMITIVE_OPERATIONS, type FabricaPrimitive } from "../fabricaRecord";
import type { BrushVec3, CsgBounds, CsgBrush } from "../mesh/csgMessages";
import { isAddingOperation } from "../shapes/primitiveKinds";

const QUARTER_TURN_ABOUT_X = new Quaternion().setFromAxisAngle(new Vector3(1, 0, 0), Math.PI / 2);

/** The brush kind and size list of a primitive type at scale [sx, sy, sz]. */
function brushShape(type: string, scale: readonly number[]): { type: string; size: number[] } {
  const [sx, sy, sz] = scale.map(Math.abs);
  switch (type) {
    case "sphere":
      return { type: "sphere", size: [Math.max(sx, sy, sz) * 0.5] };
    case "cylinder":
    case "cone":
      return { type: "cylinder", size: [sx * 0.5, sy] };
    case "capsule":
      return { type: "capsule", size: [sx * 0.3, sy * 0.8] };
    case "torus":
      return { type: "torus", size: [sx * 0.4, sx * 0.15] };
    case "wedge":
      return { type: "ramp", size: [sx, sy, sz, Math.PI / 4] };
    case "pyramid":
      return { type: "pyramid", size: [sx, sy, sz] };
    default:
      return { type: "box", size: [sx, sy, sz] };
  }
}

/** The scene rotation of a primitive as the brush's angles (about x first, then y, then z). */
function brushRotation(primitive: FabricaPrimitive): BrushVec3 {
  const [rx, ry, rz] = primitive.rotation;
  const turn = new Quaternion().setFromEuler(new Euler(rx, ry, rz, "XYZ"));
  if (primitive.type === "torus") turn.multiply(QUARTER_TURN_ABOUT_X);
  const angles = new Euler().setFromQuaternion(turn, "ZYX");
  // "+ 0" writes −0 as 0.
  return [angles.x + 0, angles.y + 0, angles.z + 0];
}

export function primitiveToBrush(primitive: FabricaPrimitive): CsgBrush {
  const shape = brushShape(primitive.type, primitive.scale);
  const operation = (PRIMITIVE_OPERATIONS as readonly string[]).includes(primitive.operation)
    ? primitive.operation
    : "union";
  const brush: CsgBrush = {
    id: primitive.id,
    type: shape.type,
    operation,
    position: [...primitive.position],
    rotation: brushRotation(primitive),
    size: shape.size,
    smoothness: primitive.smoothness ?? DEFAULT_SMOOTHNESS,
    materialId: 0,
    color: primitive.color,
  };
  if (primitive.teddyPath !== undefined) brush.teddyPath = primitive.teddyPath;
  return brush;
}

/** The brush's own box (min and max corners) from its kind and size. */
function localBox(brush: CsgBrush): [BrushVec3, BrushVec3] {
  const s = (i: number) => brush.size[i] ?? 0;
  const half = (x: number, y: number, z: number): [BrushVec3, BrushVec3] => [
    [-x, -y, -z],
    [x, y, z],
  ];
  switch (brush.type) {
    case "box":
    case "ramp":
    case "stairs":
    case "arch":
    case "roundbox":
      return half(s(0) / 2, s(1) / 2, s(2) / 2);
    case "pyramid":
      return [
        [-s(0) / 2, 0, -s(2) / 2],
        [s(0) / 2, s(1), s(2) / 2],
      ];
    case "sphere":
      return half(s(0), s(0), s(0));
    case "cylinder":
      return half(s(0), s(1) / 2, s(0));
    case "capsule":
      return half(s(0), s(1) / 2 + s(0), s(0));
    case "torus":
      return half(s(0) + s(1), s(1), s(0) + s(1));
    case "pipe":
      return half(s(0), s(2) / 2, s(0));
    case "teddy":
      return half(s(0) / 2, s(0) / 2, s(0) / 2);
    default:
      return half(0.5, 0.5, 0.5);
  }
}

const EMPTY_SCENE: CsgBounds = { min: { x: -0.5, y: 0, z: -0.5 }, max: { x: 0.5, y: 1, z: 0.5 } };
const MARGIN = 0.1;

/**
 * The box the worker samples: around the adding brushes, each turned as the
 * worker turns it, grown by 0.1 on every side. Without an adding brush, a
 * unit box standing on the ground.
 */
export function brushBounds(brushes: readonly CsgBrush[]): CsgBounds {
  const min = new Vector3(Infinity, Infinity, Infinity);
  const max = new Vector3(-Infinity, -Infinity, -Infinity);
  const corner = new Vector3();
  for (const brush of brushes) {
    if (!isAddingOperation(brush.operation)) continue;
    const [lo, hi] = localBox(brush);
    const [rx, ry, rz] = brush.rotation;
    const turn = new Euler(rx, ry, rz, "ZYX");
    for (let c = 0; c < 8; c++) {
      corner.set(c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2]);
      corner.applyEuler(turn).add(new Vector3(...brush.position));
      min.min(corner);
      max.max(corner);
    }
  }
  const box =
    min.x === Infinity ? EMPTY_SCENE : { min: { x: min.x, y: min.y, z: min.z }, max: { x: max.x, y: max.y, z: max.z } };
  return {
    min: { x: box.min.x - MARGIN, y: box.min.y - MARGIN, z: box.min.z - MARGIN },
    max: { x: box.max.x + MARGIN, y: box.max.y + MARGIN, z: box.max.z + MARGIN },
  };
}

// The cube minus a sphere that the browser and host tests of the prop mesh
// building both build, with points that must lie inside and outside it.
type Vec3 = [number, number, number];

/** A unit cube at the origin with a sphere of radius 0.6 around its (0.5, 0.5, 0.5) corner cut away, the cut listed first. */
export const CUBE_MINUS_SPHERE = [
  {
    id: "prim_1_sphere",
    type: "sphere",
    operation: "subtract",
    position: [0.5, 0.5, 0.5] as Vec3,
    rotation: [0, 0, 0] as Vec3,
    scale: [1.2, 1.2, 1.2] as Vec3,
    color: "#3366ff",
  },
  {
    id: "prim_1_cube",
    type: "cube",
    operation: "union",
    position: [0, 0, 0] as Vec3,
    rotation: [0, 0, 0] as Vec3,
    scale: [1, 1, 1] as Vec3,
    color: "#cc3333",
  },
];

export const INSIDE: Vec3[] = [
  [-0.3, -0.3, -0.3],
  [0.3, -0.3, -0.3],
  [-0.4, 0.4, 0.4],
];

export const OUTSIDE: Vec3[] = [
  [0.4, 0.4, 0.4],
  [0.45, 0.45, 0],
  [0, 0, 0.8],
  [-0.7, 0, 0],
];

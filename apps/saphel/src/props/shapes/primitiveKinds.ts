// The shapes and operations a sculpted prop is made of, with the names and
// icons the editors show, and the sampling resolutions of the combined solid.
import type { PrimitiveOperation, PrimitiveType } from "../fabricaRecord";

export interface PrimitiveKind {
  type: PrimitiveType;
  name: string;
  icon: string;
}

export const PRIMITIVE_KINDS: readonly PrimitiveKind[] = [
  { type: "cube", name: "Cube", icon: "[■]" },
  { type: "sphere", name: "Sphere", icon: "[●]" },
  { type: "cylinder", name: "Cylinder", icon: "[|]" },
  { type: "cone", name: "Cone", icon: "[▲]" },
  { type: "capsule", name: "Capsule", icon: "[○]" },
  { type: "torus", name: "Torus", icon: "[◎]" },
  { type: "wedge", name: "Wedge", icon: "[/]" },
  { type: "pyramid", name: "Pyramid", icon: "[△]" },
  { type: "teddy", name: "Teddy Shape", icon: "[~]" },
];

export interface OperationKind {
  operation: PrimitiveOperation;
  label: string;
  icon: string;
}

export const OPERATION_KINDS: readonly OperationKind[] = [
  { operation: "union", label: "Union", icon: "+" },
  { operation: "subtract", label: "Subtract", icon: "−" },
  { operation: "intersect", label: "Intersect", icon: "∩" },
  { operation: "smoothunion", label: "Smooth Union", icon: "◐" },
  { operation: "smoothsubtract", label: "Smooth Sub", icon: "◑" },
  { operation: "none", label: "None", icon: "○" },
];

export const CSG_RESOLUTIONS = { low: 16, medium: 32, high: 64 } as const;
export type CsgResolution = keyof typeof CSG_RESOLUTIONS;

/** Operations that add their shape to the combined solid. */
export const isAddingOperation = (operation: string): boolean => operation === "union" || operation === "smoothunion";

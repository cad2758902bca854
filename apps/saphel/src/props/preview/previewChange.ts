// What an edit of a prop changes in its ghost preview. Typing a name or a
// description changes nothing the preview shows; typing a part's position or
// scale only moves that part's mesh. Only other edits need the preview built
// anew (see `createFabricaPreview`).
import type { Material, Mesh, Object3D } from "three";
import { isMeepleType, type FabricaPrimitive, type FabricaRecord } from "../fabricaRecord";
import { MEEPLE_BASE } from "./contentBox";
import { meepleBaseMesh } from "./fabricaPreview";

export type PreviewChange = "none" | "transforms" | "rebuild";

/** Fields of a record that no preview shows. */
const UNSEEN = new Set<keyof FabricaRecord>(["name", "description", "tags", "createdAt", "updatedAt", "properties"]);
/** Fields of a primitive that only place its mesh. */
const PLACEMENT = new Set<keyof FabricaPrimitive>(["position", "rotation", "scale"]);

function same(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const keysA = Object.keys(a);
  const keysB = Object.keys(b);
  if (keysA.length !== keysB.length) return false;
  return keysA.every(
    (key) =>
      Object.prototype.hasOwnProperty.call(b, key) &&
      same((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]),
  );
}

function keysOf<T extends object>(a: T, b: T): (keyof T)[] {
  return [...new Set([...Object.keys(a), ...Object.keys(b)])] as (keyof T)[];
}

/** Whether two lists of primitives differ only in where their parts stand. */
function onlyPlacementDiffers(before: readonly FabricaPrimitive[], after: readonly FabricaPrimitive[]): boolean {
  if (before.length !== after.length) return false;
  return before.every((p, i) => {
    const q = after[i];
    return keysOf(p, q).every((key) => PLACEMENT.has(key) || same(p[key], q[key]));
  });
}

/**
 * How the preview of `before` must follow the edit that made `after`: not at
 * all, by moving the meshes of the parts that moved, or by building it anew.
 */
export function previewChange(before: FabricaRecord, after: FabricaRecord): PreviewChange {
  if (before === after) return "none";
  let placementOnly = false;
  for (const key of keysOf(before, after)) {
    if (UNSEEN.has(key) || same(before[key], after[key])) continue;
    if (key === "sculpted" && before.sculpted && after.sculpted) {
      if (!onlyPlacementDiffers(before.sculpted.primitives, after.sculpted.primitives)) return "rebuild";
      placementOnly = true;
      continue;
    }
    // The size of a sculpted prop follows its parts (a meeple's base is made again with them).
    if (key === "size" && after.sculpted) {
      placementOnly = true;
      continue;
    }
    return "rebuild";
  }
  return placementOnly ? "transforms" : "none";
}

/**
 * Puts each part's mesh (a direct child of the preview group named by the
 * part's id) where the record says, raised by a meeple's base height as the
 * preview builds it, and gives a meeple the base of its new size.
 */
export function placePrimitiveMeshes(group: Object3D, record: FabricaRecord): void {
  const raise = isMeepleType(record.type) && record.meeple ? record.meeple.baseHeight : 0;
  for (const primitive of record.sculpted?.primitives ?? []) {
    const mesh = group.children.find((child) => child.name === primitive.id);
    if (!mesh) continue;
    const [x, y, z] = primitive.position;
    mesh.position.set(x, y + raise, z);
    mesh.rotation.set(...primitive.rotation);
    mesh.scale.set(...primitive.scale);
  }
  // The base keeps its mesh and material (a new material would have its
  // shaders compiled again); only its shape follows the new size.
  const base = group.children.find((child) => child.name === MEEPLE_BASE) as Mesh | undefined;
  const fitted = base ? meepleBaseMesh(record, "ghost") : null;
  if (base && fitted) {
    (fitted.material as Material).dispose();
    base.geometry.dispose();
    base.geometry = fitted.geometry;
    base.position.copy(fitted.position);
  }
}

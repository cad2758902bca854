// Writing a gizmo's result back into the prop: when a drag of a primitive's
// mesh ends, its position, rotation and scale become the primitive's, as one
// edit (one undo step). Previews raise a meeple's content by its base
// height, so that height is taken off the position again.
import type { Object3D } from "three";
import { isMeepleType, type FabricaPrimitive, type Vec3 } from "../fabricaRecord";
import { FABRICA_PREVIEW } from "../preview/fabricaPreview";
import { useFabricaStore } from "../store/useFabricaStore";

export type PrimitiveTransform = Pick<FabricaPrimitive, "position" | "rotation" | "scale">;

/** The record fields of a mesh placed in a preview whose content stands `baseHeight` high. */
export function primitiveTransformOf(object: Object3D, baseHeight = 0): PrimitiveTransform {
  const { position, rotation, scale } = object;
  return {
    position: [position.x, position.y - baseHeight, position.z] as Vec3,
    rotation: [rotation.x, rotation.y, rotation.z] as Vec3,
    scale: [scale.x, scale.y, scale.z] as Vec3,
  };
}

/**
 * Writes the object's transform into the primitive it shows (the one named
 * like it) in the store's prop. Nothing for an unnamed object or a whole
 * preview; true when the object names a primitive of the prop.
 */
export function writeBackPrimitiveTransform(object: Object3D): boolean {
  if (!object.name || object.name === FABRICA_PREVIEW) return false;
  const { current, updatePrimitive } = useFabricaStore.getState();
  if (!current?.sculpted?.primitives.some((p) => p.id === object.name)) return false;
  const baseHeight = isMeepleType(current.type) && current.meeple ? current.meeple.baseHeight : 0;
  updatePrimitive(object.name, primitiveTransformOf(object, baseHeight));
  return true;
}

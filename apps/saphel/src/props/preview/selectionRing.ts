// The flat ring under a previewed prop that marks it as the one being
// designed, fitted to the prop's meshes.
import { DoubleSide, Mesh, MeshBasicMaterial, RingGeometry, Vector3, type Object3D } from "three";
import type { FabricaRecord } from "../fabricaRecord";
import { contentBox, SELECTION_RING } from "./contentBox";
import { HIGHLIGHT } from "./previewLooks";

/** A new ring fitted to the group's meshes, or to the record's size when it has none. */
export function createSelectionRing(group: Object3D, record: FabricaRecord): Mesh {
  const box = contentBox(group);
  let radius: number;
  let centreX = 0;
  let centreZ = 0;
  if (!box.isEmpty()) {
    const size = box.getSize(new Vector3());
    const centre = box.getCenter(new Vector3());
    radius = Math.max(size.x, size.z) * 0.6;
    centreX = centre.x;
    centreZ = centre.z;
  } else {
    radius = Math.max(record.size.length, record.size.width) * 0.6;
  }
  const ring = new Mesh(
    new RingGeometry(radius, radius * 1.15, 32),
    new MeshBasicMaterial({ color: HIGHLIGHT, transparent: true, opacity: 0.5, side: DoubleSide }),
  );
  ring.name = SELECTION_RING;
  ring.rotation.x = -Math.PI / 2;
  ring.position.set(centreX, 0.02, centreZ);
  return ring;
}

/**
 * Fits the group's ring to its current meshes; a group without a ring is
 * left alone. The ring keeps its material: a new one would have its shaders
 * compiled again, which stalls the frame after every key typed into a part's
 * position.
 */
export function refreshSelectionRing(group: Object3D, record: FabricaRecord): void {
  const ring = group.getObjectByName(SELECTION_RING) as Mesh | undefined;
  if (!ring || ring.parent !== group) return;
  // Fitted to the meshes without the ring itself.
  group.remove(ring);
  const fitted = createSelectionRing(group, record);
  (fitted.material as MeshBasicMaterial).dispose();
  ring.geometry.dispose();
  ring.geometry = fitted.geometry;
  ring.position.copy(fitted.position);
  group.add(ring);
}

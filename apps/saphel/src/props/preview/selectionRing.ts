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

/** Replaces the group's ring by one fitted to its current meshes; a group without a ring is left alone. */
export function refreshSelectionRing(group: Object3D, record: FabricaRecord): void {
  const old = group.getObjectByName(SELECTION_RING) as Mesh | undefined;
  if (!old || old.parent !== group) return;
  group.remove(old);
  old.geometry.dispose();
  (old.material as MeshBasicMaterial).dispose();
  group.add(createSelectionRing(group, record));
}

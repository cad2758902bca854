// Free sketch objects: outlines drawn on the world and inflated into shapes
// of one colour, kept with the map.
import { LIMIT_MESSAGES, objectRefusal } from "../maps/mapLimits";
import { MAP_LIMITS } from "../maps/mapShape";
import { newId } from "../../workspace/newId";
import { buildSketchObjectMesh, disposeSketchObjectMesh } from "../placement/sketchObjectMesh";
import type { ObjectSlice, SketchObjectEntry, SliceOf } from "./mundusState";
import { refuseEdit } from "./viewOnly";

/** Points of a sketch closer than this to the last one are skipped. */
const MIN_STEP = 0.05;

export const createObjectSlice: SliceOf<ObjectSlice> = (set, get) => {
  const resetSketch = () => set({ sketchPoints: [], isDrawing: false });

  return {
    objects: new Map(),
    selectedObjectId: null,
    sketchPoints: [],

    addObject(object) {
      const { scene } = get();
      if (!scene) return "";
      const refusal = get()._applyingMap ? null : objectRefusal(get().objects.size + get()._keptObjects.length);
      if (refusal) {
        get()._refuse(refusal);
        return "";
      }
      const id = newId();
      const { mesh } = object;
      mesh.userData = { ...mesh.userData, type: "object", objectId: id };
      mesh.position.set(object.position.x, object.position.y, object.position.z);
      mesh.rotation.set(object.rotation.x, object.rotation.y, object.rotation.z);
      mesh.scale.set(object.scale.x, object.scale.y, object.scale.z);
      mesh.castShadow = true;
      mesh.receiveShadow = true;
      scene.add(mesh);
      const entry: SketchObjectEntry = { ...object, id };
      set({ objects: new Map(get().objects).set(id, entry) });
      get()._autoSave();
      return id;
    },

    removeObject(id) {
      if (refuseEdit(get, set, "Deleting a sketch object")) return;
      const entry = get().objects.get(id);
      if (entry) {
        disposeSketchObjectMesh(entry.mesh);
        const next = new Map(get().objects);
        next.delete(id);
        set({ objects: next });
      }
      set({ selectedObjectId: null });
      if (entry) get()._autoSave();
    },

    selectObject(id) {
      set({ selectedObjectId: id });
    },

    startSketch(point) {
      set({ sketchPoints: [{ ...point }], isDrawing: true });
    },

    continueSketch(point) {
      const { isDrawing, sketchPoints } = get();
      const last = sketchPoints.at(-1);
      if (!isDrawing) return;
      if (last && Math.hypot(point.x - last.x, point.y - last.y, point.z - last.z) <= MIN_STEP) return;
      if (sketchPoints.length >= MAP_LIMITS.sketchPoints) {
        if (get().worldNotice !== LIMIT_MESSAGES.sketchPoints) get()._refuse(LIMIT_MESSAGES.sketchPoints);
        return;
      }
      set({ sketchPoints: [...sketchPoints, { ...point }] });
    },

    async finishSketch() {
      const { sketchPoints, scene, paintColor } = get();
      resetSketch();
      if (sketchPoints.length < 3 || !scene) return;
      const refusal = objectRefusal(get().objects.size + get()._keptObjects.length);
      if (refusal) {
        get()._refuse(refusal);
        return;
      }
      // Drawn on the ground: the outline's y runs against the world's z, so
      // the shape laid flat (turned −90° about x) lies where it was drawn.
      const outline = sketchPoints.map((p) => ({ x: p.x, y: -p.z }));
      try {
        const mesh = await buildSketchObjectMesh(outline, paintColor);
        mesh.userData = { sketchPoints: outline };
        if (get().scene !== scene) {
          disposeSketchObjectMesh(mesh);
          return;
        }
        const id = get().addObject({
          type: "teddy",
          position: { x: 0, y: 0, z: 0 },
          rotation: { x: -Math.PI / 2, y: 0, z: 0 },
          scale: { x: 1, y: 1, z: 1 },
          mesh,
          color: paintColor,
          sketchPoints: outline,
        });
        if (!id) disposeSketchObjectMesh(mesh);
      } catch (error) {
        console.error("Teddy build failed:", error);
      }
    },

    cancelSketch() {
      resetSketch();
    },
  };
};

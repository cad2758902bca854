// Placed props: placing one from its record (the same group on every peer),
// its combined solid, selection with its glow and gizmo, moving, turning,
// scaling, opacity and gravity, and removal. Every change is saved with the
// map and, while this page hosts the session, sent to the players.
import { keptAngle, placingCountRefusal, placingRefusal, transformRefusal } from "../maps/mapLimits";
import type { Object3D } from "three";
import { fabricaData, isSculptedType, type FabricaRecord } from "../../props";
import { newId } from "../../workspace/newId";
import type { PlacedFabricaMessage, Vec3Record } from "../maps/mapDocument";
import { buildFabricaGroup, disposeFabricaGroup, placeSolid, setGlow, setOpacity } from "../placement/fabricaGroup";
import { fabricaSolid } from "../placement/solidCache";
import type { FabricaSlice, MundusGet, MundusSet, PlacedFabricaEntry, SliceOf } from "./mundusState";
import { refuseEdit, showRefusal } from "./viewOnly";
import { createWorldGizmo, gizmoModeOf, releaseWorldGizmo } from "./worldGizmo";

const vec = (v: { x: number; y: number; z: number }): Vec3Record => ({ x: v.x, y: v.y, z: v.z });

/** The fields of a placed prop that players receive. */
export function placedMessage(entry: PlacedFabricaEntry): PlacedFabricaMessage {
  const message: PlacedFabricaMessage = {
    id: entry.id,
    fabricaId: entry.fabricaId,
    name: entry.name,
    position: vec(entry.position),
    rotation: vec(entry.rotation),
    scale: entry.scale,
    embedded: entry.embedded,
  };
  if (entry.fabricaData !== undefined) message.fabricaData = entry.fabricaData;
  return message;
}

export function movedMessage(entry: PlacedFabricaEntry) {
  return { id: entry.id, position: vec(entry.position), rotation: vec(entry.rotation), scale: entry.scale };
}

/** Nothing is placed without an open map: it would land in no file and on no player's map. */
export const NO_MAP_TO_PLACE_ON = "Placing refused: no map is open. Open or create a map first.";

/** Takes the glow and the gizmo off the selected prop, if any. */
function dropSelection(get: MundusGet, set: MundusSet): void {
  const { selectedFabricaId, fabricae } = get();
  const selected = selectedFabricaId ? fabricae.get(selectedFabricaId) : undefined;
  if (selected) setGlow(selected.mesh, false);
  releaseWorldGizmo(get, set);
}

export const createFabricaSlice: SliceOf<FabricaSlice> = (set, get) => {
  const publish = (entries: Map<string, PlacedFabricaEntry>) => set({ fabricae: entries });
  const replaceEntry = (entry: PlacedFabricaEntry) => publish(new Map(get().fabricae).set(entry.id, entry));
  const complete = () => {
    const { scene, camera, renderer } = get();
    return scene !== null && camera !== null && renderer !== null;
  };

  const endGizmoDrag = (id: string, group: Object3D) => {
    const entry = get().fabricae.get(id);
    if (!entry || entry.mesh !== group) return;
    const refusal = transformRefusal(vec(group.position), group.scale.x * get().metrica);
    if (refusal) {
      // The gizmo went past what a map keeps: the prop goes back to where it was.
      group.position.set(entry.position.x, entry.position.y, entry.position.z);
      group.rotation.set(entry.rotation.x, entry.rotation.y, entry.rotation.z);
      group.scale.setScalar(entry.scale / get().metrica);
      get()._refuse(refusal);
      return;
    }
    const next = {
      ...entry,
      position: vec(group.position),
      rotation: { x: keptAngle(group.rotation.x), y: keptAngle(group.rotation.y), z: keptAngle(group.rotation.z) },
      scale: group.scale.x * get().metrica,
    };
    replaceEntry(next);
    get()._autoSave();
    get().broadcastWhileHosting("mundus:fabrica-moved", movedMessage(next));
  };

  const showGizmo = (id: string) => {
    const { worldTransformMode: mode, fabricae } = get();
    const entry = fabricae.get(id);
    if (!entry || mode === "none" || !complete()) return;
    set({ worldTransformControls: createWorldGizmo(get, set, id, entry.mesh, mode, endGizmoDrag) });
  };

  return {
    fabricae: new Map(),
    selectedFabricaId: null,
    _pendingFabricaPosition: null,
    _draggingFabricaId: null,
    _dragOffset: null,
    worldTransformMode: "none",
    worldTransformControls: null,
    _transformControlsClicked: false,

    broadcastWhileHosting(type, payload) {
      const { _applyingMap, _session, currentMap } = get();
      // Players are sent changes of the map this page has open, and of no other.
      if (_applyingMap || currentMap === null || _session.status() !== "hosting") return;
      _session.send(type, payload);
    },

    placeFabrica(record: FabricaRecord, position, embedded = false, id = newId()) {
      const { scene, metrica, fabricae, _applyingMap } = get();
      if (!scene) return "";
      if (refuseEdit(get, set, "Placing a prop")) return "";
      if (!get().currentMap) {
        showRefusal(get, set, NO_MAP_TO_PLACE_ON);
        return "";
      }
      // A map being put in place was checked whole when it was read.
      // Entries of the file that cannot be shown here are written back, so they count.
      const others = fabricae.size + get()._keptFabricae.length - (fabricae.has(id) ? 1 : 0);
      const refusal = _applyingMap ? placingCountRefusal(others) : placingRefusal(others, record, position);
      if (refusal) {
        get()._refuse(refusal);
        return "";
      }
      const group = buildFabricaGroup(record, id);
      // The same id again (a peer's repeated message, a reload) replaces the old prop.
      const earlier = get().fabricae.get(id);
      if (earlier) {
        if (get().selectedFabricaId === id) dropSelection(get, set);
        disposeFabricaGroup(earlier.mesh);
      } else {
        dropSelection(get, set);
      }
      group.position.set(position.x, position.y, position.z);
      group.scale.setScalar(1 / metrica);
      scene.add(group);
      const entry: PlacedFabricaEntry = {
        id,
        fabricaId: record.id,
        name: record.name,
        position: vec(position),
        rotation: { x: 0, y: 0, z: 0 },
        scale: 1,
        embedded,
        mesh: group,
        fabrica: record,
      };
      if (embedded) entry.fabricaData = fabricaData(record);
      publish(new Map(get().fabricae).set(id, entry));
      set({ selectedFabricaId: id });
      get()._autoSave();
      get().broadcastWhileHosting("mundus:fabrica-placed", placedMessage(entry));
      if (isSculptedType(record.type) && (record.sculpted?.primitives.length ?? 0) > 0) {
        void get().computeFabricaCSG(id);
      }
      return id;
    },

    async computeFabricaCSG(id) {
      const entry = get().fabricae.get(id);
      const primitives = entry?.fabrica.sculpted?.primitives;
      if (!entry || !get().scene || !isSculptedType(entry.fabrica.type) || !primitives?.length) return;
      const group = entry.mesh;
      try {
        const geometry = await fabricaSolid(primitives);
        if (!geometry) return;
        const now = get().fabricae.get(id);
        // Removed or replaced meanwhile: the solid belongs to nothing shown.
        if (!now || now.mesh !== group) {
          geometry.dispose();
          return;
        }
        const solid = placeSolid(group, now.fabrica, geometry);
        if (now.opacity !== undefined) setOpacity(solid, now.opacity);
        if (get().selectedFabricaId === id) setGlow(solid, true);
      } catch (error) {
        console.error("[CSG] Failed to compute CSG for fabrica:", id, error);
      }
    },

    removeFabrica(id) {
      if (refuseEdit(get, set, "Deleting a prop")) return;
      const entry = get().fabricae.get(id);
      dropSelection(get, set);
      if (entry) {
        disposeFabricaGroup(entry.mesh);
        const next = new Map(get().fabricae);
        next.delete(id);
        publish(next);
      }
      set({ selectedFabricaId: null });
      if (entry) get()._autoSave();
      get().broadcastWhileHosting("mundus:fabrica-removed", { id });
    },

    selectFabrica(id) {
      dropSelection(get, set);
      const entry = id ? get().fabricae.get(id) : undefined;
      if (entry && complete()) setGlow(entry.mesh, true);
      set({ selectedFabricaId: id, selectedObjectId: null });
      if (entry) showGizmo(entry.id);
    },

    updateFabricaTransform(id, position, rotation, scale) {
      const entry = get().fabricae.get(id);
      if (!entry) return;
      if (refuseEdit(get, set, scale !== undefined ? "Scaling a prop" : rotation ? "Turning a prop" : "Moving a prop"))
        return;
      const refusal = transformRefusal(position, scale);
      if (refusal) {
        get()._refuse(refusal);
        return;
      }
      if (rotation) rotation = { x: keptAngle(rotation.x), y: keptAngle(rotation.y), z: keptAngle(rotation.z) };
      const next = { ...entry };
      if (position) {
        next.position = vec(position);
        entry.mesh.position.set(position.x, position.y, position.z);
      }
      if (rotation) {
        next.rotation = vec(rotation);
        entry.mesh.rotation.set(rotation.x, rotation.y, rotation.z);
      }
      if (scale !== undefined) {
        next.scale = scale;
        entry.mesh.scale.setScalar(scale / get().metrica);
      }
      replaceEntry(next);
      get()._autoSave();
      get().broadcastWhileHosting("mundus:fabrica-moved", movedMessage(next));
    },

    updateFabricaProperties(id, { gravityEnabled, opacity }) {
      const entry = get().fabricae.get(id);
      if (!entry) return;
      if (refuseEdit(get, set, opacity !== undefined ? "Changing a prop's opacity" : "Changing a prop's gravity"))
        return;
      const next = { ...entry };
      if (gravityEnabled !== undefined) next.gravityEnabled = gravityEnabled;
      if (opacity !== undefined) {
        next.opacity = opacity;
        setOpacity(entry.mesh, opacity);
      }
      replaceEntry(next);
      get()._autoSave();
    },

    setWorldTransformMode(mode) {
      // A player in a session only looks: the map is the host's.
      if (mode !== "none" && refuseEdit(get, set, "Transforming a prop")) return;
      set({ worldTransformMode: mode });
      const { selectedFabricaId, fabricae, worldTransformControls: gizmo } = get();
      if (mode === "none" || !selectedFabricaId || !fabricae.has(selectedFabricaId) || !complete()) {
        if (mode === "none") releaseWorldGizmo(get, set);
        return;
      }
      if (gizmo) gizmo.setMode(gizmoModeOf(mode));
      else showGizmo(selectedFabricaId);
    },
  };
};

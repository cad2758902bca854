// Pointer input of the view: presses, moves and releases turned into terrain
// strokes (with their 50 ms repeats while held), tile expansion, the brush
// ring and the legend's incline indicator.
import type { LineBasicMaterial, Mesh, Object3D, Vector3 } from "three";
import { TILE_SIZE } from "../terrain/tileConstants";
import { terrainHeightAt } from "../terrain/tileGrid";
import type { MundusGet, MundusSet, MundusTool, PointerSlice, SliceOf, WorldPointerEvent } from "./mundusState";
import { refuseEdit } from "./viewOnly";

export const STROKE_REPEAT_MS = 50;
const BRUSH_TOOLS = new Set(["sculpe", "paint", "liquidum"]);
/** The tools whose press changes the map, by what they do. */
const TERRAIN_EDITS: Partial<Record<MundusTool, string>> = {
  expand: "Expanding the terrain",
  sculpe: "Sculpting",
  paint: "Painting",
  liquidum: "Pouring water",
  fabricate: "Placing a prop",
};

/** Points the shared ray from the camera through the pointer; false when the view is not there. */
function aim(get: MundusGet, event: WorldPointerEvent): boolean {
  const { container, camera, scene, mouse, raycaster } = get();
  if (!container || !camera || !scene) return false;
  const rect = container.getBoundingClientRect();
  mouse.x = ((event.clientX - rect.left) / rect.width) * 2 - 1;
  mouse.y = -((event.clientY - rect.top) / rect.height) * 2 + 1;
  raycaster.setFromCamera(mouse, camera);
  return true;
}

/** The first terrain point the ray meets, with its mesh. */
function terrainHit(get: MundusGet): { point: Vector3; mesh: Mesh } | null {
  const meshes: Mesh[] = [];
  for (const tile of get().tiles.values()) if (tile.mesh) meshes.push(tile.mesh);
  const [hit] = get().raycaster.intersectObjects(meshes, false);
  return hit ? { point: hit.point, mesh: hit.object as Mesh } : null;
}

/** The first sketch object or placed prop the ray meets, by its user-data type. */
function pickedThing(get: MundusGet): { type: string; id: string } | null {
  const targets: Object3D[] = [];
  for (const object of get().objects.values()) targets.push(object.mesh);
  for (const entry of get().fabricae.values()) targets.push(entry.mesh);
  const [hit] = get().raycaster.intersectObjects(targets, true);
  for (let node: Object3D | null = hit?.object ?? null; node; node = node.parent) {
    const data = node.userData as { type?: unknown; objectId?: unknown; fabricaId?: unknown };
    if (typeof data.type !== "string") continue;
    const id = data.type === "object" ? data.objectId : data.fabricaId;
    return { type: data.type, id: typeof id === "string" ? id : "" };
  }
  return null;
}

/** Presses of the select tool: picking, and the start of a prop drag. */
function selectAt(get: MundusGet, set: MundusSet, hit: { point: Vector3 } | null): void {
  const state = get();
  const picked = pickedThing(get);
  if (!picked) {
    state.selectObject(null);
    state.selectFabrica(null);
    return;
  }
  if (picked.type === "object") {
    state.selectFabrica(null);
    state.selectObject(picked.id);
    return;
  }
  if (picked.type !== "fabrica") {
    state.selectObject(null);
    state.selectFabrica(null);
    return;
  }
  if (picked.id !== state.selectedFabricaId) {
    state.selectObject(null);
    state.selectFabrica(picked.id);
    return;
  }
  const entry = state.fabricae.get(picked.id);
  if (!entry || state.worldTransformMode !== "none" || !hit) return;
  // A player only looks: the map is the host's.
  if (refuseEdit(get, set, "Moving a prop")) return;
  set({
    _draggingFabricaId: picked.id,
    _dragOffset: {
      x: entry.position.x - hit.point.x,
      y: entry.position.y - hit.point.y,
      z: entry.position.z - hit.point.z,
    },
    isDrawing: true,
  });
}

function dragTo(get: MundusGet, set: MundusSet, point: Vector3): void {
  const { _draggingFabricaId: id, _dragOffset: offset, fabricae } = get();
  const entry = id ? fabricae.get(id) : undefined;
  if (!entry || !offset) return;
  const position = { x: point.x + offset.x, y: point.y + offset.y, z: point.z + offset.z };
  entry.mesh.position.set(position.x, position.y, position.z);
  set({ fabricae: new Map(fabricae).set(entry.id, { ...entry, position }) });
}

function endDrag(get: MundusGet, set: MundusSet): void {
  const { _draggingFabricaId: id, fabricae } = get();
  if (!id) return;
  set({ _draggingFabricaId: null, _dragOffset: null, isDrawing: false });
  const entry = fabricae.get(id);
  if (!entry) return;
  set({ fabricae: new Map(fabricae) });
  get().broadcastWhileHosting("mundus:fabrica-moved", {
    id,
    position: { ...entry.position },
    rotation: { ...entry.rotation },
    scale: entry.scale,
  });
  get()._autoSave();
}

function applyStrokeAt(get: MundusGet, set: MundusSet, point: Vector3): void {
  const store = get();
  if (store.activeTool === "sculpe") {
    set({ _sculptLastPos: { x: point.x, z: point.z } });
    if (store.sculptMode === "smooth") store.smoothTerrain(point.x, point.z);
    else store.modifyTerrain(point.x, point.z, store.sculptMode === "raise" ? 0.1 : -0.1);
  } else if (store.activeTool === "paint") {
    store.paintTerrain(point.x, point.z, store.paintColor);
  } else if (store.activeTool === "liquidum") {
    set({ _liquidLastPos: { x: point.x, z: point.z } });
    store.applyLiquid(point.x, point.z);
  }
}

function updateBrushRing(get: MundusGet, hit: Vector3 | null): void {
  const { brushIndicator: ring, activeTool, brushSize } = get();
  if (!ring) return;
  if (!hit || !BRUSH_TOOLS.has(activeTool)) {
    ring.visible = false;
    return;
  }
  const radius = activeTool === "paint" ? 0.75 * brushSize : brushSize;
  ring.position.set(hit.x, hit.y + 0.1, hit.z);
  ring.scale.set(radius, 1, radius);
  ((ring as Mesh).material as LineBasicMaterial).color.setHex(activeTool === "liquidum" ? 0x3498db : 0xffffff);
  ring.visible = true;
}

function stopRepeats(get: MundusGet, set: MundusSet): void {
  const { _sculptInterval, _liquidInterval } = get();
  if (_sculptInterval) clearInterval(_sculptInterval);
  if (_liquidInterval) clearInterval(_liquidInterval);
  set({ _sculptInterval: null, _liquidInterval: null, _sculptLastPos: null, _liquidLastPos: null });
}

/** Repeats a held tool every 50 ms at its last point until the stroke ends or the tool changes. */
function startRepeat(get: MundusGet, set: MundusSet, tool: "sculpe" | "liquidum"): void {
  const timer = setInterval(() => {
    const store = get();
    if (!store.isDrawing || store.activeTool !== tool) {
      clearInterval(timer);
      set(tool === "sculpe" ? { _sculptInterval: null } : { _liquidInterval: null });
      return;
    }
    if (tool === "liquidum") {
      if (store._liquidLastPos) store.applyLiquid(store._liquidLastPos.x, store._liquidLastPos.z);
      return;
    }
    const at = store._sculptLastPos;
    if (!at) return;
    if (store.sculptMode === "smooth") store.smoothTerrain(at.x, at.z);
    else store.modifyTerrain(at.x, at.z, (store.sculptMode === "raise" ? 0.1 : -0.1) * store.brushStrength);
  }, STROKE_REPEAT_MS);
  set(tool === "sculpe" ? { _sculptInterval: timer } : { _liquidInterval: timer });
}

export const createPointerSlice: SliceOf<PointerSlice> = (set, get) => ({
  handlePointerDown(event) {
    if (event.button !== 0) return;
    if (!aim(get, event)) return;
    const state = get();
    if (state.editingPreview) return;
    if (state._transformControlsClicked) {
      set({ _transformControlsClicked: false });
      return;
    }
    const legend = state.gridLegend;
    if (legend && state.gridOverlay && legend.isInclineVisible()) {
      const axis = legend.raycastAxis(state.raycaster);
      legend.flipInclineDirection();
      if (axis) legend.showIncline(axis.point, axis.direction, (x, z) => terrainHeightAt(get().tiles, x, z));
    }

    const hit = terrainHit(get);
    const edit = TERRAIN_EDITS[state.activeTool];
    if (edit && refuseEdit(get, set, edit)) return;
    switch (state.activeTool) {
      case "select":
        selectAt(get, set, hit);
        return;
      case "fabricate":
        if (hit) set({ _pendingFabricaPosition: { x: hit.point.x, y: hit.point.y, z: hit.point.z } });
        return;
      case "expand": {
        if (!hit) return;
        const { tileX, tileZ } = hit.mesh.userData as { tileX: number; tileZ: number };
        const dx = hit.point.x - TILE_SIZE * tileX;
        const dz = hit.point.z - TILE_SIZE * tileZ;
        if (Math.abs(dx) > Math.abs(dz)) state.addTile(tileX + (dx > 0 ? 1 : -1), tileZ);
        else state.addTile(tileX, tileZ + (dz > 0 ? 1 : -1));
        return;
      }
      case "sculpe":
      case "paint": {
        state._beginStroke();
        set({ isDrawing: true });
        if (!hit) return;
        applyStrokeAt(get, set, hit.point);
        if (state.activeTool === "sculpe") startRepeat(get, set, "sculpe");
        return;
      }
      case "liquidum": {
        if (!hit) return;
        state._beginStroke();
        set({ isDrawing: true });
        applyStrokeAt(get, set, hit.point);
        startRepeat(get, set, "liquidum");
        return;
      }
      default:
        return;
    }
  },

  handlePointerMove(event) {
    if (event.buttons === 2) return;
    if (!aim(get, event)) return;
    const hit = terrainHit(get);
    updateBrushRing(get, hit?.point ?? null);
    const state = get();
    const legend = state.gridLegend;
    if (!state.isDrawing && legend && state.gridOverlay) {
      const axis = legend.raycastAxis(state.raycaster);
      if (axis) legend.showIncline(axis.point, axis.direction, (x, z) => terrainHeightAt(get().tiles, x, z));
      else if (legend.isInclineVisible()) legend.hideIncline();
    }
    if (state._draggingFabricaId) {
      if (hit) dragTo(get, set, hit.point);
      return;
    }
    if (state.isDrawing && hit) applyStrokeAt(get, set, hit.point);
  },

  handlePointerUp() {
    if (get()._draggingFabricaId) {
      endDrag(get, set);
      return;
    }
    stopRepeats(get, set);
    const { activeTool, isDrawing } = get();
    if (isDrawing && BRUSH_TOOLS.has(activeTool)) get().pushHistory();
    set({ isDrawing: false, _pendingHistorySnapshot: null });
  },
});

// Putting a checked map in place of the one shown: the world is cleared, the
// tiles take the map's grids, sketch objects are inflated again and props
// placed from their records. Nothing is saved or sent while it happens; what
// cannot be shown is kept aside and written back with the next save.
import { Color } from "three";
import type { CheckedMap } from "../maps/mapShape";
import { copyRecordIntoGrids } from "../maps/tileRecords";
import { disposeFabricaGroup } from "../placement/fabricaGroup";
import { buildSketchObjectMesh, disposeSketchObjectMesh } from "../placement/sketchObjectMesh";
import { SKY_COLOR } from "../terrain/tileConstants";
import { disposeTileMeshes } from "../terrain/tileMesh";
import type { MundusGet, MundusSet } from "./mundusState";
import { asHostChange } from "./viewOnly";
import { releaseWorldGizmo } from "./worldGizmo";

/** The open sky of a map, the same whether the map was just made or read from its file. */
export function showMapSky(get: MundusGet, set: MundusSet): void {
  const { scene } = get();
  if (!scene) return;
  scene.fog = null;
  scene.background = new Color(SKY_COLOR);
  set({ isUnderwater: false, underwaterColor: null });
}

/** Removes and releases the water, the tiles, the sketch objects and the props, and the gizmo. */
export function clearWorld(get: MundusGet, set: MundusSet): void {
  const state = get();
  releaseWorldGizmo(get, set);
  if (state.globalWaterMesh) {
    state.globalWaterMesh.removeFromParent();
    state.globalWaterMesh.geometry.dispose();
    (state.globalWaterMesh.material as { dispose(): void }).dispose();
  }
  for (const tile of state.tiles.values()) disposeTileMeshes(tile);
  for (const object of state.objects.values()) disposeSketchObjectMesh(object.mesh);
  for (const entry of state.fabricae.values()) disposeFabricaGroup(entry.mesh);
  set({
    globalWaterMesh: null,
    tiles: new Map(),
    objects: new Map(),
    fabricae: new Map(),
    selectedFabricaId: null,
    selectedObjectId: null,
    _draggingFabricaId: null,
    _dragOffset: null,
    _keptObjects: [],
    _keptFabricae: [],
    // The history names tiles of the terrain just released.
    historyStack: [],
    redoStack: [],
    _pendingHistorySnapshot: null,
  });
}

/** A prop's name for the user: its own, else its id, else "A prop". */
function propName(raw: unknown): string {
  const fields = typeof raw === "object" && raw !== null ? (raw as { name?: unknown; id?: unknown }) : {};
  if (typeof fields.name === "string" && fields.name.trim() !== "") return `The prop "${fields.name.slice(0, 80)}"`;
  if (typeof fields.id === "string" && fields.id !== "") return `The prop ${fields.id.slice(0, 40)}`;
  return "A prop";
}

/** One line of what could not be shown, and why. */
export function unshownLine(what: string, why: unknown): string {
  return `${what} could not be shown: ${why instanceof Error ? why.message : String(why)}`;
}

export interface ApplyOptions {
  /** Place props under the ids the map gives (a snapshot) instead of new ones (a file). */
  keepIds: boolean;
}

/** Shows the map; the caller has checked it and holds the map-change turn. */
export async function applyCheckedMap(
  get: MundusGet,
  set: MundusSet,
  map: CheckedMap,
  { keepIds }: ApplyOptions,
): Promise<void> {
  const { scene } = get();
  if (!scene) return;
  set({ _applyingMap: true });
  try {
    clearWorld(get, set);
    const { metrica } = map.metadata;
    showMapSky(get, set);
    set({ currentMap: { ...map.metadata }, metrica });
    get().gridLegend?.setMetrica(metrica);

    // Each tile's meshes are made once, from the grids the map gives it. The
    // tiles own one copy of the map's grids (the map may be shown again). A
    // game master's shared map is only viewed here: the ground nearest the
    // camera shows first and the rest follows in short tasks.
    const { grids: given } = map;
    get()._addTiles(
      map.tiles,
      given
        ? {
            heights: given.heights.slice(),
            colors: given.colors.slice(),
            waterLevels: given.waterLevels.slice(),
            waterColors: given.waterColors.slice(),
          }
        : (i, grids) => copyRecordIntoGrids(map.tiles[i], grids),
      get()._mapFromPeer ? "nearest first" : "at once",
    );
    get().rebuildGlobalWaterMesh();

    const unshown: string[] = [];
    const keptObjects: unknown[] = [];
    for (const checked of map.objects) {
      if (!checked.shown) {
        console.error("Failed to rebuild Teddy object:", checked.reason);
        unshown.push(unshownLine("A sketch object", checked.reason));
        keptObjects.push(checked.kept);
        continue;
      }
      const object = checked.shown;
      try {
        const mesh = await buildSketchObjectMesh(object.sketchPoints, object.color);
        mesh.userData = { sketchPoints: object.sketchPoints };
        if (get().scene !== scene) {
          disposeSketchObjectMesh(mesh);
          return;
        }
        get().addObject({ ...object, mesh });
      } catch (error) {
        console.error("Failed to rebuild Teddy object:", error);
        unshown.push(unshownLine("A sketch object", error));
        keptObjects.push(checked.raw);
      }
    }

    const keptFabricae: unknown[] = [];
    // Putting the map in place is no edit of the user's: it passes the view-only rules.
    asHostChange(() => {
      for (const checked of map.fabricae) {
        if (!checked.shown) {
          console.error("Failed to parse embedded fabrica:", checked.reason);
          unshown.push(unshownLine(propName(checked.kept), checked.reason));
          keptFabricae.push(checked.kept);
          continue;
        }
        const { entry, record } = checked.shown;
        try {
          const id = get().placeFabrica(record, entry.position, entry.embedded, keepIds ? entry.id : undefined);
          if (!id) throw new Error("the view was closed");
          const { x, y, z } = entry.rotation;
          if (entry.scale !== 1 || x !== 0 || y !== 0 || z !== 0)
            get().updateFabricaTransform(id, undefined, entry.rotation, entry.scale);
          if (entry.opacity !== undefined || entry.gravityEnabled !== undefined)
            get().updateFabricaProperties(id, { opacity: entry.opacity, gravityEnabled: entry.gravityEnabled });
        } catch (error) {
          console.error("Failed to place embedded fabrica:", entry.id, error);
          unshown.push(unshownLine(propName(entry), error));
          keptFabricae.push(checked.raw);
        }
      }
    });

    set({ _keptObjects: keptObjects, _keptFabricae: keptFabricae, selectedFabricaId: null });
    get()._noteUnshown(unshown, true);
    get()._publishTiles();
    get().updateGrid();
  } finally {
    set({ _applyingMap: false, mapGeneration: get().mapGeneration + 1 });
  }
}

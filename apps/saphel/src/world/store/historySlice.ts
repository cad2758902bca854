// Terrain history: one entry per stroke (pointer down to up), 50 deep, with
// redo. An entry holds the grids of only the tiles the stroke changed.
import { copyGrids, openEdges, type TerrainTile } from "../terrain/tileGrid";
import { rebuildSkirt, writeGridsToGeometry } from "../terrain/tileMesh";
import {
  emptySnapshot,
  keepBeforeChange,
  pushBounded,
  snapshotOfSameTiles,
  type TerrainSnapshot,
} from "../tools/terrainSnapshot";
import type { HistorySlice, MundusGet, SliceOf } from "./mundusState";
import { refuseEdit } from "./viewOnly";

/** Puts an entry's grids back into the tiles that still exist, then refreshes water, grid and file. */
function applySnapshot(get: MundusGet, entry: TerrainSnapshot): void {
  const { tiles } = get();
  for (const [key, grids] of entry.tiles) {
    const tile = tiles.get(key);
    if (!tile?.mesh) continue;
    copyGrids(grids, tile);
    writeGridsToGeometry(tile.mesh.geometry, tile);
    rebuildSkirt(tile, openEdges(tiles, tile.x, tile.z));
  }
  const store = get();
  store.rebuildGlobalWaterMesh();
  store._publishTiles();
  store._autoSave();
  store.updateGrid();
}

/** The history slice, and the hook the tools call before they first change a tile in a stroke. */
export function createHistorySlice(): {
  slice: SliceOf<HistorySlice>;
  touch(get: MundusGet, tile: TerrainTile): void;
} {
  let seen = new WeakSet<TerrainTile>();
  return {
    touch(get, tile) {
      if (seen.has(tile)) return;
      const pending = get()._pendingHistorySnapshot;
      if (!pending) return;
      seen.add(tile);
      keepBeforeChange(pending, tile);
    },
    slice: (set, get) => ({
      historyStack: [],
      redoStack: [],
      _pendingHistorySnapshot: null,

      _beginStroke() {
        seen = new WeakSet();
        set({ _pendingHistorySnapshot: emptySnapshot() });
      },

      pushHistory() {
        const { _pendingHistorySnapshot: pending, historyStack } = get();
        if (!pending) return;
        // A stroke that changed nothing leaves no entry to undo.
        if (pending.tiles.size === 0) {
          set({ _pendingHistorySnapshot: null });
          return;
        }
        set({ historyStack: pushBounded(historyStack, pending), redoStack: [], _pendingHistorySnapshot: null });
      },

      undo() {
        const { historyStack, redoStack, tiles } = get();
        const entry = historyStack.at(-1);
        if (!entry) return;
        if (refuseEdit(get, set, "Undoing a terrain change")) return;
        set({ historyStack: historyStack.slice(0, -1), redoStack: [...redoStack, snapshotOfSameTiles(tiles, entry)] });
        applySnapshot(get, entry);
      },

      redo() {
        const { historyStack, redoStack, tiles } = get();
        const entry = redoStack.at(-1);
        if (!entry) return;
        if (refuseEdit(get, set, "Redoing a terrain change")) return;
        set({
          redoStack: redoStack.slice(0, -1),
          historyStack: pushBounded(historyStack, snapshotOfSameTiles(tiles, entry)),
        });
        applySnapshot(get, entry);
      },

      canUndo: () => get().historyStack.length > 0,
      canRedo: () => get().redoStack.length > 0,
    }),
  };
}

// Terrain tool settings and one brush application of each tool.
import type { TerrainTile } from "../terrain/tileGrid";
import { applyLiquid } from "../tools/liquid";
import { paintTerrain } from "../tools/paint";
import { raiseTerrain, smoothTerrain } from "../tools/sculpt";
import type { MundusGet, SliceOf, ToolSlice } from "./mundusState";

export function createToolSlice(touch: (get: MundusGet, tile: TerrainTile) => void): SliceOf<ToolSlice> {
  return (set, get) => {
    const brush = () => {
      const { brushSize, brushStrength } = get();
      return { brushSize, brushStrength, touch: (tile: TerrainTile) => touch(get, tile) };
    };
    const afterHeights = (changed: Set<TerrainTile>) => {
      if (changed.size === 0) return;
      const store = get();
      store._publishTiles();
      store._autoSave();
      store._debouncedGridUpdate();
    };

    return {
      activeTool: "view",
      sculptMode: "raise",
      brushSize: 3,
      brushStrength: 0.5,
      paintColor: "#4a7c4e",
      liquidMode: "fill",
      liquidColor: "#3498db",
      liquidOpacity: 0.6,
      _liquidLastPos: null,
      _liquidInterval: null,
      _sculptInterval: null,
      _sculptLastPos: null,
      isDrawing: false,
      brushIndicator: null,

      setSculptMode: (sculptMode) => set({ sculptMode }),
      setBrushSize: (brushSize) => set({ brushSize }),
      setBrushStrength: (brushStrength) => set({ brushStrength }),
      setPaintColor: (paintColor) => set({ paintColor }),
      setLiquidMode: (liquidMode) => set({ liquidMode }),
      setLiquidColor: (liquidColor) => set({ liquidColor }),
      setLiquidOpacity: (value) => set({ liquidOpacity: Math.min(1, Math.max(0.1, value)) }),

      modifyTerrain(x, z, amount) {
        if (!get().scene) return;
        afterHeights(raiseTerrain(get().tiles, x, z, amount, brush()));
      },

      smoothTerrain(x, z) {
        if (!get().scene) return;
        afterHeights(smoothTerrain(get().tiles, x, z, brush()));
      },

      paintTerrain(x, z, colour) {
        const changed = paintTerrain(get().tiles, x, z, colour, brush());
        if (changed.size === 0) return;
        get()._publishTiles();
        get()._autoSave();
      },

      applyLiquid(x, z) {
        const { liquidMode, liquidColor } = get();
        const changed = applyLiquid(get().tiles, x, z, { ...brush(), liquidMode, liquidColor });
        if (changed.size === 0) return;
        const store = get();
        store.rebuildGlobalWaterMesh();
        store._publishTiles();
        store._autoSave();
      },
    };
  };
}

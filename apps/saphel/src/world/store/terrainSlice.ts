// Terrain tiles, the water surface, the measuring grid and the map scale.
import { tileRefusal } from "../maps/mapLimits";
import { buildGridMesh, disposeGridMesh, refreshGridLines } from "../grid/gridMesh";
import { GRID_SIZE, METRICA_DEFAULT, METRICA_MAX, METRICA_MIN } from "../terrain/tileConstants";
import {
  SIDE_STEP,
  copyGrids,
  gridsOfPlace,
  heightSampler,
  openEdges,
  seededGrids,
  tileKey,
  type TerrainTile,
} from "../terrain/tileGrid";
import {
  buildSkirtMesh,
  buildTerrainMesh,
  disposeTileMeshes,
  rebuildSkirt,
  writeGridsToGeometry,
} from "../terrain/tileMesh";
import { buildWaterGeometry, buildWaterMesh } from "../terrain/waterMesh";
import type { SliceOf, TerrainSlice } from "./mundusState";
import { tileMeshesLater } from "./tileMeshesLater";
import { refuseEdit } from "./viewOnly";

export const GRID_REFRESH_DELAY_MS = 100;

export const createTerrainSlice: SliceOf<TerrainSlice> = (set, get) => {
  const heightAt = () => heightSampler(get().tiles);
  const later = tileMeshesLater(get, set);
  /** When the grid's lines follow the ground again, and how often that was asked: a timer that finds it asked since it was set waits out the rest. */
  let gridDue = 0;
  let gridAsked = 0;
  const armGridRefresh = (ms: number) => {
    const armedAt = gridAsked;
    const timer = setTimeout(() => {
      if (get()._gridUpdateTimeout !== timer) return;
      const left = gridAsked === armedAt ? 0 : Math.min(gridDue - performance.now(), GRID_REFRESH_DELAY_MS);
      if (left > 0) {
        armGridRefresh(left);
        return;
      }
      set({ _gridUpdateTimeout: null });
      const { gridMesh: current, gridOverlay, gridLegend } = get();
      if (!current) return;
      refreshGridLines(current, { size: GRID_SIZE, overlay: gridOverlay }, heightAt());
      gridLegend?.invalidate();
    }, ms);
    set({ _gridUpdateTimeout: timer });
  };

  return {
    tiles: new Map(),
    metrica: METRICA_DEFAULT,
    gridEnabled: true,
    gridOverlay: true,
    gridMesh: null,
    gridLegend: null,
    _gridUpdateTimeout: null,
    globalWaterMesh: null,
    _tileMeshesWaiting: false,

    _publishTiles() {
      set({ tiles: new Map(get().tiles) });
    },

    addTile(x, z) {
      const { scene, tiles } = get();
      const key = tileKey(x, z);
      if (!scene || tiles.has(key)) return;
      const refusal = tileRefusal(tiles.size, x, z);
      if (refusal) {
        get()._refuse(refusal);
        return;
      }
      const grids = seededGrids(tiles, x, z);
      const tile: TerrainTile = { x, z, ...grids, mesh: null, skirtMesh: null };
      tile.mesh = buildTerrainMesh(tile);
      tile.skirtMesh = buildSkirtMesh(tile);
      scene.add(tile.mesh, tile.skirtMesh);
      const next = new Map(tiles).set(key, tile);
      rebuildSkirt(tile, openEdges(next, x, z));
      for (const [dx, dz] of Object.values(SIDE_STEP)) {
        const neighbour = next.get(tileKey(x + dx, z + dz));
        if (neighbour) rebuildSkirt(neighbour, openEdges(next, neighbour.x, neighbour.z));
      }
      set({ tiles: next });
      get()._autoSave();
    },

    _addTiles(places, fill, meshes = "at once") {
      const { scene } = get();
      if (!scene) return;
      const next = new Map(get().tiles);
      const madeLater: TerrainTile[] = [];
      // Tiles whose skirts may change: the new ones, their neighbours, and tiles given grids again.
      const reskirt = new Set<TerrainTile>();
      places.forEach((place, i) => {
        const key = tileKey(place.x, place.z);
        const earlier = next.get(key);
        if (earlier) {
          // As `addTile` leaves a tile that is there, and its grids are then written over.
          if (typeof fill === "function") fill(i, earlier);
          else copyGrids(gridsOfPlace(fill, i), earlier);
          if (earlier.mesh) writeGridsToGeometry(earlier.mesh.geometry, earlier);
          reskirt.add(earlier);
          return;
        }
        // Grids given whole need no seeding from the neighbours, nor a tile's copy of their own.
        const grids = typeof fill === "function" ? seededGrids(next, place.x, place.z) : gridsOfPlace(fill, i);
        if (typeof fill === "function") fill(i, grids);
        const tile: TerrainTile = { x: place.x, z: place.z, ...grids, mesh: null, skirtMesh: null };
        next.set(key, tile);
        // A tile made later gets its skirt then; until then it has none to rebuild.
        if (meshes === "nearest first") madeLater.push(tile);
        else {
          tile.mesh = buildTerrainMesh(tile);
          tile.skirtMesh = buildSkirtMesh(tile);
          scene.add(tile.mesh, tile.skirtMesh);
        }
        reskirt.add(tile);
        for (const [dx, dz] of Object.values(SIDE_STEP)) {
          const neighbour = next.get(tileKey(place.x + dx, place.z + dz));
          if (neighbour) reskirt.add(neighbour);
        }
      });
      for (const tile of reskirt) rebuildSkirt(tile, openEdges(next, tile.x, tile.z));
      set({ tiles: next });
      later.add(madeLater);
      get()._autoSave();
    },

    _finishTileMeshes() {
      later.finish();
    },

    removeTile(x, z) {
      const { tiles } = get();
      const key = tileKey(x, z);
      const tile = tiles.get(key);
      if (!tile) return;
      disposeTileMeshes(tile);
      const next = new Map(tiles);
      next.delete(key);
      set({ tiles: next });
      get()._autoSave();
    },

    updateGrid() {
      const { scene, gridMesh, gridOverlay, gridEnabled, gridLegend, metrica } = get();
      if (!scene) return;
      if (gridMesh) disposeGridMesh(gridMesh);
      const mesh = buildGridMesh({ size: GRID_SIZE, overlay: gridOverlay }, heightAt());
      mesh.visible = gridEnabled;
      scene.add(mesh);
      if (gridLegend) {
        gridLegend.setMetrica(metrica);
        gridLegend.invalidate();
        gridLegend.visible = gridOverlay;
      }
      set({ gridMesh: mesh });
    },

    _debouncedGridUpdate() {
      const { _gridUpdateTimeout, gridMesh } = get();
      if (!gridMesh) {
        if (_gridUpdateTimeout) {
          clearTimeout(_gridUpdateTimeout);
          set({ _gridUpdateTimeout: null });
        }
        return;
      }
      // A brush stroke asks every frame: the timer already set waits out the rest of the delay.
      gridAsked += 1;
      gridDue = performance.now() + GRID_REFRESH_DELAY_MS;
      if (!_gridUpdateTimeout) armGridRefresh(GRID_REFRESH_DELAY_MS);
    },

    setGridEnabled(on) {
      const { gridMesh } = get();
      if (gridMesh) gridMesh.visible = on;
      set({ gridEnabled: on });
    },

    setGridOverlay(on) {
      set({ gridOverlay: on });
      get().updateGrid();
    },

    setMetrica(value) {
      // An empty number field gives NaN: keep the scale rather than spread it.
      if (!Number.isFinite(value)) return;
      if (refuseEdit(get, set, "Changing the map's scale")) return;
      set({ metrica: Math.min(METRICA_MAX, Math.max(METRICA_MIN, value)) });
      get().updateGrid();
      get()._autoSave();
    },

    rebuildGlobalWaterMesh() {
      const { scene, globalWaterMesh, tiles, liquidOpacity } = get();
      if (!scene) return;
      if (globalWaterMesh) {
        globalWaterMesh.removeFromParent();
        globalWaterMesh.geometry.dispose();
        (globalWaterMesh.material as { dispose(): void }).dispose();
      }
      const geometry = buildWaterGeometry(tiles);
      if (!geometry) {
        set({ globalWaterMesh: null });
        return;
      }
      const mesh = buildWaterMesh(geometry, liquidOpacity);
      scene.add(mesh);
      set({ globalWaterMesh: mesh });
    },
  };
};

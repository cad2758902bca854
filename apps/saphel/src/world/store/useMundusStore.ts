// The world store: the 3D view, the terrain, its tools and history, the
// open map, placed props and sketch objects, put
// together from one slice per concern. The three.js objects it holds live
// beside React, never in component state.
import { create } from "zustand";
import { createEditingSlice } from "./editingSlice";
import { createFabricaSlice } from "./fabricaSlice";
import { createHistorySlice } from "./historySlice";
import { createMapSlice } from "./mapSlice";
import { createNoticeSlice } from "./noticeSlice";
import type { MundusState } from "./mundusState";
import { createObjectSlice } from "./objectSlice";
import { createPointerSlice } from "./pointerSlice";
import { createTerrainSlice } from "./terrainSlice";
import { createToolSlice } from "./toolSlice";
import { createViewSlice } from "./viewSlice";
import { createRedrawDemand, watchStore } from "../view/redrawDemand";

/** A fresh world store (the app has one; tests and benchmarks make their own). */
export function createMundusStore() {
  const history = createHistorySlice();
  const redraw = createRedrawDemand();
  const store = create<MundusState>()((set, get) => ({
    ...createViewSlice(redraw)(set, get),
    isUnderwater: false,
    underwaterColor: null,
    ...createMapSlice(set, get),
    ...createTerrainSlice(set, get),
    ...createToolSlice(history.touch)(set, get),
    ...history.slice(set, get),
    ...createPointerSlice(set, get),
    ...createFabricaSlice(set, get),
    ...createObjectSlice(set, get),
    ...createEditingSlice(redraw)(set, get),
    ...createNoticeSlice(set, get),
  }));
  watchStore(store, redraw);
  return store;
}

export const useMundusStore = createMundusStore();

// State of the floating panels: which are open, minimised or docked, where
// each floats and how big it is. The layout part is kept in local storage
// under "saphel:satellites" and merged panel by panel when the page starts.
import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";
import { bringIntoView } from "./dragPosition";
import { STANDALONE_FABRICATOR, type FabricatorContext } from "./fabricatorContext";
import {
  currentViewport,
  defaultSatellitePosition,
  fitSize,
  keepInWindow as keepFrameInWindow,
  placeSatellite,
  type PlacedPanel,
} from "./placement";
import {
  SATELLITE_DEFAULT_SIZES,
  SATELLITE_IDS,
  isSatelliteId,
  satelliteDockZones,
  type DockZone,
  type Point,
  type SatelliteId,
  type Size,
} from "./satelliteCatalog";

export interface SatelliteState {
  isOpen: boolean;
  isMinimized: boolean;
  hasUnread: boolean;
  position: Point;
  size: Size;
  isDocked: boolean;
  dockZone?: DockZone;
  prefersDocked: boolean;
  pendingDragOffset?: Point;
}

export type SatelliteMap = Record<SatelliteId, SatelliteState>;

export interface SatelliteStore {
  satellites: SatelliteMap;
  scaenaActive: boolean;
  fabricatorContext: FabricatorContext;
  openSatellite: (id: SatelliteId, options?: { docked?: boolean }) => void;
  closeSatellite: (id: SatelliteId) => void;
  minimizeSatellite: (id: SatelliteId) => void;
  restoreSatellite: (id: SatelliteId) => void;
  updatePosition: (id: SatelliteId, position: Point) => void;
  updateSize: (id: SatelliteId, size: Size) => void;
  setUnread: (id: SatelliteId, unread: boolean) => void;
  clearUnread: (id: SatelliteId) => void;
  dockSatellite: (id: SatelliteId) => void;
  undockSatellite: (id: SatelliteId, position: Point, dragOffset: Point) => void;
  undockForScaenaClose: (id: SatelliteId) => void;
  setScaenaActive: (active: boolean) => void;
  clearPendingDrag: (id: SatelliteId) => void;
  setFabricatorContext: (context: FabricatorContext) => void;
  /** After the window changed size: every floating panel fits and lies inside it again. */
  keepInWindow: () => void;
}

export const SATELLITES_STORAGE_KEY = "saphel:satellites";

/** The saved fields of one panel. */
type SavedField = "isOpen" | "isMinimized" | "position" | "size" | "isDocked" | "prefersDocked";
type SavedSatellite = Pick<SatelliteState, SavedField>;

export function defaultSatelliteState(id: SatelliteId): SatelliteState {
  const dockZone = satelliteDockZones[id];
  const state: SatelliteState = {
    isOpen: false,
    isMinimized: false,
    hasUnread: false,
    position: { x: -1000, y: -1000 },
    size: { ...SATELLITE_DEFAULT_SIZES[id] },
    isDocked: false,
    prefersDocked: dockZone !== undefined,
  };
  if (dockZone) state.dockZone = dockZone;
  return state;
}

export function defaultSatellites(): SatelliteMap {
  const map = {} as SatelliteMap;
  for (const id of SATELLITE_IDS) map[id] = defaultSatelliteState(id);
  return map;
}

function placed(
  satellites: SatelliteMap,
  exclude: SatelliteId,
  include: (s: SatelliteState) => boolean,
): PlacedPanel[] {
  return SATELLITE_IDS.filter((id) => id !== exclude && include(satellites[id])).map((id) => ({
    id,
    position: satellites[id].position,
    size: satellites[id].size,
  }));
}

const floating = (s: SatelliteState) => s.isOpen && !s.isMinimized && !s.isDocked;
const shown = (s: SatelliteState) => s.isOpen && !s.isMinimized;

function isPoint(v: unknown): v is Point {
  return typeof v === "object" && v !== null && Number.isFinite((v as Point).x) && Number.isFinite((v as Point).y);
}

function isSize(v: unknown): v is Size {
  return (
    typeof v === "object" && v !== null && Number.isFinite((v as Size).width) && Number.isFinite((v as Size).height)
  );
}

/** Lays each saved panel's fields over its defaults; unknown panels and malformed fields are ignored. */
export function mergeSavedSatellites(saved: unknown, viewport = currentViewport()): SatelliteMap {
  const result = defaultSatellites();
  if (typeof saved !== "object" || saved === null) return result;
  for (const [id, entry] of Object.entries(saved as Record<string, unknown>)) {
    if (!isSatelliteId(id) || typeof entry !== "object" || entry === null) continue;
    const record = entry as Record<string, unknown>;
    const next: SatelliteState = { ...result[id] };
    for (const flag of ["isOpen", "isMinimized", "isDocked", "prefersDocked"] as const) {
      if (typeof record[flag] === "boolean") next[flag] = record[flag] as boolean;
    }
    if (isPoint(record.position)) next.position = { x: record.position.x, y: record.position.y };
    if (isSize(record.size)) next.size = { width: record.size.width, height: record.size.height };
    if (next.isOpen) next.position = bringIntoView(next.position, next.size, viewport);
    result[id] = next;
  }
  return result;
}

function savedForm(satellites: SatelliteMap): Record<SatelliteId, SavedSatellite> {
  const out = {} as Record<SatelliteId, SavedSatellite>;
  for (const id of SATELLITE_IDS) {
    const s = satellites[id];
    out[id] = {
      isOpen: s.isOpen,
      isMinimized: s.isMinimized,
      position: s.position,
      size: s.size,
      isDocked: s.isDocked,
      prefersDocked: s.prefersDocked,
    };
  }
  return out;
}

export const useSatelliteStore = create<SatelliteStore>()(
  persist(
    (set, get) => {
      const patch = (id: SatelliteId, fields: Partial<SatelliteState>) =>
        set((state) => ({ satellites: { ...state.satellites, [id]: { ...state.satellites[id], ...fields } } }));

      return {
        satellites: defaultSatellites(),
        scaenaActive: false,
        fabricatorContext: STANDALONE_FABRICATOR,

        openSatellite: (id, options) => {
          const { satellites } = get();
          const current = satellites[id];
          if (current.isOpen) {
            if (current.isMinimized) patch(id, { isMinimized: false });
            return;
          }
          const wantsDock = options?.docked ?? current.isDocked;
          if (wantsDock && current.dockZone) {
            patch(id, { isOpen: true, isMinimized: false, isDocked: true });
            return;
          }
          const others = placed(satellites, id, floating);
          const viewport = currentViewport();
          const start = defaultSatellitePosition(id, others, viewport, fitSize(current.size, viewport));
          const { position, size } = placeSatellite(id, start, current.size, others, viewport);
          patch(id, { isOpen: true, isMinimized: false, isDocked: false, position, size });
        },

        closeSatellite: (id) => patch(id, { isOpen: false, isMinimized: false, hasUnread: false }),

        minimizeSatellite: (id) => patch(id, { isMinimized: true }),

        restoreSatellite: (id) => {
          const { satellites } = get();
          const current = satellites[id];
          const others = placed(satellites, id, shown);
          const { position, size } = placeSatellite(id, current.position, current.size, others);
          patch(id, { isMinimized: false, hasUnread: false, position, size });
        },

        updatePosition: (id, position) => patch(id, { position: { x: position.x, y: position.y } }),
        updateSize: (id, size) => patch(id, { size: { width: size.width, height: size.height } }),
        setUnread: (id, unread) => patch(id, { hasUnread: unread }),
        clearUnread: (id) => patch(id, { hasUnread: false }),

        dockSatellite: (id) => {
          if (!get().satellites[id].dockZone) return;
          patch(id, { isDocked: true, isMinimized: false, prefersDocked: true });
        },

        undockSatellite: (id, position, dragOffset) =>
          patch(id, {
            isDocked: false,
            prefersDocked: false,
            position: { ...position },
            pendingDragOffset: { ...dragOffset },
          }),

        undockForScaenaClose: (id) => {
          const { satellites } = get();
          const current = satellites[id];
          if (!current.isDocked) return;
          const others = placed(satellites, id, floating);
          const viewport = currentViewport();
          const start = defaultSatellitePosition(id, others, viewport, fitSize(current.size, viewport));
          const { position, size } = placeSatellite(id, start, current.size, others, viewport);
          patch(id, { isDocked: false, position, size });
        },

        setScaenaActive: (active) => set({ scaenaActive: active }),

        clearPendingDrag: (id) =>
          set((state) => {
            const { pendingDragOffset: _drop, ...rest } = state.satellites[id];
            return { satellites: { ...state.satellites, [id]: rest } };
          }),

        setFabricatorContext: (context) => set({ fabricatorContext: context }),

        keepInWindow: () => {
          const viewport = currentViewport();
          const { satellites } = get();
          let changed = false;
          const next = { ...satellites };
          for (const id of SATELLITE_IDS) {
            const current = satellites[id];
            if (!floating(current)) continue;
            const size = fitSize(current.size, viewport);
            const position = keepFrameInWindow(current.position, size, viewport);
            if (
              size.width === current.size.width &&
              size.height === current.size.height &&
              position.x === current.position.x &&
              position.y === current.position.y
            )
              continue;
            next[id] = { ...current, size, position };
            changed = true;
          }
          if (changed) set({ satellites: next });
        },
      };
    },
    {
      name: SATELLITES_STORAGE_KEY,
      version: 0,
      storage: createJSONStorage(() => localStorage),
      partialize: (state) => ({ satellites: savedForm(state.satellites) }),
      merge: (persisted, current) => ({
        ...current,
        satellites: mergeSavedSatellites((persisted as { satellites?: unknown } | undefined)?.satellites),
      }),
    },
  ),
);

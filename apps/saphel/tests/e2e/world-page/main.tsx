// Test-only page for the world view's browser tests: the app's own DUDEZI
// screen (the same component the mundus tab shows), mounted and unmounted on
// request over a small open map that lives in memory only, with the world
// store and the renderer's counters open to the test; with the ZUZUDAVEDO
// panel beside it, a prop can be edited in place as the app does it.
// Built by those tests themselves; never part of the app bundle.
import type { DirectionalLight } from "three";
import { createRoot, type Root } from "react-dom/client";
import { flushSync } from "react-dom";
import "../../../src/styles/index.css";
import { MundusScreen } from "../../../src/world/screen/MundusScreen";
import { createFabricaRecord } from "../../../src/props/fabricaRecord";
import { FabricatorPanel } from "../../../src/shell/fabricatorPanel";
import { useFabricaStore } from "../../../src/props/store/useFabricaStore";
import { useSatelliteStore } from "../../../src/frame/panels/useSatelliteStore";
import { useMundusStore } from "../../../src/world/store/useMundusStore";

interface Released {
  geometries: number;
  textures: number;
  programs: number;
}

const host = document.getElementById("root")!;
let root: Root | null = null;
/** What each renderer still held on the GPU when the view gave it up. */
const released: Released[] = [];

/** An open map without a campaign folder: nothing is written. */
const MEMORY_MAP = {
  id: "memory",
  name: "Meadow",
  createdAt: "2026-01-01T00:00:00.000Z",
  updatedAt: "2026-01-01T00:00:00.000Z",
  version: 1,
  metrica: 1,
};

function mount(withPanel = false): void {
  root = createRoot(host);
  flushSync(() =>
    root!.render(
      withPanel ? (
        <>
          <MundusScreen />
          <FabricatorPanel />
        </>
      ) : (
        <MundusScreen />
      ),
    ),
  );
  // Three by three tiles around the origin.
  const { addTile } = useMundusStore.getState();
  for (let z = -1; z <= 1; z++) for (let x = -1; x <= 1; x++) addTile(x, z);
  flushSync(() => useMundusStore.setState({ currentMap: MEMORY_MAP }));
  const renderer = useMundusStore.getState().renderer;
  if (!renderer) return;
  const dispose = renderer.dispose.bind(renderer);
  renderer.dispose = () => {
    const { memory, programs } = renderer.info;
    released.push({ geometries: memory.geometries, textures: memory.textures, programs: programs?.length ?? 0 });
    dispose();
  };
}

function unmount(): void {
  flushSync(() => root?.unmount());
  root = null;
}

function sun(): DirectionalLight | undefined {
  const found = useMundusStore.getState().scene?.children.find((node) => (node as DirectionalLight).isDirectionalLight);
  return found as DirectionalLight | undefined;
}

const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

const api = {
  mount,
  unmount,
  released: () => released,
  heights: () => [...useMundusStore.getState().tiles.entries()].map(([key, tile]) => [key, Array.from(tile.heights)]),
  memory: () => {
    const renderer = useMundusStore.getState().renderer;
    return renderer ? { ...renderer.info.memory, programs: renderer.info.programs?.length ?? 0 } : null;
  },
  /** The renderer's counters once the view has drawn a few frames and two frames in a row agree. */
  async settledMemory() {
    for (let i = 0; i < 3; i++) await frame();
    let last = JSON.stringify(api.memory());
    for (;;) {
      await frame();
      const now = JSON.stringify(api.memory());
      if (now === last) return api.memory();
      last = now;
    }
  },
  state: () => {
    const s = useMundusStore.getState();
    return { activeTool: s.activeTool, mode: s.mode, history: s.historyStack.length, tiles: s.tiles.size };
  },
  setTool: (tool: Parameters<ReturnType<typeof useMundusStore.getState>["setTool"]>[0]) =>
    useMundusStore.getState().setTool(tool),
  setMode: (mode: "forge" | "ludarium") => useMundusStore.getState().setMode(mode),
  /** Client coordinates of the world point (x, 0, z) in the current view. */
  screenPoint: (x: number, z: number) => {
    const { camera, container } = useMundusStore.getState();
    const rect = container!.getBoundingClientRect();
    const p = camera!.position.clone().set(x, 0, z).project(camera!);
    return [rect.left + ((p.x + 1) / 2) * rect.width, rect.top + ((1 - p.y) / 2) * rect.height];
  },
  contexts: () => document.querySelectorAll("canvas").length,
  /** A red block edited in place at world (x, 0, z), as the prop panel starts it. */
  editBlock: (x: number, z: number) => {
    const record = createFabricaRecord("sculpted-object");
    record.sculpted = {
      primitives: [
        {
          id: "prim_1_block",
          type: "cube",
          operation: "union",
          position: [0, 1, 0],
          rotation: [0, 0, 0],
          scale: [3, 2, 3],
          color: "#dd2222",
        },
      ],
    };
    useMundusStore.getState().setEditingPreview(record, { x, y: 0, z });
  },
  /** DUDEZI with the ZUZUDAVEDO panel editing a prop of four parts in place, as the panel starts it from the map. */
  editInPlace: async () => {
    unmount();
    mount(true);
    const record = createFabricaRecord("sculpted-object");
    record.name = "Watchtower";
    record.sculpted = {
      primitives: [
        ["cube", [0, 1, 0], [3, 2, 3], "#aa5533"],
        ["cylinder", [0, 3, 0], [1, 2, 1], "#887766"],
        ["cone", [0, 4.5, 0], [2, 1, 2], "#aa2222"],
        ["sphere", [1.5, 2.5, 1.5], [0.6, 0.6, 0.6], "#ddddaa"],
      ].map(([type, position, scale, color], i) => ({
        id: `prim_1_part${i}`,
        type: type as string,
        operation: "union",
        position: position as [number, number, number],
        rotation: [0, 0, 0] as [number, number, number],
        scale: scale as [number, number, number],
        color: color as string,
      })),
    };
    useMundusStore.setState({ _pendingFabricaPosition: { x: 0, y: 0, z: 0 } });
    const fabrica = useFabricaStore.getState();
    await fabrica.loadFabrica(record);
    fabrica.setContext("editing-inworld");
    flushSync(() => useSatelliteStore.getState().openSatellite("fabricator"));
  },
  selectPart: (index: number) => useFabricaStore.getState().selectPrimitive(`prim_1_part${index}`),
  editingName: () => useMundusStore.getState().editingPreview?.fabrica.name ?? null,
  /** How many times the renderer has drawn the scene (each pass of a frame counts). */
  renders: () => useMundusStore.getState().renderer?.info.render.frame ?? 0,
  /** The ids of the shader programs the renderer holds now. */
  programIds: () => (useMundusStore.getState().renderer?.info.programs ?? []).map((p) => p.id),
  editingSolid: () => useMundusStore.getState().editingCSGMesh !== null,
  /** The camera moved to (x, y, z), looking at the middle of the map. */
  viewFrom: (x: number, y: number, z: number) => {
    const { camera, controls, requestFrame } = useMundusStore.getState();
    camera!.position.set(x, y, z);
    controls!.target.set(0, 0, 0);
    controls!.update();
    requestFrame();
  },
  commitEditing: () => useMundusStore.getState().commitEditingPreview(),
  /** The sun's shadow map as the renderer holds it: its colour format and size, or null while it has none. */
  shadowMap: () => {
    const map = sun()?.shadow.map;
    return map ? { format: map.texture.format, width: map.width, depth: map.depthTexture !== null } : null;
  },
  /** The sun casting shadows or not; `stock` leaves its shadow map for the renderer to make as it would by itself. */
  setShadows: (cast: boolean, stock = false) => {
    const light = sun()!;
    light.castShadow = cast;
    if (stock) {
      light.shadow.map?.dispose();
      light.shadow.map = null;
    }
    useMundusStore.getState().requestFrame();
  },
  clearEditing: () => useMundusStore.getState().clearEditingPreview(),
};

(window as unknown as { __world: typeof api }).__world = api;
mount();

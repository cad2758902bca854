// Test-only page for the browser tests of the world's tool panels and the
// prop editor (and the prop editing benchmark): the app's own components,
// mounted on request, with their stores open to the test. Built by those
// tests themselves; never part of the app bundle.
import { createRoot, type Root } from "react-dom/client";
import { flushSync } from "react-dom";
import "../../../src/styles/index.css";
import "../../../src/world/screen/mundusScreen.css";
import { defaultSatellites, useSatelliteStore } from "../../../src/frame/panels/useSatelliteStore";
import type { Vec3 } from "../../../src/props/fabricaRecord";
import { getCSGWorker } from "../../../src/props/meshBuilding";
import { FabricatorCore } from "../../../src/props/screens/FabricatorCore";
import { useFabricaStore } from "../../../src/props/store/useFabricaStore";
import { LiquidumPanel } from "../../../src/world/panels/LiquidumPanel";
import { PaintPanel } from "../../../src/world/panels/PaintPanel";
import { PropertiesPanel } from "../../../src/world/panels/PropertiesPanel";
import { SculpePanel } from "../../../src/world/panels/SculpePanel";
import { useMundusStore } from "../../../src/world/store/useMundusStore";
import { FabricaPropertiesPanel } from "../../../src/world/panels/FabricaPropertiesPanel";
import { RenameMapDialog } from "../../../src/world/screen/MapDialogs";
import { MundusTopBar } from "../../../src/world/screen/MundusTopBar";
import { MundusViewport } from "../../../src/world/screen/MundusViewport";
import { installWorldKeys } from "../../../src/world/view/worldKeys";
import type { MapMetadata } from "../../../src/world/store/mundusState";
import { useEffect, useRef, useState } from "react";

const host = document.getElementById("root")!;

/** Three by three tiles around the origin. */
function addStarterTiles(): void {
  const { addTile } = useMundusStore.getState();
  for (let z = -1; z <= 1; z++) for (let x = -1; x <= 1; x++) addTile(x, z);
}
let root: Root | null = null;

function show(node: React.ReactNode): void {
  flushSync(() => root?.unmount());
  root = createRoot(host);
  flushSync(() => root!.render(node));
}

/** Watches the main thread's long tasks (50 ms or more); gives the longest, or 0 when none. */
function watchMainThread(): () => number {
  let longest = 0;
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
  });
  observer.observe({ type: "longtask" });
  return () => {
    for (const entry of observer.takeRecords()) longest = Math.max(longest, entry.duration);
    observer.disconnect();
    return longest;
  };
}

const solids = () => {
  const scene = useFabricaStore.getState().scene;
  const found: import("three").Object3D[] = [];
  scene?.traverse((o) => {
    if (o.name === "csg-result-group") found.push(o);
  });
  return found;
};
const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/** What the placed props' part of the world store was asked to do, recorded for the test. */
const calls: [string, ...unknown[]][] = [];
const record =
  (name: string) =>
  (...args: unknown[]) =>
    calls.push([name, ...args]);

const HARBOUR: MapMetadata = {
  id: "m1",
  name: "Harbour",
  createdAt: "2026-01-01T00:00:00.000Z",
  updatedAt: "2026-01-01T00:00:00.000Z",
  version: 1,
  metrica: 1,
};

/** The DUDEZI screen's parts over a live 3D view with the starter tiles, without a campaign. */
function WorldParts({ joined }: { joined: boolean }) {
  const viewport = useRef<HTMLDivElement>(null);
  const [menuOpen, setMenuOpen] = useState(false);
  const [renaming, setRenaming] = useState(false);
  useEffect(() => installWorldKeys(() => useMundusStore.getState()), []);
  useEffect(() => {
    const store = useMundusStore.getState();
    if (store.initialized) store.dispose();
    store.init(viewport.current!);
    addStarterTiles();
    return () => useMundusStore.getState().dispose();
  }, []);
  return (
    <div style={{ display: "flex", flexDirection: "column", width: "100%", height: "100%" }}>
      <MundusTopBar
        joined={joined}
        menu={{
          open: menuOpen,
          setOpen: setMenuOpen,
          hasCampaign: false,
          onRename: () => {},
          onDelete: () => {},
          onNew: () => {},
          onLoad: () => {},
        }}
      />
      <div style={{ flex: 1, display: "flex", minHeight: 0, position: "relative" }}>
        <MundusViewport ref={viewport} failure={null} hasCampaign={false} onCreateMap={() => {}} />
      </div>
      <button type="button" data-open-rename="" onClick={() => setRenaming(true)}>
        rename
      </button>
      {renaming && (
        <RenameMapDialog
          map={HARBOUR}
          mapList={[
            { id: "m1", name: "Harbour" },
            { id: "m2", name: "Keep" },
          ]}
          onClose={() => setRenaming(false)}
        />
      )}
      <FabricaPropertiesPanel />
    </div>
  );
}

const api = {
  showPanels() {
    useSatelliteStore.setState({ satellites: defaultSatellites() });
    // Side by side, so that none covers another.
    (["sculpe", "paint", "liquidum", "properties"] as const).forEach((id, i) => {
      useSatelliteStore.getState().openSatellite(id);
      useSatelliteStore.getState().updatePosition(id, { x: 10 + 310 * i, y: 10 });
    });
    show(
      <>
        <SculpePanel />
        <PaintPanel />
        <LiquidumPanel />
        <PropertiesPanel />
      </>,
    );
  },
  showWorldParts(joined: boolean) {
    useSatelliteStore.setState({ satellites: defaultSatellites() });
    calls.length = 0;
    // The placed props' part of the world store, as these parts see it.
    useMundusStore.setState({
      fabricae: new Map(),
      selectedFabricaId: null,
      selectFabrica: (id: string | null) => useMundusStore.setState({ selectedFabricaId: id }),
      removeFabrica: record("removeFabrica"),
      updateFabricaTransform: record("updateFabricaTransform"),
      updateFabricaProperties: record("updateFabricaProperties"),
      setWorldTransformMode: record("setWorldTransformMode"),
    } as never);
    if (joined) useMundusStore.getState().setMode("ludarium");
    show(<WorldParts joined={joined} />);
  },
  /** A placed prop turned a quarter about y, selected. */
  placeAndSelect() {
    const prop = {
      id: "p1",
      name: "Old Well",
      position: { x: 0, y: 0, z: 0 },
      rotation: { x: 0, y: Math.PI / 2, z: 0 },
      scale: 1,
    };
    // Only the fields the panel reads: no scene group here.
    useMundusStore.setState({ fabricae: new Map([["p1", prop]]) as never, selectedFabricaId: "p1" });
  },
  dropPropOfTheWorld: () => useMundusStore.setState({ fabricae: new Map() }),
  calls: () => calls,
  /** The camera's position and viewing direction. */
  camera: () => {
    const camera = useMundusStore.getState().camera!;
    const d = camera.getWorldDirection(camera.position.clone());
    return { position: camera.position.toArray(), direction: d.toArray() };
  },
  /** Drops the ZUZUDAVEDO tool at fractions of the view's size, as a drag from the tool bar does. */
  dropTool(fx: number, fy: number) {
    const view = document.querySelector("[data-mundus-viewport]")!;
    const rect = view.getBoundingClientRect();
    const data = new DataTransfer();
    data.setData("application/x-mundus-tool", "fabricate");
    const at = { clientX: rect.left + rect.width * fx, clientY: rect.top + rect.height * fy };
    const over = new DragEvent("dragover", { ...at, dataTransfer: data, bubbles: true, cancelable: true });
    view.dispatchEvent(over);
    view.dispatchEvent(new DragEvent("drop", { ...at, dataTransfer: data, bubbles: true, cancelable: true }));
    return over.defaultPrevented;
  },
  pending: () => useMundusStore.getState()._pendingFabricaPosition,
  panelOpen: (id: "fabricator" | "fabricaproperties") => useSatelliteStore.getState().satellites[id].isOpen,
  world: () => {
    const s = useMundusStore.getState();
    return { paintColor: s.paintColor, metrica: s.metrica, brushSize: s.brushSize };
  },
  setPaintColor: (colour: string) => useMundusStore.getState().setPaintColor(colour),

  /** The standalone editor on a new sculpted prop. */
  async showEditor() {
    await useFabricaStore.getState().newFabrica("sculpted-object");
    show(<FabricatorCore onSave={() => {}} onBack={() => {}} />);
  },
  /** A cube with a sphere cut out of it and a cylinder on top; the cube stays selected. */
  seedSolid() {
    const fabrica = useFabricaStore.getState();
    const base = { rotation: [0, 0, 0] as Vec3, scale: [1, 1, 1] as Vec3, color: "#4a90d9" };
    const cube = fabrica.addPrimitive({ ...base, type: "cube", operation: "union", position: [0, 0.5, 0] });
    fabrica.addPrimitive({ ...base, type: "sphere", operation: "subtract", position: [0.4, 0.8, 0.4] });
    fabrica.addPrimitive({
      ...base,
      type: "cylinder",
      operation: "union",
      position: [0, 1.2, 0],
      scale: [0.5, 0.6, 0.5],
    });
    fabrica.selectPrimitive(cube);
  },
  primitives: () => useFabricaStore.getState().current?.sculpted?.primitives.map((p) => p.type) ?? [],
  /** Whether the mesh worker has answered every request made of it. */
  meshWorkerIdle: () => getCSGWorker().pending === 0,
  /** Resolves once the page has drawn `count` more frames. */
  async frames(count: number) {
    for (let i = 0; i < count; i++) await frame();
  },
  solidCount: () => solids().length,
  /** The x of the combined solid's centre (its group is raised, never moved sideways). */
  solidCentreX: () => {
    const [group] = solids();
    const mesh = group?.getObjectByName("csg-combined") as import("three").Mesh | undefined;
    if (!mesh) return null;
    mesh.geometry.computeBoundingBox();
    const box = mesh.geometry.boundingBox!;
    return (box.min.x + box.max.x) / 2;
  },
  moveSelected(position: Vec3) {
    const { selectedPrimitiveId, updatePrimitive } = useFabricaStore.getState();
    if (selectedPrimitiveId) updatePrimitive(selectedPrimitiveId, { position });
  },
  /** The longest main-thread task while nothing changes for `ms` (the cost of drawing frames alone). */
  async idleLongestTask(ms: number): Promise<number> {
    const stop = watchMainThread();
    await new Promise((resolve) => setTimeout(resolve, ms));
    return stop();
  },
  /**
   * Moves the selected primitive and times it: until the rebuilt solid is in
   * the scene (polled every few milliseconds), and until the frame after
   * that, which draws it.
   */
  async timedEdit(x: number): Promise<{ readyMs: number; ms: number; longestTaskMs: number }> {
    const before = solids()[0];
    const stop = watchMainThread();
    const start = performance.now();
    api.moveSelected([x, 0.5, 0]);
    for (;;) {
      await new Promise((resolve) => setTimeout(resolve, 4));
      const now = solids()[0];
      if (now && now !== before) break;
      if (performance.now() - start > 20_000) throw new Error("no new solid");
    }
    const readyMs = performance.now() - start;
    await frame(); // the frame that draws it
    const ms = performance.now() - start;
    await new Promise((resolve) => setTimeout(resolve, 20));
    return { readyMs, ms, longestTaskMs: stop() };
  },
};

(window as unknown as { __screens: typeof api }).__screens = api;

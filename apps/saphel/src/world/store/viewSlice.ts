// The view and camera: starting and disposing the 3D view, the two modes
// and choosing a tool.
import { Raycaster, Vector2 } from "three";
import { GridLegend } from "../grid/GridLegend";
import { buildGridMesh, disposeGridMesh } from "../grid/gridMesh";
import { GRID_SIZE } from "../terrain/tileConstants";
import { heightSampler } from "../terrain/tileGrid";
import { holdTeddy } from "../../sketch";
import { tellUnsavedWork } from "../../frame/notices/unsavedWork";
import { createView, panButtonFor } from "../view/viewSetup";
import { runFrame } from "./frameLoop";
import { countDisplayFrame } from "../view/displayFrames";
import { askRedraw, keepaliveIn, WAKE_NO_VIEW, watchInput, type RedrawDemand } from "../view/redrawDemand";
import { clearWorld, showMapSky } from "./mapApply";
import type { MundusTool, SliceOf, ViewSlice } from "./mundusState";
import { refuseEdit } from "./viewOnly";

const LUDARIUM_TOOLS: readonly MundusTool[] = ["view", "select", "properties"];
const BRUSH_TOOLS: readonly MundusTool[] = ["sculpe", "paint", "liquidum"];

/** The view's fields while no view exists (at start and after `dispose`). */
const NO_VIEW = {
  initialized: false,
  renderer: null,
  scene: null,
  camera: null,
  controls: null,
  container: null,
  _composer: null,
  _desatPass: null,
  _maskTarget: null,
  _teardown: null,
} as const;

/** The view's slice; `redraw` says when a display frame draws (see redrawDemand). */
export const createViewSlice =
  (redraw: RedrawDemand): SliceOf<ViewSlice> =>
  (set, get) => ({
    ...NO_VIEW,
    mode: "forge",
    raycaster: new Raycaster(),
    mouse: new Vector2(),

    init(container) {
      if (get().initialized) return;
      const view = createView(container, get().activeTool);
      const { tiles, gridEnabled, gridOverlay, metrica } = get();
      const gridMesh = buildGridMesh({ size: GRID_SIZE, overlay: gridOverlay }, heightSampler(tiles));
      gridMesh.visible = gridEnabled;
      const gridLegend = new GridLegend({ metrica });
      gridLegend.visible = gridOverlay;
      view.scene.add(gridMesh, gridLegend);

      // The frame loop runs while the view has something to do and stops
      // otherwise; a frame asked for, or the keepalive's timer, starts it again.
      let frame: number | null = null;
      let keepalive: ReturnType<typeof setTimeout> | null = null;
      let stopped = false;
      const wake = () => {
        if (frame !== null || stopped) return;
        if (keepalive !== null) clearTimeout(keepalive);
        keepalive = null;
        frame = requestAnimationFrame(tick);
      };
      const tick = (now: number) => {
        frame = null;
        countDisplayFrame(now);
        // A frame that fails leaves the loop running, as it found it.
        let more = true;
        try {
          more = runFrame(set, get, redraw) || redraw.wanted;
        } finally {
          if (more) wake();
          else if (frame === null) keepalive = setTimeout(wake, keepaliveIn(redraw, performance.now()));
        }
      };
      redraw.wake = wake;
      const stopWatching = watchInput(container, redraw);
      // Sketched objects and outlines are built while the view is shown; its memory goes with the view.
      const giveTeddyBack = holdTeddy();
      set({
        scene: view.scene,
        camera: view.camera,
        renderer: view.renderer,
        controls: view.controls,
        container,
        initialized: true,
        gridMesh,
        gridLegend,
        brushIndicator: view.brushIndicator,
        _composer: view.composer,
        _desatPass: view.desatPass,
        _maskTarget: view.maskTarget,
        _teardown: () => {
          // Also when the view goes during one of its own frames: nothing starts the loop again.
          stopped = true;
          redraw.wake = WAKE_NO_VIEW;
          if (frame !== null) cancelAnimationFrame(frame);
          if (keepalive !== null) clearTimeout(keepalive);
          stopWatching();
          view.release();
          giveTeddyBack();
        },
      });

      get().addTile(0, 0);
      // A map still open (shown again after leaving) has its sky from the start, not only once it is read again.
      if (get().currentMap) showMapSky(get, set);
      askRedraw(redraw);
    },

    requestFrame: () => askRedraw(redraw),

    dispose() {
      // A prop edited in place ends as Cancel ends it: its gizmos are bound to this view's canvas.
      if (get().editingPreview) get().clearEditingPreview();
      // The map's unsaved state is taken now, before its terrain is released;
      // nothing this view shows after that is written (the next view reopens the file).
      // A failed write is told over the screen the user went to.
      void get()
        .leaveMap()
        .then((failure) => {
          if (failure === null) return;
          console.error("[DUDEZI]", failure);
          tellUnsavedWork(failure);
        });
      const state = get();
      // Deferred work first, so nothing runs against a view that is going.
      if (state._gridUpdateTimeout) clearTimeout(state._gridUpdateTimeout);
      for (const timer of [state._sculptInterval, state._liquidInterval]) if (timer) clearInterval(timer);
      clearWorld(get, set);
      if (state.gridMesh) disposeGridMesh(state.gridMesh);
      state.gridLegend?.dispose();
      state._teardown?.();
      set({
        ...NO_VIEW,
        gridMesh: null,
        gridLegend: null,
        brushIndicator: null,
        _gridUpdateTimeout: null,
        _sculptInterval: null,
        _liquidInterval: null,
        _sculptLastPos: null,
        _liquidLastPos: null,
        isDrawing: false,
        _pendingHistorySnapshot: null,
        // The history names tiles of the terrain just released; a new view
        // starts a new terrain, so old entries must not be applied to it.
        historyStack: [],
        redoStack: [],
        isUnderwater: false,
        underwaterColor: null,
      });
    },

    setMode(mode) {
      if (get().mode === mode) return;
      if (mode === "ludarium") {
        set({ mode });
        get().setTool("view");
        console.log("[DUDEZI] Switched to Ludarium (player view)");
      } else {
        // A player who joined a session only views the host's map.
        if (refuseEdit(get, set, "Forge")) return;
        set({ mode });
        console.log("[DUDEZI] Switched to Forge (editor)");
      }
    },

    setTool(tool) {
      if (get().mode === "ludarium" && !LUDARIUM_TOOLS.includes(tool)) {
        console.warn("[DUDEZI] Tool", tool, "not available in Ludarium mode");
        return;
      }
      const { controls, brushIndicator } = get();
      if (controls) controls.mouseButtons = { ...controls.mouseButtons, LEFT: panButtonFor(tool) };
      // The ring shows the brush of the terrain tools only.
      if (brushIndicator && !BRUSH_TOOLS.includes(tool)) brushIndicator.visible = false;
      set({ activeTool: tool });
    },
  });

// A stand-in screen for the "mundus" app until its full screen exists: the
// 3D view over a small default map, a strip to choose the mode, a terrain
// tool (which opens its panel) and its setting, and undo and redo. It opens
// the active campaign's maps and, during a session, mirrors the host's map on
// the players.
import { useEffect, useRef, useState } from "react";
import type { PointerEvent as ReactPointerEvent } from "react";
import { InWorldEditorPanel } from "../props/screens/InWorldEditorPanel";
import { useFabricaStore } from "../props/store/useFabricaStore";
import { FabricaPropertiesPanel } from "./panels/FabricaPropertiesPanel";
import { chooseTool } from "./screen/chooseTool";
import { visibleTools } from "./screen/mundusTools";
import { useMundusStore } from "./store/useMundusStore";
import { installFlyKeys } from "./view/flyKeys";
import { installWorldKeys } from "./view/worldKeys";
import { PERSONA_MEEPLE_TYPE, placeDroppedMeeple } from "./view/meepleDrop";
import { installMapSync } from "./sync/mapSync";
import { errorText } from "../workspace/errorText";
import { useAppStore } from "../frame/apps/useAppStore";
import { useSettingsStore } from "../frame/settings/useSettingsStore";
import { useP2PStore } from "../sessions/useP2PStore";
import "./mundusTrial.css";

/** The default map: three by three tiles around the origin. */
export function addStarterTiles(): void {
  const { addTile } = useMundusStore.getState();
  for (let z = -1; z <= 1; z++) for (let x = -1; x <= 1; x++) addTile(x, z);
}

export function MundusTrialView() {
  const viewport = useRef<HTMLDivElement>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const initialized = useMundusStore((s) => s.initialized);
  const mode = useMundusStore((s) => s.mode);
  const activeTool = useMundusStore((s) => s.activeTool);
  const sculptMode = useMundusStore((s) => s.sculptMode);
  const liquidMode = useMundusStore((s) => s.liquidMode);
  const canUndo = useMundusStore((s) => s.historyStack.length > 0);
  const canRedo = useMundusStore((s) => s.redoStack.length > 0);
  const mapError = useMundusStore((s) => s.mapError);
  const mapName = useMundusStore((s) => s.currentMap?.name ?? null);
  const workspacePath = useSettingsStore((s) => s.workspacePath);
  const campaignPath = useAppStore((s) => s.activeFabula?.path ?? "");
  const manager = useP2PStore((s) => s.manager);
  const connectionStatus = useAppStore((s) => s.connection.status);
  const editingInPlace = useMundusStore((s) => s.editingPreview !== null);
  const metrica = useMundusStore((s) => s.metrica);

  useEffect(() => {
    const path = workspacePath && campaignPath ? `${workspacePath}/${campaignPath}` : null;
    void useMundusStore.getState().setFabulaPath(path);
  }, [workspacePath, campaignPath]);

  useEffect(() => {
    if (connectionStatus === "joined") useMundusStore.getState().setMode("ludarium");
    return installMapSync(manager, connectionStatus, useMundusStore);
  }, [manager, connectionStatus]);

  useEffect(() => {
    const element = viewport.current;
    if (!element) return;
    const store = useMundusStore.getState();
    if (store.initialized) store.dispose();
    try {
      store.init(element);
    } catch (error) {
      // No WebGL here (or none left): say so in the view instead of failing the page.
      console.error("[DUDEZI] Failed to start the 3D view:", error);
      setFailure(errorText(error));
      return;
    }
    const { currentMap, fabulaPath, _mapFromPeer } = useMundusStore.getState();
    // Opened again with a map: it comes anew from its file.
    if (currentMap && fabulaPath && !_mapFromPeer) void useMundusStore.getState().loadMapById(currentMap.id);
    else if (!currentMap) addStarterTiles();
    const removeKeys = installFlyKeys(() => useMundusStore.getState());
    const removeWorldKeys = installWorldKeys(() => useMundusStore.getState());
    return () => {
      removeKeys();
      removeWorldKeys();
      useMundusStore.getState().dispose();
    };
  }, []);

  const store = useMundusStore.getState;
  const pointer =
    (handler: "handlePointerDown" | "handlePointerMove" | "handlePointerUp") =>
    (event: ReactPointerEvent<HTMLDivElement>) =>
      store()[handler](event);

  return (
    <div className="mundus-trial" data-mundus-view>
      <div className="mundus-trial-strip" role="toolbar" aria-label="DUDEZI tools">
        <span className="mundus-trial-title">DUDEZI</span>
        <button
          type="button"
          aria-pressed={mode === "forge"}
          disabled={connectionStatus === "joined"}
          onClick={() => store().setMode("forge")}
        >
          Forge
        </button>
        <button type="button" aria-pressed={mode === "ludarium"} onClick={() => store().setMode("ludarium")}>
          Ludarium
        </button>
        <span className="mundus-trial-divider" />
        {visibleTools(mode).map((tool) => (
          <button
            key={tool.id}
            type="button"
            data-tool={tool.id}
            aria-pressed={activeTool === tool.id}
            onClick={() => chooseTool(tool)}
          >
            {tool.label}
          </button>
        ))}
        {activeTool === "sculpe" && (
          <select
            aria-label="Sculpt mode"
            value={sculptMode}
            onChange={(e) => store().setSculptMode(e.target.value as "raise" | "lower" | "smooth")}
          >
            <option value="raise">Raise</option>
            <option value="lower">Lower</option>
            <option value="smooth">Smooth</option>
          </select>
        )}
        {activeTool === "liquidum" && (
          <select
            aria-label="Liquid mode"
            value={liquidMode}
            onChange={(e) => store().setLiquidMode(e.target.value as "fill" | "remove")}
          >
            <option value="fill">Fill</option>
            <option value="remove">Drain</option>
          </select>
        )}
        <span className="mundus-trial-spacer" />
        <button type="button" disabled={!canUndo} onClick={() => store().undo()}>
          Undo
        </button>
        <button type="button" disabled={!canRedo} onClick={() => store().redo()}>
          Redo
        </button>
        <span className="mundus-trial-map" data-map-name={mapName ?? ""}>
          {mapName ?? "No map"}
        </span>
        <span className="mundus-trial-ready" data-ready={initialized}>
          {initialized ? "Ready" : "Loading..."}
        </span>
      </div>
      <div className="mundus-trial-main">
        <div
          ref={viewport}
          className="mundus-trial-viewport"
          data-tool={activeTool}
          onPointerDown={pointer("handlePointerDown")}
          onPointerMove={pointer("handlePointerMove")}
          onPointerUp={pointer("handlePointerUp")}
          onPointerLeave={pointer("handlePointerUp")}
          onContextMenu={(e) => e.preventDefault()}
          onDragOver={(e) => {
            if (e.dataTransfer.types.includes(PERSONA_MEEPLE_TYPE)) {
              e.preventDefault();
              e.dataTransfer.dropEffect = "copy";
            }
          }}
          onDrop={(e) => {
            const text = e.dataTransfer.getData(PERSONA_MEEPLE_TYPE);
            if (!text) return;
            e.preventDefault();
            placeDroppedMeeple(store(), text, e.clientX, e.clientY);
          }}
        >
          {mapError && (
            <div className="mundus-trial-failure" role="alert">
              {mapError}
            </div>
          )}
          {failure && (
            <div className="mundus-trial-failure" role="alert">
              The 3D view could not start: {failure}
            </div>
          )}
        </div>
        {editingInPlace && (
          <InWorldEditorPanel
            metricaScale={metrica}
            onPlace={() => {
              store().commitEditingPreview();
              useFabricaStore.getState().setContext("browser");
            }}
            onCancel={() => {
              store().clearEditingPreview();
              useFabricaStore.getState().setContext("browser");
            }}
          />
        )}
      </div>
      <FabricaPropertiesPanel />
    </div>
  );
}

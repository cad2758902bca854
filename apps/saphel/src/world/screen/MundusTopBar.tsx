// The DUDEZI top bar: the title, the map chooser, Forge and Ludarium, the
// tool strips, undo and redo, the map scale, the frame rate and readiness.
import type { DragEvent } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { metricaReadout } from "../panels/scaleText";
import { useMundusStore } from "../store/useMundusStore";
import { chooseTool } from "./chooseTool";
import { MapMenu, type MapMenuProps } from "./MapMenu";
import { FABRICATE_DRAG_VALUE, MUNDUS_TOOL_DRAG_TYPE, TOOL_GROUPS, toolTitle, visibleTools } from "./mundusTools";
import { frameRateColour, useFrameRate } from "./useFrameRate";

function startToolDrag(event: DragEvent<HTMLButtonElement>) {
  event.dataTransfer.setData(MUNDUS_TOOL_DRAG_TYPE, FABRICATE_DRAG_VALUE);
  event.dataTransfer.effectAllowed = "copy";
}

export function MundusTopBar({
  joined,
  menu,
}: {
  joined: boolean;
  menu: Omit<MapMenuProps, "currentMap" | "mapList" | "skippedMaps">;
}) {
  const currentMap = useMundusStore((s) => s.currentMap);
  const mapList = useMundusStore((s) => s.mapList);
  const skippedMaps = useMundusStore((s) => s.skippedMaps);
  const mode = useMundusStore((s) => s.mode);
  const activeTool = useMundusStore((s) => s.activeTool);
  const initialized = useMundusStore((s) => s.initialized);
  const metrica = useMundusStore((s) => s.metrica);
  const canUndo = useMundusStore((s) => s.historyStack.length > 0);
  const canRedo = useMundusStore((s) => s.redoStack.length > 0);
  const fps = useFrameRate();
  const world = useMundusStore.getState;
  const tools = visibleTools(mode);

  return (
    <header className="mundus-topbar" role="toolbar" aria-label="DUDEZI tools">
      <Glyph name="globe" style={{ color: "var(--saphel-fav)" }} />
      <span className="mundus-title">DUDEZI</span>
      <MapMenu {...menu} currentMap={currentMap} mapList={mapList} skippedMaps={skippedMaps} />
      <span className="mundus-divider" />
      <div className="mundus-mode-switch">
        <button
          type="button"
          title="Forge - Full editor mode"
          aria-pressed={mode === "forge"}
          disabled={joined}
          onClick={() => world().setMode("forge")}
        >
          <Glyph name="hammer" /> Forge
        </button>
        <button
          type="button"
          title="Ludarium - Player view mode"
          aria-pressed={mode === "ludarium"}
          onClick={() => world().setMode("ludarium")}
        >
          <Glyph name="dice" /> Ludarium
        </button>
      </div>
      {TOOL_GROUPS.map((group) => {
        const strip = tools.filter((tool) => tool.group === group);
        if (strip.length === 0) return null;
        return (
          <div key={group} className="mundus-strip" data-strip={group}>
            <span className="mundus-divider" />
            {strip.map((tool) => {
              const enabled = currentMap !== null || tool.group === "settings";
              const draggable = tool.draggable && enabled;
              return (
                <button
                  key={tool.id}
                  type="button"
                  data-tool={tool.id}
                  className="mundus-tool"
                  title={toolTitle(tool, enabled)}
                  aria-pressed={activeTool === tool.id}
                  disabled={!enabled}
                  draggable={draggable}
                  onDragStart={draggable ? startToolDrag : undefined}
                  onClick={() => chooseTool(tool)}
                >
                  <Glyph name={tool.glyph} /> {tool.label}
                </button>
              );
            })}
          </div>
        );
      })}
      <span className="mundus-spacer" />
      <button
        type="button"
        className="mundus-icon-button"
        title="Undo (Ctrl+Z)"
        aria-label="Undo"
        disabled={!canUndo || joined}
        onClick={() => world().undo()}
      >
        ↩️
      </button>
      <button
        type="button"
        className="mundus-icon-button"
        title="Redo (Ctrl+Shift+Z)"
        aria-label="Redo"
        disabled={!canRedo || joined}
        onClick={() => world().redo()}
      >
        ↪️
      </button>
      <span className="mundus-readout" data-scale-readout="">
        <Glyph name="scale" /> {metricaReadout(metrica)}m/grid
      </span>
      <span className="mundus-readout" data-fps="" style={{ color: frameRateColour(fps) }}>
        {fps}FPS
      </span>
      <span className="mundus-ready" data-ready={initialized}>
        <span className="mundus-ready-dot" />
        {initialized ? "Ready" : "Loading..."}
      </span>
    </header>
  );
}

// The DUDEZI top bar: the title, the map chooser, Forge and Ludarium, the
// tool strips, undo and redo, the map scale, the frame rate and readiness.
// On a narrow window what finds no room waits in the bar's "More" menu.
import type { DragEvent } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { OverflowBar, type BarItem } from "../../frame/toolbar/OverflowBar";
import { metricaReadout } from "../panels/scaleText";
import { useMundusStore } from "../store/useMundusStore";
import { chooseTool } from "./chooseTool";
import { MapMenu, type MapMenuProps } from "./MapMenu";
import {
  FABRICATE_DRAG_VALUE,
  MUNDUS_TOOL_DRAG_TYPE,
  TOOL_GROUPS,
  toolTitle,
  visibleTools,
  type MundusToolEntry,
} from "./mundusTools";
import { frameRateColour, useFrameRate } from "./useFrameRate";

/**
 * What folds into "More" first when the bar is narrow: the frame rate and the
 * scale, then the tools from the right, then the mode switch; only in a very
 * narrow view (the scene view of SCAENA) the readiness, undo and redo, the
 * title and at last the map chooser.
 */
const FOLD_RANK: Record<string, number> = {
  fps: 1,
  scale: 2,
  properties: 3,
  fabricate: 4,
  liquidum: 5,
  paint: 6,
  sculpe: 7,
  expand: 8,
  select: 9,
  view: 10,
  mode: 11,
  ready: 12,
  history: 13,
  title: 14,
  maps: 15,
};

function startToolDrag(event: DragEvent<HTMLButtonElement>) {
  event.dataTransfer.setData(MUNDUS_TOOL_DRAG_TYPE, FABRICATE_DRAG_VALUE);
  event.dataTransfer.effectAllowed = "copy";
}

/** The frame rate, re-rendered alone once a second (the bar around it is not). */
function FrameRateReadout() {
  const fps = useFrameRate();
  return (
    <span className="mundus-readout" data-fps="" style={{ color: frameRateColour(fps) }}>
      {fps}FPS
    </span>
  );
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
  const world = useMundusStore.getState;
  const tools = visibleTools(mode);

  const toolButton = (tool: MundusToolEntry, startsStrip: boolean) => {
    const enabled = currentMap !== null || tool.group === "settings";
    const draggable = tool.draggable && enabled;
    return (
      <>
        {startsStrip && <span className="mundus-divider" />}
        <button
          type="button"
          data-tool={tool.id}
          data-strip={tool.group}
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
      </>
    );
  };
  const toolItems: BarItem[] = TOOL_GROUPS.flatMap((group) => {
    const strip = tools.filter((tool) => tool.group === group);
    return strip.map((tool, index) => ({
      key: `tool-${tool.id}`,
      rank: FOLD_RANK[tool.id],
      node: toolButton(tool, index === 0),
    }));
  });

  const items: BarItem[] = [
    {
      key: "title",
      rank: FOLD_RANK.title,
      node: (
        <>
          <Glyph name="globe" style={{ color: "var(--saphel-fav)" }} />
          <span className="mundus-title">DUDEZI</span>
        </>
      ),
    },
    {
      key: "maps",
      rank: FOLD_RANK.maps,
      node: <MapMenu {...menu} currentMap={currentMap} mapList={mapList} skippedMaps={skippedMaps} />,
    },
    {
      key: "mode",
      rank: FOLD_RANK.mode,
      node: (
        <>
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
        </>
      ),
    },
    ...toolItems,
    { key: "spacer", grow: true, node: null },
    {
      key: "history",
      rank: FOLD_RANK.history,
      node: (
        <>
          <button
            type="button"
            className="mundus-icon-button"
            title="Undo (Ctrl+Z)"
            aria-label="Undo"
            disabled={!canUndo || joined}
            onClick={() => world().undo()}
          >
            <Glyph name="undo" />
          </button>
          <button
            type="button"
            className="mundus-icon-button"
            title="Redo (Ctrl+Shift+Z)"
            aria-label="Redo"
            disabled={!canRedo || joined}
            onClick={() => world().redo()}
          >
            <Glyph name="redo" />
          </button>
        </>
      ),
    },
    {
      key: "scale",
      rank: FOLD_RANK.scale,
      node: (
        <span className="mundus-readout" data-scale-readout="">
          <Glyph name="scale" /> {metricaReadout(metrica)}m/grid
        </span>
      ),
    },
    {
      key: "fps",
      rank: FOLD_RANK.fps,
      node: <FrameRateReadout />,
    },
    {
      key: "ready",
      rank: FOLD_RANK.ready,
      node: (
        <span className="mundus-ready" data-ready={initialized}>
          <span className="mundus-ready-dot" />
          {initialized ? "Ready" : "Loading..."}
        </span>
      ),
    },
  ];

  return <OverflowBar items={items} className="mundus-topbar" label="DUDEZI tools" />;
}

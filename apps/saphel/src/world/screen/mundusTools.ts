// The DUDEZI tool bar's tools, in their order, with the panel each opens,
// whether players in ludarium see it and whether it can be dragged onto the
// map; and the status bar's hint for each.
import type { SatelliteId } from "../../frame/panels/satelliteCatalog";
import type { MundusMode, MundusTool, SculptMode } from "../store/mundusState";

export type ToolGroup = "nav" | "settings" | "terrain" | "object";

export interface MundusToolEntry {
  id: MundusTool;
  group: ToolGroup;
  glyph: string;
  label: string;
  satellite?: SatelliteId;
  ludarium: boolean;
  draggable: boolean;
}

export const mundusTools: readonly MundusToolEntry[] = [
  { id: "view", group: "nav", glyph: "view", label: "View", ludarium: true, draggable: false },
  { id: "select", group: "nav", glyph: "persona", label: "Select", ludarium: true, draggable: false },
  {
    id: "properties",
    group: "settings",
    glyph: "settings",
    label: "Properties",
    satellite: "properties",
    ludarium: true,
    draggable: false,
  },
  { id: "expand", group: "terrain", glyph: "add", label: "Expand", ludarium: false, draggable: false },
  {
    id: "sculpe",
    group: "terrain",
    glyph: "sculpe",
    label: "Sculpe!",
    satellite: "sculpe",
    ludarium: false,
    draggable: false,
  },
  {
    id: "paint",
    group: "terrain",
    glyph: "paint",
    label: "Paint",
    satellite: "paint",
    ludarium: false,
    draggable: false,
  },
  {
    id: "liquidum",
    group: "terrain",
    glyph: "liquidum",
    label: "Līquidum",
    satellite: "liquidum",
    ludarium: false,
    draggable: false,
  },
  {
    id: "fabricate",
    group: "object",
    glyph: "meeple",
    label: "Zuzudavedo",
    satellite: "fabricator",
    ludarium: false,
    draggable: true,
  },
];

/** The strips of the tool bar, left to right; a strip without a visible tool is left out. */
export const TOOL_GROUPS: readonly ToolGroup[] = ["nav", "terrain", "object", "settings"];

/** The panels that choosing a tool closes first. */
export const TOOL_PANELS: readonly SatelliteId[] = ["sculpe", "paint", "liquidum", "properties"];

/** The drag type that carries the ZUZUDAVEDO tool onto the map, and its value. */
export const MUNDUS_TOOL_DRAG_TYPE = "application/x-mundus-tool";
export const FABRICATE_DRAG_VALUE = "fabricate";

export function visibleTools(mode: MundusMode): readonly MundusToolEntry[] {
  return mode === "ludarium" ? mundusTools.filter((tool) => tool.ludarium) : mundusTools;
}

/** The status bar's hint for the active tool ("" for a tool without one). */
export function toolHint(tool: string, sculptMode: SculptMode): string {
  switch (tool) {
    case "expand":
      return "Click terrain edge to expand";
    case "sculpe":
      return `Click + drag to ${sculptMode} terrain`;
    case "paint":
      return "Click + drag to paint terrain";
    case "liquidum":
      return "Hold to fill basin with water, drains at lowest lip";
    case "fabricate":
      return "Drag Zuzudavedo button to place in world";
    case "select":
      return "Click objects to select";
    case "view":
      return "Drag to orbit, scroll to zoom";
    default:
      return "";
  }
}

/** A tool button's tooltip. */
export function toolTitle(tool: MundusToolEntry, enabled: boolean): string {
  if (!enabled) return "Load a map first";
  return tool.draggable ? `${tool.label} (drag to place in world)` : tool.label;
}

// Choosing a tool of the DUDEZI tool bar.
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { useMundusStore } from "../store/useMundusStore";
import { TOOL_PANELS, type MundusToolEntry } from "./mundusTools";

/** Choosing a tool closes the tool panels, then opens the tool's own panel (if any). */
export function chooseTool(tool: MundusToolEntry): void {
  const panels = useSatelliteStore.getState();
  for (const id of TOOL_PANELS) panels.closeSatellite(id);
  useMundusStore.getState().setTool(tool.id);
  if (!tool.satellite) return;
  if (tool.satellite === "fabricator") panels.setFabricatorContext({ mode: "mundus" });
  panels.openSatellite(tool.satellite);
}

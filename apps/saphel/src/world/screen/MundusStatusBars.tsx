// The two bars under the view: the measuring grid's switches and scale, then
// the active tool, the number of sketch objects and the tool's hint.
import { metricaReadout } from "../panels/scaleText";
import { useMundusStore } from "../store/useMundusStore";
import { mundusTools, toolHint } from "./mundusTools";

export function MundusStatusBars() {
  const gridEnabled = useMundusStore((s) => s.gridEnabled);
  const gridOverlay = useMundusStore((s) => s.gridOverlay);
  const metrica = useMundusStore((s) => s.metrica);
  const activeTool = useMundusStore((s) => s.activeTool);
  const sculptMode = useMundusStore((s) => s.sculptMode);
  const objectCount = useMundusStore((s) => s.objects.size);
  const world = useMundusStore.getState;
  const label = mundusTools.find((tool) => tool.id === activeTool)?.label ?? activeTool;
  return (
    <>
      <div className="mundus-statusbar" data-grid-bar="">
        <label>
          <input type="checkbox" checked={gridEnabled} onChange={(e) => world().setGridEnabled(e.target.checked)} />{" "}
          Grid
        </label>
        {gridEnabled && (
          <label>
            <input type="checkbox" checked={gridOverlay} onChange={(e) => world().setGridOverlay(e.target.checked)} />{" "}
            Overlay{" "}
            <span className="mundus-muted">{gridOverlay ? "(shows on top of terrain)" : "(shows under terrain)"}</span>
          </label>
        )}
        <span className="mundus-spacer" />
        <span>
          Grid: <span className="mundus-readout">{metricaReadout(metrica)}</span> metrica per cell
        </span>
      </div>
      <div className="mundus-statusbar" data-tool-bar="">
        <span>
          Tool: {label}
          {activeTool === "sculpe" && <span className="mundus-accent"> ({sculptMode})</span>}
        </span>
        <span className="mundus-muted">|</span>
        <span>Objects: {objectCount}</span>
        <span className="mundus-spacer" />
        <span className="mundus-muted" data-tool-hint="">
          {toolHint(activeTool, sculptMode)}
        </span>
      </div>
    </>
  );
}

// The 3D view's element and what lies over it: the notices without a map or
// before the view is ready, a map that failed, and drops of the ZUZUDAVEDO
// tool and of characters' tokens.
import { forwardRef, type DragEvent, type PointerEvent as ReactPointerEvent, type ReactNode } from "react";
import { isPageDrop, pageDragRuns } from "../../frame/drag/pageDrag";
import { Glyph } from "../../frame/icons/Glyph";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { useMundusStore } from "../store/useMundusStore";
import { PERSONA_MEEPLE_TYPE, placeDroppedMeeple } from "../view/meepleDrop";
import { worldDropPoint } from "../view/dropPoint";
import { FABRICATE_DRAG_VALUE, MUNDUS_TOOL_DRAG_TYPE } from "./mundusTools";
import { SkippedFilesNotice } from "../../frame/notices/SkippedFilesNotice";
import { WorldNotices } from "./WorldNotices";

type Handler = "handlePointerDown" | "handlePointerMove" | "handlePointerUp";

/** Where the ZUZUDAVEDO tool dropped on the view lands; opens the panel there. */
export function dropFabricateTool(clientX: number, clientY: number): boolean {
  const state = useMundusStore.getState();
  if (!state.camera || !state.container) return false;
  const point = worldDropPoint(state, clientX, clientY);
  useMundusStore.setState({ _pendingFabricaPosition: point });
  const panels = useSatelliteStore.getState();
  panels.setFabricatorContext({ mode: "mundus", worldPosition: point });
  panels.openSatellite("fabricator");
  return true;
}

export interface MundusViewportProps {
  failure: string | null;
  hasCampaign: boolean;
  /** A joined player: the view shows the map the GERENS shares, or says none is. */
  joined?: boolean;
  /** A joined player's session has ended: the last shared map stays, marked so. */
  sessionEnded?: boolean;
  onCreateMap: () => void;
  children?: ReactNode;
}

export const MundusViewport = forwardRef<HTMLDivElement, MundusViewportProps>(function MundusViewport(
  { failure, hasCampaign, onCreateMap, joined = false, sessionEnded = false, children },
  ref,
) {
  const currentMap = useMundusStore((s) => s.currentMap);
  const initialized = useMundusStore((s) => s.initialized);
  const activeTool = useMundusStore((s) => s.activeTool);
  const mapError = useMundusStore((s) => s.mapError);
  const skippedMaps = useMundusStore((s) => s.skippedMaps);
  const pointer = (handler: Handler) => (event: ReactPointerEvent<HTMLDivElement>) => {
    if (!useMundusStore.getState().currentMap) return;
    useMundusStore.getState()[handler](event);
  };
  const cursor = !currentMap ? "default" : activeTool === "view" ? "grab" : "pointer";

  const onDragOver = (event: DragEvent<HTMLDivElement>) => {
    const types = event.dataTransfer.types;
    // Taken with or without a map: the world places it, or says why it does not.
    const token = types.includes(PERSONA_MEEPLE_TYPE) && pageDragRuns(PERSONA_MEEPLE_TYPE);
    if (!types.includes(MUNDUS_TOOL_DRAG_TYPE) && !token) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  };
  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    const token = event.dataTransfer.getData(PERSONA_MEEPLE_TYPE);
    if (token) {
      event.preventDefault();
      // Only a token this page's own drag carries; drops from other pages or programs are refused.
      if (isPageDrop(PERSONA_MEEPLE_TYPE, token))
        placeDroppedMeeple(useMundusStore.getState(), token, event.clientX, event.clientY);
      else console.warn("[DUDEZI] Refused a dropped token that no drag of this page started");
      return;
    }
    if (event.dataTransfer.getData(MUNDUS_TOOL_DRAG_TYPE) !== FABRICATE_DRAG_VALUE) return;
    event.preventDefault();
    dropFabricateTool(event.clientX, event.clientY);
  };

  return (
    <div
      ref={ref}
      className="mundus-viewport"
      data-mundus-viewport=""
      style={{ cursor }}
      onPointerDown={pointer("handlePointerDown")}
      onPointerMove={pointer("handlePointerMove")}
      onPointerUp={pointer("handlePointerUp")}
      onPointerLeave={pointer("handlePointerUp")}
      onContextMenu={(e) => e.preventDefault()}
      onDragOver={onDragOver}
      onDrop={onDrop}
    >
      {failure ? (
        <div className="mundus-notice" role="alert">
          The 3D view could not start: {failure}
        </div>
      ) : !initialized ? (
        <div className="mundus-notice">
          <Glyph name="globe" size={2} />
          <div>Loading DUDEZI...</div>
        </div>
      ) : joined ? (
        !currentMap && (
          <div className="mundus-notice mundus-notice-cover" data-no-map="shared">
            <Glyph name="map" size={2.5} />
            <h2>No map shared</h2>
            <p>
              {sessionEnded
                ? "The session has ended."
                : "The GERENS has no map open. It shows here as soon as the GERENS opens one."}
            </p>
          </div>
        )
      ) : (
        !currentMap && (
          <div className="mundus-notice mundus-notice-cover" data-no-map="">
            <Glyph name="map" size={2.5} />
            <h2>No Map Loaded</h2>
            {hasCampaign ? (
              <>
                <p>Create a new map or load an existing one to start editing.</p>
                <button type="button" className="mundus-primary" onClick={onCreateMap}>
                  + Create New Map
                </button>
                <SkippedFilesNotice files={skippedMaps} noun="map file" />
              </>
            ) : (
              <p>Select a FABVLA in ZORAZ first, then create or load a map.</p>
            )}
          </div>
        )
      )}
      <WorldNotices sessionEnded={sessionEnded} />
      {mapError && (
        <div className="mundus-map-error" role="alert" data-map-error="">
          {mapError}
        </div>
      )}
      {children}
    </div>
  );
});

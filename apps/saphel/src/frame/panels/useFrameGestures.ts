// Mouse gestures of a floating frame: dragging by the title bar (also
// continued from a dock) and resizing by the corner grip.
import { useCallback, useEffect, useRef } from "react";
import { dragFramePosition, resizeFrameSize } from "./dragPosition";
import { currentViewport, type PlacedPanel } from "./placement";
import { SATELLITE_IDS, type Point, type SatelliteId } from "./satelliteCatalog";
import { useSatelliteStore } from "./useSatelliteStore";

export interface ResizeLimits {
  minWidth: number;
  minHeight: number;
  maxWidth: number;
  maxHeight: number;
}

function neighboursOf(id: SatelliteId): PlacedPanel[] {
  const { satellites } = useSatelliteStore.getState();
  return SATELLITE_IDS.filter(
    (other) => other !== id && satellites[other].isOpen && !satellites[other].isMinimized,
  ).map((other) => ({ id: other, position: satellites[other].position, size: satellites[other].size }));
}

/** Runs a gesture until the mouse button is released, with the page's selection and cursor held. */
function track(cursor: string, onMove: (pointer: Point) => void, onEnd: () => void): () => void {
  const body = document.body;
  const previousSelect = body.style.userSelect;
  const previousCursor = body.style.cursor;
  body.style.userSelect = "none";
  body.style.cursor = cursor;
  const move = (e: MouseEvent) => onMove({ x: e.clientX, y: e.clientY });
  const stop = () => {
    window.removeEventListener("mousemove", move);
    window.removeEventListener("mouseup", stop);
    body.style.userSelect = previousSelect;
    body.style.cursor = previousCursor;
    onEnd();
  };
  window.addEventListener("mousemove", move);
  window.addEventListener("mouseup", stop);
  return stop;
}

const NO_DRAG_TARGETS = "button, input, textarea, select";

export function useFrameGestures(id: SatelliteId, limits: ResizeLimits) {
  const active = useRef<(() => void) | null>(null);
  const limitsRef = useRef(limits);
  limitsRef.current = limits;

  const startDrag = useCallback(
    (offset: Point) => {
      active.current?.();
      active.current = track(
        "grabbing",
        (pointer) => {
          const s = useSatelliteStore.getState();
          const size = s.satellites[id].size;
          s.updatePosition(id, dragFramePosition(pointer, offset, size, neighboursOf(id), currentViewport()));
        },
        () => {
          active.current = null;
        },
      );
    },
    [id],
  );

  const onTitleMouseDown = useCallback(
    (e: React.MouseEvent) => {
      if (e.button !== 0) return;
      if ((e.target as Element).closest(NO_DRAG_TARGETS)) return;
      e.preventDefault();
      const { position } = useSatelliteStore.getState().satellites[id];
      startDrag({ x: e.clientX - position.x, y: e.clientY - position.y });
    },
    [id, startDrag],
  );

  const onGripMouseDown = useCallback(
    (e: React.MouseEvent) => {
      if (e.button !== 0) return;
      e.preventDefault();
      e.stopPropagation();
      active.current?.();
      active.current = track(
        "se-resize",
        (pointer) => {
          const s = useSatelliteStore.getState();
          s.updateSize(id, resizeFrameSize(pointer, s.satellites[id].position, limitsRef.current));
        },
        () => {
          active.current = null;
        },
      );
    },
    [id],
  );

  // A panel pulled out of its dock keeps following the pointer without a new press.
  const pendingDragOffset = useSatelliteStore((s) => s.satellites[id].pendingDragOffset);
  useEffect(() => {
    if (!pendingDragOffset || active.current) return;
    startDrag(pendingDragOffset);
    useSatelliteStore.getState().clearPendingDrag(id);
  }, [id, pendingDragOffset, startDrag]);

  useEffect(() => () => active.current?.(), []);

  return { onTitleMouseDown, onGripMouseDown };
}

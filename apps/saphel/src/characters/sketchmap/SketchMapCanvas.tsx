// The 2D sketch map of a running session: the host paints round dots on a
// grid and every player's canvas draws them as they arrive. A canvas draws
// the session's picture (sketchHistory.ts): shown anew, it draws every dot
// so far.
import { useEffect, useRef, useState, type MouseEvent } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { useP2PStore } from "../../sessions";
import {
  addSketchDot,
  clearSketchDots,
  keptDotCount,
  newestDots,
  useSketchHistory,
  type SketchHistoryState,
} from "./sketchHistory";
import { drawDot, paintBackground } from "./sketchPainting";
import {
  BRUSH_DEFAULT_COLOR,
  BRUSH_DEFAULT_SIZE,
  BRUSH_MAX_SIZE,
  BRUSH_MIN_SIZE,
  canvasPoint,
  CLEAR_PAYLOAD,
  MAP_CLEAR,
  MAP_STROKE,
  SKETCH_HEIGHT,
  SKETCH_WIDTH,
} from "./sketchStroke";
import "./sketchMap.css";

const clamp = (value: number, limit: number) => Math.min(limit, Math.max(0, value));

// Without a drawing context nothing is drawn, and the host sends nothing.
const context2d = (canvas: HTMLCanvasElement | null) => canvas?.getContext("2d") ?? null;

/** Draws the picture on the canvas as it grows: the whole of it first, then each new dot and clearing. */
function useDrawsHistory(canvasRef: { current: HTMLCanvasElement | null }): void {
  useEffect(() => {
    let drawnClears = -1;
    let drawnAdded = 0;
    const draw = (state: SketchHistoryState) => {
      const ctx = context2d(canvasRef.current);
      if (!ctx) return;
      if (state.clears !== drawnClears) {
        paintBackground(ctx);
        drawnClears = state.clears;
        drawnAdded = state.added - keptDotCount(state);
      }
      for (const dot of newestDots(state, state.added - drawnAdded)) drawDot(ctx, dot);
      drawnAdded = state.added;
    };
    draw(useSketchHistory.getState());
    return useSketchHistory.subscribe(draw);
  }, [canvasRef]);
}

export function SketchMapCanvas({ isHost }: { isHost: boolean }) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const painting = useRef(false);
  const [color, setColor] = useState(BRUSH_DEFAULT_COLOR);
  const [size, setSize] = useState(BRUSH_DEFAULT_SIZE);
  useDrawsHistory(canvasRef);

  const paint = (event: MouseEvent<HTMLCanvasElement>) => {
    if (!painting.current) return;
    const canvas = canvasRef.current;
    const ctx = context2d(canvas);
    if (!canvas || !ctx) return;
    const point = canvasPoint(event, canvas.getBoundingClientRect());
    if (!point) return;
    // A pointer on the canvas's very edge can map a fraction past it; players take only dots on the canvas.
    const dot = { x: clamp(point.x, SKETCH_WIDTH), y: clamp(point.y, SKETCH_HEIGHT), color, size };
    addSketchDot(dot);
    useP2PStore.getState().sendData(MAP_STROKE, dot);
  };

  const clear = () => {
    if (!context2d(canvasRef.current)) return;
    clearSketchDots();
    useP2PStore.getState().sendData(MAP_CLEAR, CLEAR_PAYLOAD);
  };

  const stop = () => {
    painting.current = false;
  };

  return (
    <div className="saphel-sketch-map" data-sketch-map={isHost ? "host" : "player"}>
      {isHost && (
        <div className="saphel-sketch-toolbar">
          <span>Brush:</span>
          <input
            type="color"
            aria-label="Brush colour"
            value={color}
            onChange={(event) => setColor(event.target.value)}
          />
          <input
            type="range"
            aria-label="Brush size"
            min={BRUSH_MIN_SIZE}
            max={BRUSH_MAX_SIZE}
            value={size}
            onChange={(event) => setSize(Number(event.target.value))}
          />
          <span data-sketch-size="">{size}px</span>
          <button type="button" className="saphel-sketch-clear" onClick={clear}>
            Clear
          </button>
        </div>
      )}
      <div className="saphel-sketch-area">
        <canvas
          ref={canvasRef}
          data-sketch-canvas=""
          width={SKETCH_WIDTH}
          height={SKETCH_HEIGHT}
          className={isHost ? "is-host" : undefined}
          {...(isHost
            ? {
                onMouseDown: (event: MouseEvent<HTMLCanvasElement>) => {
                  if (event.button === 0) painting.current = true;
                },
                onMouseUp: stop,
                onMouseLeave: stop,
                onMouseMove: paint,
              }
            : {})}
        />
        {!isHost && (
          <div className="saphel-sketch-overlay" data-sketch-overlay="">
            <Glyph name="view" /> View only — DM controls the map
          </div>
        )}
      </div>
    </div>
  );
}

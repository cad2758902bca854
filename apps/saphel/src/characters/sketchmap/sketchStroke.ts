// The shared sketch map's picture and its two peer messages: "map:stroke"
// carries one round dot, "map:clear" asks for an empty grid. What arrives
// from a peer is checked before it is drawn.

export const SKETCH_WIDTH = 800;
export const SKETCH_HEIGHT = 600;
export const SKETCH_GRID_STEP = 32;
export const SKETCH_BACKGROUND = "#1a1a24";
export const SKETCH_GRID_COLOR = "#2a2a34";

export const MAP_STROKE = "map:stroke";
export const MAP_CLEAR = "map:clear";

export const BRUSH_DEFAULT_COLOR = "#c9a227";
export const BRUSH_DEFAULT_SIZE = 4;
export const BRUSH_MIN_SIZE = 2;
export const BRUSH_MAX_SIZE = 20;

/** One dot: its centre in canvas pixels, a CSS colour and its radius in canvas pixels. */
export interface SketchStroke {
  x: number;
  y: number;
  color: string;
  size: number;
}

export interface SketchClear {
  width: number;
  height: number;
}

export const CLEAR_PAYLOAD: SketchClear = { width: SKETCH_WIDTH, height: SKETCH_HEIGHT };

// A colour picker gives "#rrggbb"; the short and the alpha forms are colours too.
const HEX_COLOUR = /^#(?:[0-9a-fA-F]{3,4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/;

const within = (value: unknown, low: number, high: number): value is number =>
  typeof value === "number" && Number.isFinite(value) && value >= low && value <= high;

/**
 * The dot a "map:stroke" payload describes, or null when it is not one: the
 * centre must be a finite point on the canvas, the size within the brush's
 * range and the colour a hexadecimal CSS colour.
 */
export function readSketchStroke(payload: unknown): SketchStroke | null {
  if (typeof payload !== "object" || payload === null || Array.isArray(payload)) return null;
  const { x, y, color, size } = payload as Record<string, unknown>;
  if (!within(x, 0, SKETCH_WIDTH) || !within(y, 0, SKETCH_HEIGHT)) return null;
  if (!within(size, BRUSH_MIN_SIZE, BRUSH_MAX_SIZE)) return null;
  if (typeof color !== "string" || !HEX_COLOUR.test(color)) return null;
  return { x, y, color, size };
}

/** A pointer position on the shown canvas, in the canvas's own pixels. */
export function canvasPoint(
  pointer: { clientX: number; clientY: number },
  shown: { left: number; top: number; width: number; height: number },
): { x: number; y: number } | null {
  if (!(shown.width > 0) || !(shown.height > 0)) return null;
  return {
    x: ((pointer.clientX - shown.left) * SKETCH_WIDTH) / shown.width,
    y: ((pointer.clientY - shown.top) * SKETCH_HEIGHT) / shown.height,
  };
}

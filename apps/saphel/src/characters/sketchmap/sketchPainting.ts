// Drawing on the sketch map's canvas: the background with its grid, and dots.
import {
  SKETCH_BACKGROUND,
  SKETCH_GRID_COLOR,
  SKETCH_GRID_STEP,
  SKETCH_HEIGHT,
  SKETCH_WIDTH,
  type SketchStroke,
} from "./sketchStroke";

/** The part of a 2D drawing context the map uses. */
export type SketchContext = Pick<
  CanvasRenderingContext2D,
  "fillStyle" | "strokeStyle" | "lineWidth" | "fillRect" | "beginPath" | "moveTo" | "lineTo" | "stroke" | "arc" | "fill"
>;

/** Paints the background and the grid over the whole canvas: 26 vertical and 19 horizontal lines. */
export function paintBackground(ctx: SketchContext): void {
  ctx.fillStyle = SKETCH_BACKGROUND;
  ctx.fillRect(0, 0, SKETCH_WIDTH, SKETCH_HEIGHT);
  ctx.strokeStyle = SKETCH_GRID_COLOR;
  ctx.lineWidth = 1;
  ctx.beginPath();
  for (let x = 0; x <= SKETCH_WIDTH; x += SKETCH_GRID_STEP) {
    ctx.moveTo(x, 0);
    ctx.lineTo(x, SKETCH_HEIGHT);
  }
  for (let y = 0; y <= SKETCH_HEIGHT; y += SKETCH_GRID_STEP) {
    ctx.moveTo(0, y);
    ctx.lineTo(SKETCH_WIDTH, y);
  }
  ctx.stroke();
}

/** A filled circle of radius `size` around (x, y). */
export function drawDot(ctx: SketchContext, dot: SketchStroke): void {
  ctx.fillStyle = dot.color;
  ctx.beginPath();
  ctx.arc(dot.x, dot.y, dot.size, 0, Math.PI * 2);
  ctx.fill();
}

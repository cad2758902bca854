// Where a dragged panel frame lands: kept on screen below the tab bar and
// pushed out of any neighbour it comes within 6 pixels of.
import { clamp, type PlacedPanel, type Viewport } from "./placement";
import type { Point, Size } from "./satelliteCatalog";

const EDGE = 8;
const TOP = 56;
const BOTTOM = 48;
const NEIGHBOUR_GAP = 6;

function clampToWindow(p: Point, size: Size, viewport: Viewport): Point {
  return {
    x: clamp(p.x, EDGE, viewport.width - size.width - EDGE),
    y: clamp(p.y, TOP, viewport.height - size.height - BOTTOM),
  };
}

/** `neighbours` are the other open, not minimised panels in panel-id order. */
export function dragFramePosition(
  pointer: Point,
  offset: Point,
  size: Size,
  neighbours: readonly PlacedPanel[],
  viewport: Viewport,
): Point {
  let { x, y } = clampToWindow({ x: pointer.x - offset.x, y: pointer.y - offset.y }, size, viewport);
  const { width, height } = size;
  const g = NEIGHBOUR_GAP;
  for (const other of neighbours) {
    const ox = other.position.x;
    const oy = other.position.y;
    const ow = other.size.width;
    const oh = other.size.height;
    const near = x < ox + ow + g && x + width + g > ox && y < oy + oh + g && y + height + g > oy;
    if (!near) continue;
    const right = ox + ow + g - x;
    const left = x + width + g - ox;
    const down = oy + oh + g - y;
    const up = y + height + g - oy;
    if (Math.min(right, left) < Math.min(down, up)) {
      x = right < left ? ox + ow + g : ox - width - g;
    } else {
      y = down < up ? oy + oh + g : oy - height - g;
    }
  }
  return clampToWindow({ x, y }, size, viewport);
}

/** Size of a frame resized by its grip, within the panel's limits. */
export function resizeFrameSize(
  pointer: Point,
  position: Point,
  limits: { minWidth: number; minHeight: number; maxWidth: number; maxHeight: number },
): Size {
  return {
    width: clamp(pointer.x - position.x, limits.minWidth, limits.maxWidth),
    height: clamp(pointer.y - position.y, limits.minHeight, limits.maxHeight),
  };
}

/** A saved frame that would lie partly outside a smaller window is moved back into it. */
export function bringIntoView(position: Point, size: Size, viewport: Viewport): Point {
  const inside =
    position.x >= 0 &&
    position.y >= 0 &&
    position.x + size.width <= viewport.width &&
    position.y + size.height <= viewport.height;
  return inside ? position : clampToWindow(position, size, viewport);
}

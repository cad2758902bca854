import { describe, expect, it } from "vitest";
import { bringIntoView, dragFramePosition, resizeFrameSize } from "./dragPosition";
import type { PlacedPanel } from "./placement";

const page = { width: 1400, height: 900 };
const size = { width: 280, height: 350 };
const neighbour: PlacedPanel = { id: "sculpe", position: { x: 400, y: 200 }, size: { width: 300, height: 400 } };
const short: PlacedPanel = { id: "sculpe", position: { x: 400, y: 100 }, size: { width: 300, height: 200 } };

describe("dragFramePosition", () => {
  it.each([
    ["free drag follows the pointer minus the offset", { x: 130, y: 420 }, [], { x: 100, y: 400 }],
    ["stops at y = 56 below the tab bar", { x: 130, y: 0 }, [], { x: 100, y: 56 }],
    ["stops at the right and bottom edges", { x: 5000, y: 5000 }, [], { x: 1112, y: 502 }],
    // Dropped overlapping the neighbour's left part: pushed out to its left, 6 px away.
    ["pushed left out of a neighbour", { x: 400, y: 320 }, [neighbour], { x: 114, y: 300 }],
    // Dropped overlapping its right part: pushed to its right.
    ["pushed right out of a neighbour", { x: 650, y: 320 }, [neighbour], { x: 706, y: 300 }],
    // Dropped just under a short neighbour: pushed down below it.
    ["pushed below a neighbour", { x: 480, y: 280 }, [short], { x: 450, y: 306 }],
    // Pushing down would leave the window: the clamp keeps it on screen.
    ["the window edge wins over the push", { x: 480, y: 590 }, [neighbour], { x: 450, y: 502 }],
  ])("%s", (_name, pointer, neighbours, expected) => {
    expect(dragFramePosition(pointer, { x: 30, y: 20 }, size, neighbours as PlacedPanel[], page)).toEqual(expected);
  });
});

describe("resizeFrameSize", () => {
  const limits = { minWidth: 200, minHeight: 320, maxWidth: 400, maxHeight: 600 };
  it.each([
    [
      { x: 150, y: 150 },
      { width: 200, height: 320 },
    ],
    [
      { x: 1000, y: 1000 },
      { width: 400, height: 600 },
    ],
    [
      { x: 350, y: 500 },
      { width: 250, height: 400 },
    ],
  ])("pointer %o gives %o", (pointer, expected) => {
    expect(resizeFrameSize(pointer, { x: 100, y: 100 }, limits)).toEqual(expected);
  });
});

describe("bringIntoView", () => {
  it("keeps a frame that is fully visible", () => {
    expect(bringIntoView({ x: 100, y: 48 }, size, page)).toEqual({ x: 100, y: 48 });
  });
  it("moves a frame saved in a larger window back inside", () => {
    expect(bringIntoView({ x: 2400, y: 1300 }, size, { width: 1024, height: 700 })).toEqual({ x: 736, y: 302 });
  });
});

import { describe, expect, it } from "vitest";
import { DOCK_ZONE_HEIGHTS, draggedHeight } from "./dockZoneHeight";

describe("dock zone height", () => {
  const taberna = DOCK_ZONE_HEIGHTS["scaena-taberna"];
  it.each([
    ["500 px down stops at the most", 500, 450],
    ["500 px up stops at the least", -500, 150],
    ["a small move follows the pointer", 30, 310],
  ])("%s", (_name, moved, height) => {
    expect(draggedHeight(taberna.start, moved, taberna)).toBe(height);
  });
});

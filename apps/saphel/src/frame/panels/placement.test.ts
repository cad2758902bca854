import { describe, expect, it } from "vitest";
import { defaultSatellitePosition, findFreeSatellitePosition, rectsOverlap, type PlacedPanel } from "./placement";

const page = { width: 1400, height: 900 };
const taberna: PlacedPanel = { id: "taberna", position: { x: 1008, y: 440 }, size: { width: 380, height: 400 } };
const sculpe: PlacedPanel = { id: "sculpe", position: { x: 12, y: 60 }, size: { width: 300, height: 400 } };

describe("rectsOverlap", () => {
  const a = { x: 0, y: 0, width: 100, height: 100 };
  it.each([
    ["gap of exactly 8 to the right counts as overlap", { x: 108, y: 0, width: 10, height: 10 }, true],
    ["gap of 9 to the right is clear", { x: 109, y: 0, width: 10, height: 10 }, false],
    ["gap of 9 below is clear", { x: 0, y: 109, width: 10, height: 10 }, false],
    ["gap of 9 to the left is clear", { x: -19, y: 0, width: 10, height: 10 }, false],
    ["gap of 8 above counts as overlap", { x: 0, y: -18, width: 10, height: 10 }, true],
    ["inside", { x: 10, y: 10, width: 10, height: 10 }, true],
  ])("%s", (_name, b, expected) => {
    expect(rectsOverlap(a, b)).toBe(expected);
    expect(rectsOverlap(b, a)).toBe(expected);
  });
});

describe("default and free positions in a 1400x900 page", () => {
  it("places TABERNA in the bottom-right corner above the bottom bar", () => {
    const start = defaultSatellitePosition("taberna", [], page);
    expect(start).toEqual({ x: 1008, y: 440 });
    expect(findFreeSatellitePosition("taberna", start, { width: 380, height: 400 }, [], page)).toEqual(start);
  });

  it("stacks PARTICIPES above TABERNA and moves it up when the 8-pixel gap counts as overlap", () => {
    const start = defaultSatellitePosition("particeps", [taberna], page);
    expect(start).toEqual({ x: 1108, y: 82 });
    expect(findFreeSatellitePosition("particeps", start, { width: 280, height: 350 }, [taberna], page)).toEqual({
      x: 1108,
      y: 48,
    });
  });

  it("cascades PAINT when every candidate around SCULPE! is taken", () => {
    const start = defaultSatellitePosition("paint", [sculpe], page);
    expect(start).toEqual({ x: 12, y: 60 });
    expect(findFreeSatellitePosition("paint", start, { width: 280, height: 350 }, [sculpe], page)).toEqual({
      x: 38,
      y: 78,
    });
  });

  it.each([
    ["properties", { x: 332, y: 60 }],
    ["fabricator", { x: 400, y: 60 }],
    ["fabricaproperties", { x: 100, y: 100 }],
    ["liquidum", { x: 12, y: 60 }],
  ] as const)("default spot of %s", (id, expected) => {
    expect(defaultSatellitePosition(id, [], page)).toEqual(expected);
  });

  it("keeps the default spots below the tab bar in a tiny window", () => {
    expect(defaultSatellitePosition("taberna", [], { width: 300, height: 300 })).toEqual({ x: 12, y: 60 });
  });

  it("takes the second candidate when the first is blocked", () => {
    // A panel above the wanted spot blocks the move up; the move down is free.
    const above: PlacedPanel = { id: "sculpe", position: { x: 500, y: 48 }, size: { width: 300, height: 300 } };
    const result = findFreeSatellitePosition("paint", { x: 500, y: 300 }, { width: 200, height: 100 }, [above], page);
    expect(result).toEqual({ x: 500, y: 416 });
  });
});

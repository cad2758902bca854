import { describe, expect, it } from "vitest";
import {
  closesOnRelease,
  crossesStroke,
  pointSegmentDistance,
  segmentsCross,
  simplifyStroke,
  strokeToPath,
  type StrokePoint,
} from "./strokeMath";

const P = (x: number, y: number): StrokePoint => ({ x, y });

describe("strokeToPath", () => {
  it.each([
    { points: [], text: "" },
    { points: [P(0, 0), P(0.5, -0.25)], text: "M 0.0000 0.0000 L 0.5000 -0.2500 Z" },
    { points: [P(0.1, -0.25), P(0.3, 0)], text: "M 0.1000 -0.2500 L 0.3000 0.0000 Z" },
    {
      points: [P(0.12344, -0.00001), P(-0.5, 0.49999), P(0.2, 0.2)],
      text: "M 0.1234 0.0000 L -0.5000 0.5000 L 0.2000 0.2000 Z",
    },
  ])("$text", ({ points, text }) => {
    expect(strokeToPath(points)).toBe(text);
  });
});

describe("pointSegmentDistance", () => {
  it.each([
    { p: P(0, 1), a: P(-1, 0), b: P(1, 0), d: 1 },
    { p: P(3, 4), a: P(0, 0), b: P(0, 0), d: 5 }, // coinciding ends: distance to a
    { p: P(-2, 0), a: P(0, 0), b: P(1, 0), d: 2 }, // projection clamped to a
    { p: P(4, 4), a: P(0, 0), b: P(1, 0), d: 5 }, // clamped to b
  ])("($p.x, $p.y) is $d away", ({ p, a, b, d }) => {
    expect(pointSegmentDistance(p, a, b)).toBeCloseTo(d, 12);
  });
});

describe("simplifyStroke", () => {
  it("keeps fewer than 3 points as they are", () => {
    expect(simplifyStroke([P(0, 0), P(1, 1)], 0.01)).toEqual([P(0, 0), P(1, 1)]);
  });

  it("drops collinear points and keeps a point just beyond the tolerance", () => {
    expect(simplifyStroke([P(0, 0), P(0.2, 0), P(0.4, 0)], 0.01)).toEqual([P(0, 0), P(0.4, 0)]);
    expect(simplifyStroke([P(0, 0), P(0.2, 0.0101), P(0.4, 0)], 0.01)).toEqual([P(0, 0), P(0.2, 0.0101), P(0.4, 0)]);
    expect(simplifyStroke([P(0, 0), P(0.2, 0.0099), P(0.4, 0)], 0.01)).toEqual([P(0, 0), P(0.4, 0)]);
  });

  it("splits a closed stroke at its farthest point and keeps the corners of a square", () => {
    const square = [
      P(0, 0),
      P(0.1, 0),
      P(0.2, 0),
      P(0.2, 0.1),
      P(0.2, 0.2),
      P(0.1, 0.2),
      P(0, 0.2),
      P(0, 0.1),
      P(0, 0),
    ];
    expect(simplifyStroke(square, 0.01)).toEqual([P(0, 0), P(0.2, 0), P(0.2, 0.2), P(0, 0.2), P(0, 0)]);
  });

  it("takes the earliest of equally distant points", () => {
    // (0.1, 0.1) and (0.3, 0.1) are equally far from the chord: the first one splits.
    const out = simplifyStroke([P(0, 0), P(0.1, 0.1), P(0.2, 0.05), P(0.3, 0.1), P(0.4, 0)], 0.001);
    expect(out[1]).toEqual(P(0.1, 0.1));
    expect(out).toHaveLength(5);
  });
});

describe("segment crossings", () => {
  it.each([
    { name: "an X", s: [P(0, 0), P(1, 1), P(0, 1), P(1, 0)], cross: true },
    { name: "touching at an end", s: [P(0, 0), P(1, 1), P(1, 1), P(2, 0)], cross: false },
    { name: "a T", s: [P(0, 0), P(1, 0), P(0.5, 0), P(0.5, 1)], cross: false },
    { name: "collinear overlap", s: [P(0, 0), P(2, 0), P(1, 0), P(3, 0)], cross: false },
    { name: "apart", s: [P(0, 0), P(1, 0), P(0, 1), P(1, 1)], cross: false },
  ])("$name", ({ s, cross }) => {
    expect(segmentsCross(s[0], s[1], s[2], s[3])).toBe(cross);
  });

  const zigzag = [P(-0.3, -0.3), P(0.3, -0.3), P(0.3, 0.3), P(0, 0.3)];
  it.each([
    { name: "crossing the first segment away from the start", stroke: zigzag, p: P(0.1, -0.4), cross: true },
    { name: "crossing within 0.15 of the start", stroke: zigzag, p: P(-0.25, -0.4), cross: false },
    { name: "only 3 points", stroke: zigzag.slice(0, 3), p: P(0.4, 0), cross: false },
    { name: "the segment ending at the last point is not tested", stroke: zigzag, p: P(0.2, 0.3), cross: false },
  ])("$name", ({ stroke, p, cross }) => {
    expect(crossesStroke(stroke, p)).toBe(cross);
  });
});

describe("closesOnRelease", () => {
  it.each([
    { gap: 0.149, points: 3, closes: true },
    { gap: 0.15, points: 3, closes: false },
    { gap: 0.2, points: 5, closes: false },
    { gap: 0.0, points: 2, closes: false },
  ])("gap $gap with $points points → $closes", ({ gap, points, closes }) => {
    const stroke = [P(0, 0), ...Array.from({ length: points - 2 }, (_, i) => P(0.3, 0.1 * i)), P(gap, 0)];
    expect(closesOnRelease(stroke)).toBe(closes);
  });
});

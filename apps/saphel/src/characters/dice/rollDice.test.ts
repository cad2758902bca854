import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { rollDice, stepDiceCount, type RandomSource } from "./rollDice";

/** A source that gives these values in turn. */
function sequence(...values: number[]): RandomSource & { used: number } {
  const source = Object.assign(
    (out: Uint32Array) => {
      for (let i = 0; i < out.length; i++) out[i] = values[source.used++ % values.length];
    },
    { used: 0 },
  );
  return source;
}

const LIMIT = 2 ** 32 - (2 ** 32 % 6); // 4294967292

describe("rolling dice", () => {
  it("turns each draw into the face of its remainder", () => {
    expect(rollDice(6, sequence(0, 1, 2, 3, 4, 5))).toEqual([1, 2, 3, 4, 5, 6]);
    expect(rollDice(2, sequence(6, 11))).toEqual([1, 6]);
    expect(rollDice(1, sequence(LIMIT - 1))).toEqual([6]);
  });

  it("draws again for the values that would bias the low faces", () => {
    const source = sequence(LIMIT, LIMIT + 3, 2 ** 32 - 1, 9);
    expect(rollDice(1, source)).toEqual([4]);
    expect(source.used).toBe(4);
  });

  it("gives every face from 1 to 6 and nothing else, whatever the source", () => {
    fc.assert(
      fc.property(
        fc.integer({ min: 1, max: 10 }),
        fc.array(fc.nat({ max: 2 ** 32 - 1 }), { minLength: 1 }),
        (n, xs) => {
          const usable = xs.some((x) => x < LIMIT) ? xs : [...xs, 0];
          const faces = rollDice(n, sequence(...usable));
          expect(faces).toHaveLength(n);
          for (const face of faces) {
            expect(Number.isInteger(face)).toBe(true);
            expect(face).toBeGreaterThanOrEqual(1);
            expect(face).toBeLessThanOrEqual(6);
          }
        },
      ),
    );
  });

  it("uses the web view's random source by default, with all six faces about equally often", () => {
    const counts = [0, 0, 0, 0, 0, 0];
    for (const face of rollDice(60_000)) counts[face - 1] += 1;
    for (const count of counts) expect(Math.abs(count - 10_000)).toBeLessThan(600);
  });

  it("keeps the count from 1 to 10", () => {
    expect([stepDiceCount(1, -1), stepDiceCount(2, -1), stepDiceCount(10, 1), stepDiceCount(9, 1)]).toEqual([
      1, 1, 10, 10,
    ]);
  });
});

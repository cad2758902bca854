// The masks the styles use are the ones the generator makes: a change of a
// pulse's period, low or curve shows here until the files are written again.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
// @ts-expect-error -- a plain script of the build's tools, without types
import { animatedMask, PING_MASK, pingFrames, PULSE_MASKS, pulseMask } from "./pulseMask.mjs";

interface PulseEntry {
  file: string;
  periodMs: number;
  low: number;
}

const onDisk = (file: string) => readFileSync(new URL(file, import.meta.url));

describe("the pulse masks", () => {
  it.each(PULSE_MASKS as PulseEntry[])("$file is the pulse of $periodMs ms down to $low", ({ file, periodMs, low }) => {
    expect(onDisk(file).equals(pulseMask(periodMs, low) as Buffer)).toBe(true);
  });

  it("the ping's file is its growing, fading disc", () => {
    const { file, side, periodMs } = PING_MASK as { file: string; side: number; periodMs: number };
    expect(onDisk(file).equals(animatedMask(side, pingFrames(), periodMs) as Buffer)).toBe(true);
  });
});

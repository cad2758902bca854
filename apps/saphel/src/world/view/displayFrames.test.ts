import { describe, expect, it } from "vitest";
import { countDisplayFrame, takeFrameRate } from "./displayFrames";

describe("the view's frame rate", () => {
  it("is taken over the time the view ran frames, leaves pauses out, and is null when it ran none", () => {
    takeFrameRate();
    expect(takeFrameRate()).toBeNull();
    // 30 frames 20 ms apart, a pause of 2 s, then 11 frames 50 ms apart: 39 frames over 1.08 s of running.
    let now = 10_000;
    for (let i = 0; i < 30; i++) countDisplayFrame((now += 20));
    now += 2000;
    for (let i = 0; i < 11; i++) countDisplayFrame((now += 50));
    expect(takeFrameRate()).toBeCloseTo((39 * 1000) / (29 * 20 + 10 * 50), 6);
    expect(takeFrameRate()).toBeNull();
    countDisplayFrame(now + 5000);
    expect(takeFrameRate()).toBeNull();
  });
});

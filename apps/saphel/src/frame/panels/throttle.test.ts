import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createThrottle } from "./throttle";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("createThrottle", () => {
  it("sends the first value at once, at most one per interval during a burst, and always the last", () => {
    const sent: number[] = [];
    const times: number[] = [];
    const throttle = createThrottle<number>((v) => (sent.push(v), times.push(Date.now())), 100);
    // A drag: a value every 10 ms for one second.
    for (let i = 1; i <= 100; i++) {
      throttle.push(i);
      vi.advanceTimersByTime(10);
    }
    vi.advanceTimersByTime(200);
    expect(sent[0]).toBe(1);
    expect(sent.at(-1)).toBe(100);
    expect(sent.length).toBeLessThanOrEqual(12);
    expect(sent.length).toBeGreaterThanOrEqual(9);
    // Never two sends closer than the interval.
    for (let i = 1; i < times.length; i++) expect(times[i] - times[i - 1]).toBeGreaterThanOrEqual(100);
  });

  it("flush sends what waits at once; cancel drops it; a quiet value goes at once", () => {
    const sent: string[] = [];
    const throttle = createThrottle<string>((v, settled) => sent.push(`${v}:${settled}`), 100);
    throttle.push("a");
    throttle.push("b");
    throttle.push("c");
    expect(sent).toEqual(["a:true"]);
    throttle.flush();
    expect(sent).toEqual(["a:true", "c:true"]);
    throttle.push("d");
    throttle.cancel();
    vi.advanceTimersByTime(500);
    expect(sent).toEqual(["a:true", "c:true"]);
    throttle.push("e");
    expect(sent.at(-1)).toBe("e:true");
  });
});

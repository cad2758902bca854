import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createLatestRebuild } from "./latestRebuild";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** A build whose results the test hands out in any order. */
function slowBuilds() {
  const waiting = new Map<number, (value: string) => void>();
  const log: string[] = [];
  const rebuild = createLatestRebuild<number, string>(
    {
      build: (input) => new Promise((resolve) => waiting.set(input, resolve)),
      show: (result) => log.push(`show ${result}`),
      release: (result) => log.push(`release ${result}`),
      fail: (error) => log.push(`fail ${String(error)}`),
    },
    150,
  );
  return { rebuild, waiting, log };
}

describe("createLatestRebuild", () => {
  it("builds only the last of a burst of edits, 150 ms after it", async () => {
    const { rebuild, waiting } = slowBuilds();
    for (let i = 1; i <= 5; i++) {
      rebuild.request(i);
      vi.advanceTimersByTime(100);
    }
    expect([...waiting.keys()]).toEqual([]);
    vi.advanceTimersByTime(60);
    expect([...waiting.keys()]).toEqual([5]);
  });

  it("releases a result that comes back after a newer edit, and shows the newer one", async () => {
    const { rebuild, waiting, log } = slowBuilds();
    rebuild.request(1);
    vi.advanceTimersByTime(150);
    rebuild.request(2);
    vi.advanceTimersByTime(150);
    // The newer build finishes first, then the older one comes in late.
    waiting.get(2)!("solid 2");
    await vi.runAllTimersAsync();
    waiting.get(1)!("solid 1");
    await vi.runAllTimersAsync();
    expect(log).toEqual(["show solid 2", "release solid 1"]);
    expect(rebuild.pending).toBe(false);
  });

  it("after cancel nothing is shown, and what was under way is released", async () => {
    const { rebuild, waiting, log } = slowBuilds();
    rebuild.request(1);
    vi.advanceTimersByTime(150);
    rebuild.request(2);
    rebuild.cancel();
    vi.advanceTimersByTime(500);
    expect([...waiting.keys()]).toEqual([1]);
    waiting.get(1)!("solid 1");
    await vi.runAllTimersAsync();
    expect(log).toEqual(["release solid 1"]);
  });
});

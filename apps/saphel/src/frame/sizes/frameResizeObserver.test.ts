import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FrameResizeObserver } from "./frameResizeObserver";
import { stubFrames } from "./testing/stubFrames";

let browser: ReturnType<typeof stubFrames>;
beforeEach(() => {
  browser = stubFrames();
});
afterEach(() => {
  vi.unstubAllGlobals();
});

/** A watcher of one element, and the browser's observer under it. */
function watched() {
  const changed = vi.fn();
  const watcher = new FrameResizeObserver(changed);
  watcher.observe({} as Element);
  const [observer] = browser.observers;
  return { changed, watcher, observer };
}

describe("FrameResizeObserver", () => {
  it("tells of a change in the next frame, not while the browser delivers it", async () => {
    const { changed, observer } = watched();
    await observer.deliver();
    expect(changed).not.toHaveBeenCalled();
    browser.runFrame();
    expect(changed).toHaveBeenCalledTimes(1);
    browser.runFrame();
    expect(changed).toHaveBeenCalledTimes(1);
  });

  it("tells once of the changes made before that frame, and again of a change after it", async () => {
    const { changed, observer } = watched();
    await observer.deliver();
    await observer.deliver();
    expect(browser.waiting()).toBe(1);
    browser.runFrame();
    expect(changed).toHaveBeenCalledTimes(1);
    await observer.deliver();
    browser.runFrame();
    expect(changed).toHaveBeenCalledTimes(2);
  });

  it("drops a change still waiting for its frame once disconnected", async () => {
    const { changed, watcher, observer } = watched();
    await observer.deliver();
    watcher.disconnect();
    expect(observer.targets.size).toBe(0);
    browser.runFrame();
    expect(changed).not.toHaveBeenCalled();
  });
});

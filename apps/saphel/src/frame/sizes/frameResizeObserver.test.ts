import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FrameResizeObserver } from "./frameResizeObserver";

/** A stand-in for the browser's observers and frames: the test says when each is told. */
class FakeResizeObserver {
  static all: FakeResizeObserver[] = [];
  readonly targets = new Set<Element>();
  constructor(private readonly notify: () => void) {
    FakeResizeObserver.all.push(this);
  }
  observe(target: Element) {
    this.targets.add(target);
  }
  unobserve(target: Element) {
    this.targets.delete(target);
  }
  disconnect() {
    this.targets.clear();
  }
  /** The browser's resize-observation step, and the microtasks run right after the callback. */
  async deliver() {
    if (this.targets.size > 0) this.notify();
    await Promise.resolve();
  }
}

let frames: Map<number, FrameRequestCallback>;
let nextFrame: number;
const runFrame = () => {
  const due = [...frames.values()];
  frames.clear();
  for (const run of due) run(0);
};

beforeEach(() => {
  FakeResizeObserver.all = [];
  frames = new Map();
  nextFrame = 1;
  vi.stubGlobal("ResizeObserver", FakeResizeObserver);
  vi.stubGlobal("requestAnimationFrame", (run: FrameRequestCallback) => {
    frames.set(nextFrame, run);
    return nextFrame++;
  });
  vi.stubGlobal("cancelAnimationFrame", (id: number) => frames.delete(id));
});

afterEach(() => {
  vi.unstubAllGlobals();
});

const element = {} as Element;

describe("FrameResizeObserver", () => {
  it("tells of a change in the next frame, not while the browser delivers it", async () => {
    const changed = vi.fn();
    const watcher = new FrameResizeObserver(changed);
    watcher.observe(element);
    const [observer] = FakeResizeObserver.all;
    await observer.deliver();
    expect(changed).not.toHaveBeenCalled();
    runFrame();
    expect(changed).toHaveBeenCalledTimes(1);
    runFrame();
    expect(changed).toHaveBeenCalledTimes(1);
  });

  it("tells once of the changes made before that frame, and again of a change after it", async () => {
    const changed = vi.fn();
    const watcher = new FrameResizeObserver(changed);
    watcher.observe(element);
    const [observer] = FakeResizeObserver.all;
    await observer.deliver();
    await observer.deliver();
    expect(frames.size).toBe(1);
    runFrame();
    expect(changed).toHaveBeenCalledTimes(1);
    await observer.deliver();
    runFrame();
    expect(changed).toHaveBeenCalledTimes(2);
  });

  it("drops a change still waiting for its frame once disconnected", async () => {
    const changed = vi.fn();
    const watcher = new FrameResizeObserver(changed);
    watcher.observe(element);
    const [observer] = FakeResizeObserver.all;
    await observer.deliver();
    watcher.disconnect();
    expect(observer.targets.size).toBe(0);
    runFrame();
    expect(changed).not.toHaveBeenCalled();
  });
});

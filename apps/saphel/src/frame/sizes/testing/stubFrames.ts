// Test stand-ins for the browser's resize observers and animation frames:
// the test says when an observer is told of a change and when a frame runs.
import { vi } from "vitest";

export class StubResizeObserver {
  readonly targets = new Set<Element>();
  constructor(
    readonly notify: () => void,
    made: StubResizeObserver[],
  ) {
    made.push(this);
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

/** Puts the stand-ins in place of the globals (undone by `vi.unstubAllGlobals()`). */
export function stubFrames() {
  const observers: StubResizeObserver[] = [];
  const frames = new Map<number, FrameRequestCallback>();
  let next = 1;
  vi.stubGlobal(
    "ResizeObserver",
    class extends StubResizeObserver {
      constructor(notify: () => void) {
        super(notify, observers);
      }
    },
  );
  vi.stubGlobal("requestAnimationFrame", (run: FrameRequestCallback) => {
    frames.set(next, run);
    return next++;
  });
  vi.stubGlobal("cancelAnimationFrame", (id: number) => frames.delete(id));
  return {
    observers,
    /** Frames asked for and not yet run. */
    waiting: () => frames.size,
    /** Runs the callbacks asked for before this frame. */
    runFrame() {
      const due = [...frames.values()];
      frames.clear();
      for (const run of due) run(0);
    },
  };
}

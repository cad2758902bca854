// Resolves once the browser has painted the frame after the call, so work
// begun then cannot hold back what the page has just drawn. A page that draws
// no frames (a hidden window) waits no longer than `PAINT_WAIT_LIMIT_MS`.
export const PAINT_WAIT_LIMIT_MS = 100;

export function afterNextPaint(): Promise<void> {
  return new Promise((resolve) => {
    const limit = setTimeout(resolve, PAINT_WAIT_LIMIT_MS);
    if (typeof requestAnimationFrame !== "function") return;
    // A frame's callbacks run just before it is painted; a task queued from one runs after.
    requestAnimationFrame(() =>
      setTimeout(() => {
        clearTimeout(limit);
        resolve();
      }, 0),
    );
  });
}

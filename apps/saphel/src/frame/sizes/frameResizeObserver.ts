// A resize observer whose callback runs in the next animation frame, not in
// the browser's resize-observation step. Whatever a callback changes there (a
// store update React renders in the microtask right after it, pending state
// flushed with it, elements newly observed by the commit, a canvas resized)
// happens while the browser is still delivering that frame's notifications:
// what it changes at the depth just delivered is put off to the next frame and
// reported as an error ("ResizeObserver loop completed with undelivered
// notifications"). Run at the start of the next frame, the same work is laid
// out and observed with that frame, like any other change.
//
// The callback is told only that something changed: it reads the sizes it
// needs then. Several changes before that frame call it once.

export class FrameResizeObserver {
  private readonly observer: ResizeObserver;
  private frame: number | null = null;

  constructor(private readonly callback: () => void) {
    this.observer = new ResizeObserver(() => this.schedule());
  }

  observe(target: Element): void {
    this.observer.observe(target);
  }

  unobserve(target: Element): void {
    this.observer.unobserve(target);
  }

  /** Stops observing; a callback still waiting for its frame is dropped. */
  disconnect(): void {
    this.observer.disconnect();
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = null;
  }

  private schedule(): void {
    if (this.frame !== null) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = null;
      this.callback();
    });
  }
}

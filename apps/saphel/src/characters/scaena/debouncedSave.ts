// A save that runs a while after the latest change. Each change restarts the
// wait; `flush` runs a waiting save at once instead of dropping it.

export const SCENE_SAVE_DELAY_MS = 500;

export class DebouncedSave {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private waiting: (() => void) | null = null;

  constructor(private readonly delayMs = SCENE_SAVE_DELAY_MS) {}

  /** Replaces any waiting save by this one, due after the delay. */
  schedule(save: () => void): void {
    this.cancel();
    this.waiting = save;
    this.timer = setTimeout(() => this.flush(), this.delayMs);
  }

  /** Runs the waiting save now, if there is one. */
  flush(): void {
    const save = this.waiting;
    this.cancel();
    save?.();
  }

  get isWaiting(): boolean {
    return this.waiting !== null;
  }

  private cancel(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.waiting = null;
  }
}

// Rebuilds something slow (a prop's combined solid) after the edits stop
// coming: each request restarts a short timer, and a result that arrives
// after a newer request, or after the owner has gone, is released instead of
// shown, so stale solids never stack up in the scene.

export interface LatestRebuild<I> {
  /** Asks for a rebuild from this input; only the last input of a burst is built. */
  request(input: I): void;
  /** Forgets the waiting request and any build under way. */
  cancel(): void;
  /** Whether a build has been asked for and not yet shown or dropped. */
  readonly pending: boolean;
}

export interface RebuildSteps<I, R> {
  build(input: I): Promise<R | null>;
  show(result: R | null): void;
  release(result: R): void;
  fail(error: unknown): void;
}

export function createLatestRebuild<I, R>(steps: RebuildSteps<I, R>, delayMs: number): LatestRebuild<I> {
  let generation = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let running = 0;

  const run = async (input: I, mine: number) => {
    running += 1;
    try {
      const result = await steps.build(input);
      if (mine !== generation) {
        if (result !== null) steps.release(result);
        return;
      }
      steps.show(result);
    } catch (error) {
      if (mine === generation) steps.fail(error);
    } finally {
      running -= 1;
    }
  };

  return {
    request(input) {
      generation += 1;
      const mine = generation;
      if (timer) clearTimeout(timer);
      timer = setTimeout(() => {
        timer = null;
        void run(input, mine);
      }, delayMs);
    },
    cancel() {
      generation += 1;
      if (timer) clearTimeout(timer);
      timer = null;
    },
    get pending() {
      return timer !== null || running > 0;
    },
  };
}

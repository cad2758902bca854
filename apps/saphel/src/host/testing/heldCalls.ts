// Test helper: makes a fake host's command slow on demand. Calls of the
// command that match are held until the test releases them, so a test can
// act while a file operation is in flight. Never imported by the page.
import type { FakeHost } from "./fakeHost";

export interface HeldCalls {
  /** How many matching calls are waiting. */
  waiting(): number;
  /** Resolves once at least `count` matching calls are waiting. */
  untilWaiting(count?: number): Promise<void>;
  /** Lets every waiting call (and every later one) through. */
  release(): void;
}

export function holdCalls(
  host: FakeHost,
  command: string,
  matches: (args: Record<string, unknown>) => boolean = () => true,
): HeldCalls {
  const original = host.handlers.get(command);
  if (!original) throw new Error(`the fake host has no handler for ${command}`);
  let released = false;
  const held: (() => void)[] = [];
  const watchers: { count: number; resolve: () => void }[] = [];
  const notify = () => {
    for (const w of watchers.splice(0)) {
      if (held.length >= w.count) w.resolve();
      else watchers.push(w);
    }
  };
  host.handlers.set(command, async (args) => {
    if (!released && matches(args)) {
      await new Promise<void>((resolve) => {
        held.push(resolve);
        notify();
      });
    }
    return original(args);
  });
  return {
    waiting: () => held.length,
    untilWaiting: (count = 1) =>
      new Promise<void>((resolve) => {
        watchers.push({ count, resolve });
        notify();
      }),
    release() {
      released = true;
      for (const resolve of held.splice(0)) resolve();
    },
  };
}

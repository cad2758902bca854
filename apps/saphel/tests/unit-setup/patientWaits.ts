// Waits in the unit tests give up late: a condition that takes its time on a
// busy machine (the test command runs other stages beside this one) is still
// met, while one that never comes fails within a minute's test limit. Only
// the giving up moves; a condition met at once is seen at once.
import { vi } from "vitest";

const GIVE_UP_MS = 20_000;

// Testing Library's waits exist only where there is a document; a file
// without one does not pay for loading it.
if (typeof document !== "undefined") {
  // React's bindings set their own wrapper for waits on import: they come
  // first, so that the wrapper below goes around theirs.
  await import("@testing-library/react");
  const { configure, getConfig } = await import("@testing-library/dom");
  const { unstable_scheduleCallback: schedule, unstable_NormalPriority: normal } = await import("scheduler");
  const wrapped = getConfig().asyncWrapper;
  configure({
    asyncUtilTimeout: GIVE_UP_MS,
    // What a wait saw drawn may have been drawn outside `act`, and React runs
    // the effects of such a drawing (among them the store subscriptions of
    // what was just shown) in a later task of its scheduler; on a busy
    // machine a test's next step came first, and a change it made was not
    // drawn. A wait therefore ends only after the scheduler's work queued
    // before its end: a task of the same priority runs after all of it.
    asyncWrapper: (callback) =>
      wrapped(async () => {
        const result = await callback();
        await new Promise<void>((resolve) => schedule(normal, () => resolve()));
        return result;
      }),
  });
}

const waitFor = vi.waitFor.bind(vi);
vi.waitFor = ((check, options) =>
  waitFor(check, typeof options === "number" ? options : { timeout: GIVE_UP_MS, ...options })) as typeof vi.waitFor;

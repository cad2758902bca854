// Waits in the unit tests give up late: a condition that takes its time on a
// busy machine (the test command runs other stages beside this one) is still
// met, while one that never comes fails within a minute's test limit. Only
// the giving up moves; a condition met at once is seen at once.
import { vi } from "vitest";

const GIVE_UP_MS = 20_000;

// Testing Library's waits exist only where there is a document; a file
// without one does not pay for loading it.
if (typeof document !== "undefined") {
  const { configure } = await import("@testing-library/dom");
  configure({ asyncUtilTimeout: GIVE_UP_MS });
}

const waitFor = vi.waitFor.bind(vi);
vi.waitFor = ((check, options) =>
  waitFor(check, typeof options === "number" ? options : { timeout: GIVE_UP_MS, ...options })) as typeof vi.waitFor;

import { invoke } from "./invoke";
import { isDesktop } from "./isDesktop";

/** The host's call that has the web process collect the page's garbage. */
export const COLLECT_GARBAGE_COMMAND = "collect_page_garbage";

/**
 * Asks the host to collect the page's garbage: called once a screen has gone,
 * whose scenes, meshes and buffers a page at rest would otherwise keep until
 * it next works hard. Outside the host it does nothing.
 */
export function collectPageGarbage(): void {
  if (!isDesktop()) return;
  // Nothing here waits on it: the host says itself, once, when it cannot collect.
  invoke(COLLECT_GARBAGE_COMMAND).catch(() => {});
}

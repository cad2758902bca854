import { hostObject } from "./hostObject";

/** True exactly when the page runs inside the desktop host. Evaluated afresh on every call. */
export function isDesktop(): boolean {
  return hostObject() !== null;
}

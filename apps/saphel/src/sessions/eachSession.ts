// Runs something for each session the page hosts or joins, for as long as
// that session's manager is the store's: `begin` is called with each new
// manager, and what it answers is called when the manager goes (ended, or
// replaced by the next session's).
import type { PeerSessionManager } from "./PeerSessionManager";
import type { SessionRole } from "./peerMessage";
import { useP2PStore } from "./useP2PStore";

export type SessionBegin = (manager: PeerSessionManager, role: SessionRole) => (() => void) | void;

/** Answers the function that stops following sessions (and ends the current one's part). */
export function forEachSession(begin: SessionBegin): () => void {
  let manager: PeerSessionManager | null = null;
  let end: (() => void) | void = undefined;
  const follow = () => {
    const state = useP2PStore.getState();
    if (state.manager === manager) return;
    end?.();
    end = undefined;
    manager = state.manager;
    if (manager && state.role) end = begin(manager, state.role);
  };
  follow();
  const unsubscribe = useP2PStore.subscribe(follow);
  return () => {
    unsubscribe();
    end?.();
  };
}

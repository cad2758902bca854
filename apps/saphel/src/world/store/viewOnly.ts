// Who may change the shown map. A player joined to a session views the game
// master's map; a copy of that map kept after the session is only shown,
// never saved. Every action a control reaches asks here first and, when it
// is refused, leaves the reason where the user sees it. What the game
// master's messages change on a player runs as a host change and passes.
import type { MundusGet, MundusSet } from "./mundusState";

let hostChanges = 0;

/** Runs a change the session's host sent (synchronously): the view-only rules let it through. */
export function asHostChange<T>(change: () => T): T {
  hostChanges++;
  try {
    return change();
  } finally {
    hostChanges--;
  }
}

export const JOINED_REASON = "the map belongs to the GERENS while you are joined to a session";
export const PEER_COPY_REASON = "this copy of the GERENS's map is only shown here and never saved";

interface ViewState {
  _session: { status(): "hosting" | "joined" | "disconnected" };
  _mapFromPeer: boolean;
}

/** Why the shown map's terrain and props cannot be changed here, or null when they can. */
export function editRefusalReason(state: ViewState): string | null {
  if (state._session.status() === "joined") return JOINED_REASON;
  if (state._mapFromPeer) return PEER_COPY_REASON;
  return null;
}

/** Why this user's own maps cannot be opened, made, renamed or deleted now, or null. */
export function mapsRefusalReason(state: ViewState): string | null {
  return state._session.status() === "joined" ? JOINED_REASON : null;
}

/** Leaves a refusal for the user to see; the same text again counts as a new refusal. */
export function showRefusal(get: MundusGet, set: MundusSet, text: string): void {
  console.warn("[DUDEZI]", text);
  const seq = (get().worldRefusal?.seq ?? 0) + 1;
  set({ worldRefusal: { text, seq } });
}

/** True (and the reason shown) when `what` must not change the shown map now. */
export function refuseEdit(get: MundusGet, set: MundusSet, what: string): boolean {
  if (hostChanges > 0) return false;
  const reason = editRefusalReason(get());
  if (!reason) return false;
  showRefusal(get, set, `${what} refused: ${reason}.`);
  return true;
}

/** True (and the reason shown) when `what` must not touch this user's own maps now. */
export function refuseMapChange(get: MundusGet, set: MundusSet, what: string): boolean {
  const reason = mapsRefusalReason(get());
  if (!reason) return false;
  showRefusal(get, set, `${what} refused: ${reason}.`);
  return true;
}

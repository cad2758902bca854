// Ending a session from the shell: the peer session store closes the live
// connections, then the page's connection state returns to "disconnected".
import { useAppStore } from "./useAppStore";

type PeerDisconnect = () => void | Promise<void>;

let peerDisconnect: PeerDisconnect | null = null;

/** The session store registers its `disconnect` here when it is created. */
export function registerPeerDisconnect(fn: PeerDisconnect | null): void {
  peerDisconnect = fn;
}

export async function endLiveSession(): Promise<void> {
  try {
    await peerDisconnect?.();
  } catch (failure) {
    console.error("[Shell] Ending the peer session failed:", failure);
  }
  useAppStore.getState().disconnect();
}

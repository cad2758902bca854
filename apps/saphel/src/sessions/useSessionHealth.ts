// The health of the running session, from the app's connection state and
// the peer session store.
import { useAppStore } from "../frame/apps/useAppStore";
import { sessionHealth, type SessionHealth } from "./sessionHealth";
import { useP2PStore } from "./useP2PStore";

export function useSessionHealth(): { health: SessionHealth; error: string | null } {
  const connection = useAppStore((s) => s.connection.status);
  const status = useP2PStore((s) => s.status);
  const error = useP2PStore((s) => s.error);
  const hasManager = useP2PStore((s) => s.manager !== null);
  const relayLost = useP2PStore((s) => s.relayLost);
  return { health: sessionHealth(connection, { status, error, hasManager, relayLost }), error };
}

// The campaign and user the session panels speak about: the campaign of the
// running session, else the chosen one; the signed-in user, else "local".
import { useAuthStore } from "../../frame/account/useAuthStore";
import { useAppStore } from "../../frame/apps/useAppStore";
import type { ConnectionState } from "../../frame/campaigns/connectionState";
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";

export const LOCAL_USER_ID = "local";

export function sessionCampaign(connection: ConnectionState, activeFabula: FabulaRecord | null): FabulaRecord | null {
  return connection.status !== "disconnected" ? connection.fabula : activeFabula;
}

export function useSessionCampaign(): FabulaRecord | null {
  const connection = useAppStore((s) => s.connection);
  const activeFabula = useAppStore((s) => s.activeFabula);
  return sessionCampaign(connection, activeFabula);
}

export function useSessionUserId(): string {
  return useAuthStore((s) => s.session?.user.id) ?? LOCAL_USER_ID;
}

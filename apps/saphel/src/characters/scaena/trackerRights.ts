// What the user may do in the party tracker, from their role in the
// campaign of the session (or the chosen campaign outside one).
import { useMemo } from "react";
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import type { PersonaRecord } from "../persona/personaRecord";
import { canManageCohortes, hasGameMasterRights } from "../session/roles";
import { useSessionCampaign, useSessionUserId } from "../session/sessionCampaign";

export interface TrackerRights {
  /** The campaign's host or one of its DMs: ACCRVE, resets and turns. */
  gameMaster: boolean;
  /** Creating, deleting and arranging parties. */
  manageCohortes: boolean;
  /** Whether this persona's momentum may be edited. */
  mayEditMomentum(persona: Pick<PersonaRecord, "playerId">): boolean;
}

export function trackerRights(campaign: FabulaRecord | null, userId: string): TrackerRights {
  const gameMaster = hasGameMasterRights(campaign, userId);
  return {
    gameMaster,
    manageCohortes: canManageCohortes(campaign, userId),
    mayEditMomentum: (persona) => gameMaster || persona.playerId === userId,
  };
}

/** The rights, one object for as long as the campaign and user stay: rows drawn with them are drawn again only when they change. */
export function useTrackerRights(): TrackerRights {
  const campaign = useSessionCampaign();
  const userId = useSessionUserId();
  return useMemo(() => trackerRights(campaign, userId), [campaign, userId]);
}

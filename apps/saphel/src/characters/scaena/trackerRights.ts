// What the user may do in the party tracker, from their role in the
// campaign of the session (or the chosen campaign outside one).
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

export function useTrackerRights(): TrackerRights {
  return trackerRights(useSessionCampaign(), useSessionUserId());
}

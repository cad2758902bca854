// The campaign record a player holds while joined: built from the relay's
// answer, never saved and never listed.
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";

export interface JoinAnswer {
  fabula_id?: string;
  host_id?: string;
}

export function transientFabula(code: string, answer: JoinAnswer, now = new Date()): FabulaRecord {
  return {
    id: answer.fabula_id || code,
    name: `Session ${code}`,
    description: "Joined session",
    ownerId: answer.host_id || "host",
    fragmenta: [],
    members: [],
    createdAt: now.toISOString(),
    path: "",
  };
}

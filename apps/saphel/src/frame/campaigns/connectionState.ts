// The live session as the page shows it; the peer connections themselves
// belong to the session store.
import type { FabulaRecord } from "./fabulaRecord";

export type ConnectionState =
  | { status: "disconnected" }
  | { status: "hosting"; fabula: FabulaRecord; clavisZoraz: string }
  | { status: "joined"; fabula: FabulaRecord; hostId: string };

export const DISCONNECTED: ConnectionState = { status: "disconnected" };

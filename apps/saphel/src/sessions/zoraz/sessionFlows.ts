// Hosting a campaign and joining a session from ZORAZ: the relay request,
// the app's connection state, the peer session and the chat panel, in order.
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import { normalizeClavisZoraz } from "../clavisZoraz";
import type { SessionUser, ValidateResult } from "../relayRequests";
import { transientFabula } from "./transientFabula";

export interface HostSteps {
  requestClavisZoraz(fabula: FabulaRecord, user: SessionUser | null): Promise<string>;
  hostFabula(fabula: FabulaRecord, code: string): void;
  setActiveFabula(fabula: FabulaRecord): void;
  host(code: string): Promise<void>;
  openTaberna(): void;
}

export async function hostCampaign(fabula: FabulaRecord, user: SessionUser | null, steps: HostSteps): Promise<string> {
  const code = await steps.requestClavisZoraz(fabula, user);
  steps.hostFabula(fabula, code);
  steps.setActiveFabula(fabula);
  await steps.host(code);
  steps.openTaberna();
  return code;
}

export interface JoinSteps {
  validateClavisZoraz(code: string): Promise<ValidateResult>;
  joinFabula(fabula: FabulaRecord, hostId: string): void;
  join(code: string): Promise<void>;
  openTaberna(): void;
}

export type JoinOutcome = { ok: true; fabula: FabulaRecord } | { ok: false; reason: string };

const errorMessage = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** Checks the code with the relay and joins; a refusal comes back with a reason the player can act on. */
export async function joinSession(typed: string, steps: JoinSteps): Promise<JoinOutcome> {
  const code = normalizeClavisZoraz(typed);
  if (code === null) {
    console.warn("[ZORAZ] CLAVISNEXVS must be exactly 4 letters");
    return { ok: false, reason: "The CLAVISNEXVS must be exactly 4 letters." };
  }
  let answer: ValidateResult;
  try {
    answer = await steps.validateClavisZoraz(code);
  } catch (error) {
    console.error("[ZORAZ] Failed to join:", error);
    return { ok: false, reason: `Could not reach the session service: ${errorMessage(error)}` };
  }
  if (answer.kind === "invalid") {
    console.warn("[ZORAZ] Invalid session code:", code);
    return {
      ok: false,
      reason: `Invalid session code: no session is open under ${code}. Check the CLAVISNEXVS with your GERENS.`,
    };
  }
  if (answer.kind === "failed") {
    console.error("[ZORAZ] Failed to validate session code");
    return {
      ok: false,
      reason: `The session service could not check the code (status ${answer.status}). Try again later.`,
    };
  }
  const fabula = transientFabula(code, answer);
  steps.joinFabula(fabula, answer.host_id || "host");
  await steps.join(code);
  steps.openTaberna();
  return { ok: true, fabula };
}

// The two HTTP requests to the relay: registering a hosted session and
// checking a code before joining.
import { generateClavisZoraz } from "./clavisZoraz";
import { relayApiBase } from "./relayBase";

export interface CampaignRef {
  id: string;
}

export interface SessionUser {
  id: string;
  name?: string | null;
}

export type ValidateResult =
  { kind: "valid"; fabula_id?: string; host_id?: string } | { kind: "invalid" } | { kind: "failed"; status: number };

type Fetch = typeof fetch;

async function postJson(fetchImpl: Fetch, path: string, body: unknown): Promise<Response> {
  return fetchImpl(relayApiBase() + path, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
}

/** Registers a hosted session; any failure gives a locally made code instead. */
export async function requestClavisZoraz(
  campaign: CampaignRef,
  user: SessionUser | null | undefined,
  fetchImpl: Fetch = fetch,
): Promise<string> {
  const body: Record<string, string> = { fabula_id: campaign.id };
  if (user) body.host_id = user.id;
  body.host_name = user?.name ? user.name : "Host";
  try {
    const response = await postJson(fetchImpl, "/relay/host", body);
    if (!response.ok) return generateClavisZoraz();
    const data = (await response.json()) as { clavis_zoraz?: unknown } | null;
    const code = data?.clavis_zoraz;
    // A 2xx answer without a usable code is treated like a failed request.
    return typeof code === "string" && code !== "" ? code : generateClavisZoraz();
  } catch {
    return generateClavisZoraz();
  }
}

/** Checks a code before joining. Network failures and bodies that are not JSON throw. */
export async function validateClavisZoraz(code: string, fetchImpl: Fetch = fetch): Promise<ValidateResult> {
  const response = await postJson(fetchImpl, "/relay/join", { clavis_zoraz: code });
  if (!response.ok) return { kind: "failed", status: response.status };
  const data = (await response.json()) as { valid?: unknown; fabula_id?: unknown; host_id?: unknown } | null;
  if (data?.valid !== true) return { kind: "invalid" };
  return {
    kind: "valid",
    fabula_id: typeof data.fabula_id === "string" ? data.fabula_id : undefined,
    host_id: typeof data.host_id === "string" ? data.host_id : undefined,
  };
}

// The relay's two HTTP requests: issue a session code, check one before joining.
import type { IncomingMessage } from "node:http";
import { TOO_MANY_ATTEMPTS, type JoinCheck, type Relay } from "./relay.ts";
import {
  answer,
  HttpError,
  optionalText,
  readJsonBody,
  requireObject,
  requireText,
  type JsonAnswer,
} from "../http/io.ts";

/** The client a request comes from, for the relay's limits: its remote address. */
export function clientOf(req: IncomingMessage): string {
  return req.socket.remoteAddress ?? "";
}

export async function hostSession(req: IncomingMessage, relay: Relay): Promise<JsonAnswer> {
  const body = requireObject(await readJsonBody(req));
  const fabulaId = requireText(body, "fabula_id", 512);
  const hostId = optionalText(body, "host_id", 128);
  const hostName = optionalText(body, "host_name", 200) ?? "Host";
  const reserved = relay.reserve({ fabulaId, hostId, hostName }, clientOf(req));
  if (!reserved.ok && reserved.reason === "client-limit") {
    throw new HttpError(429, "Too many session codes requested and not hosted yet; try again later");
  }
  if (!reserved.ok) throw new HttpError(503, "No session code is free; try again later");
  return answer(200, { clavis_zoraz: reserved.code });
}

/**
 * What a player may learn before joining: whether the code is live, and the
 * campaign it was issued for. Never the host's account: no host id, and no
 * campaign id that carries it.
 */
export function joinAnswer(check: JoinCheck & { kind: "live" }): Record<string, unknown> {
  const result: Record<string, unknown> = { valid: true };
  const { fabulaId, hostUserId } = check;
  if (fabulaId !== undefined && (hostUserId === undefined || !fabulaId.includes(hostUserId))) {
    result.fabula_id = fabulaId;
  }
  return result;
}

export async function joinSession(req: IncomingMessage, relay: Relay): Promise<JsonAnswer> {
  const body = requireObject(await readJsonBody(req));
  const code = requireText(body, "clavis_zoraz", 16).toUpperCase();
  const check = relay.checkJoin(code, clientOf(req));
  if (check.kind === "refused") throw new HttpError(429, TOO_MANY_ATTEMPTS);
  if (check.kind === "absent") return answer(200, { valid: false });
  return answer(200, joinAnswer(check));
}

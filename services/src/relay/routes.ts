// The relay's two HTTP requests: issue a session code, check one before joining.
import type { IncomingMessage } from "node:http";
import type { Relay } from "./relay.ts";
import {
  answer,
  HttpError,
  optionalText,
  readJsonBody,
  requireObject,
  requireText,
  type JsonAnswer,
} from "../http/io.ts";

export async function hostSession(req: IncomingMessage, relay: Relay): Promise<JsonAnswer> {
  const body = requireObject(await readJsonBody(req));
  const fabulaId = requireText(body, "fabula_id", 512);
  const hostId = optionalText(body, "host_id", 128);
  const hostName = optionalText(body, "host_name", 200) ?? "Host";
  const code = relay.reserve(fabulaId, hostId, hostName);
  if (code === null) throw new HttpError(503, "No session code is free; try again later");
  return answer(200, { clavis_zoraz: code });
}

export async function joinSession(req: IncomingMessage, relay: Relay): Promise<JsonAnswer> {
  const body = requireObject(await readJsonBody(req));
  const code = requireText(body, "clavis_zoraz", 16).toUpperCase();
  const validation = relay.validate(code);
  if (!validation.valid) return answer(200, { valid: false });
  const result: Record<string, unknown> = { valid: true };
  if (validation.fabulaId !== undefined) result.fabula_id = validation.fabulaId;
  if (validation.hostId !== undefined) result.host_id = validation.hostId;
  return answer(200, result);
}

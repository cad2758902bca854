// The relay's WebSocket messages: reading what peers send, building what the
// relay sends. Every message is one JSON object with a text field "type".

export interface AnnounceMessage {
  type: "host-session" | "join-session";
  clavisZoraz: string;
  peerId: string;
  peerName: string;
}

export interface SignalMessage {
  type: "offer" | "answer" | "ice-candidate";
  to: string;
  payload: unknown;
}

export type IncomingMessage = AnnounceMessage | SignalMessage;

export type ParseResult = { ok: true; message: IncomingMessage } | { ok: false; error: string };

const FORWARDED_TYPE = {
  offer: "forwarded-offer",
  answer: "forwarded-answer",
  "ice-candidate": "forwarded-ice-candidate",
} as const;

export type ForwardedType = (typeof FORWARDED_TYPE)[SignalMessage["type"]];

export const MAX_ID_LENGTH = 128;
export const MAX_NAME_LENGTH = 200;
/** Levels of objects and arrays a forwarded payload may nest, itself included. */
export const MAX_PAYLOAD_DEPTH = 32;

function text(value: unknown, max: number): value is string {
  return typeof value === "string" && value.length > 0 && value.length <= max;
}

/**
 * Whether the objects and arrays of a JSON text nest deeper than `limit`.
 * Read without recursion, before parsing: a message nested too deeply for the
 * relay to write out again is refused as it comes in.
 */
export function nestsDeeperThan(text: string, limit: number): boolean {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < text.length; i += 1) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 0x5c)
        i += 1; // a backslash: skip the escaped character
      else if (c === 0x22) inString = false;
    } else if (c === 0x22) {
      inString = true;
    } else if (c === 0x7b || c === 0x5b) {
      depth += 1;
      if (depth > limit) return true;
    } else if (c === 0x7d || c === 0x5d) {
      depth -= 1;
    }
  }
  return false;
}

export function parseIncoming(frame: string): ParseResult {
  // The message itself is one level around its payload.
  if (nestsDeeperThan(frame, MAX_PAYLOAD_DEPTH + 1)) {
    return { ok: false, error: `Message is nested too deeply: a payload may nest ${MAX_PAYLOAD_DEPTH} levels` };
  }
  let value: unknown;
  try {
    value = JSON.parse(frame);
  } catch {
    return { ok: false, error: "Message is not valid JSON" };
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    return { ok: false, error: "Message must be a JSON object" };
  }
  const m = value as Record<string, unknown>;
  switch (m.type) {
    case "host-session":
    case "join-session": {
      if (!text(m.clavisZoraz, 16)) return { ok: false, error: `${m.type} needs a session code in "clavisZoraz"` };
      if (!text(m.peerId, MAX_ID_LENGTH)) return { ok: false, error: `${m.type} needs "peerId"` };
      if (typeof m.peerName !== "string" || m.peerName.length > MAX_NAME_LENGTH) {
        return { ok: false, error: `${m.type} needs "peerName"` };
      }
      return {
        ok: true,
        message: { type: m.type, clavisZoraz: m.clavisZoraz, peerId: m.peerId, peerName: m.peerName },
      };
    }
    case "offer":
    case "answer":
    case "ice-candidate": {
      if (!text(m.to, MAX_ID_LENGTH)) return { ok: false, error: `${m.type} needs the addressee's peer id in "to"` };
      if (typeof m.payload !== "object" || m.payload === null) {
        return { ok: false, error: `${m.type} needs an object in "payload"` };
      }
      return { ok: true, message: { type: m.type, to: m.to, payload: m.payload } };
    }
    default:
      return {
        ok: false,
        error: typeof m.type === "string" ? `Unknown message type "${m.type}"` : 'Message needs a text field "type"',
      };
  }
}

export function forwardedType(type: SignalMessage["type"]): ForwardedType {
  return FORWARDED_TYPE[type];
}

export type OutgoingMessage =
  | { type: "session-ready"; clavisZoraz: string }
  | { type: "peer-joined"; peerId: string; peerName: string }
  | { type: "host-info"; hostId: string; hostName: string }
  | { type: ForwardedType; from: string; payload: unknown }
  | { type: "peer-left"; peerId: string }
  | { type: "error"; message: string; fatal: boolean };

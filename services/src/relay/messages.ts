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

function text(value: unknown, max: number): value is string {
  return typeof value === "string" && value.length > 0 && value.length <= max;
}

export function parseIncoming(frame: string): ParseResult {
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

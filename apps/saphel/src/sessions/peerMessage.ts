// The envelope of every data-channel message, and the records carried in it.

export interface PeerMessage<T = unknown> {
  type: string;
  from: string;
  to?: string;
  payload: T;
}

export interface ChatMessage {
  id: string;
  from: string;
  fromName: string;
  text: string;
  timestamp: number;
}

export type PeerRole = "client" | "host";

export interface PeerInfo {
  id: string;
  name: string;
  role: PeerRole;
}

export type SessionRole = "host" | "client";

export type SessionStatus = "disconnected" | "connecting" | "connected" | "failed";

export type MessageHandler = (message: PeerMessage) => void;

/** Builds an envelope with its keys in order; `to` is left out when absent. */
export function makeEnvelope<T>(type: string, from: string, payload: T, to?: string): PeerMessage<T> {
  return to === undefined ? { type, from, payload } : { type, from, to, payload };
}

/**
 * A payload already written as JSON text. The session manager puts the text
 * into the envelope as it is, so one payload written once can go to many
 * peers; anything else that writes the envelope as JSON gets the same text.
 */
export class SerializedPayload {
  constructor(readonly json: string) {}
  toJSON(): unknown {
    return JSON.parse(this.json);
  }
}

/**
 * A payload whose JSON text is still being made (packed, say). It goes out
 * in its turn: after every message sent before it to the same peer, and
 * before every message sent after it.
 */
export class PendingPayload {
  constructor(readonly ready: Promise<SerializedPayload>) {}
}

/** An envelope's JSON text up to its payload: type, from and to in order, then the payload's key. */
export function envelopeHead(message: PeerMessage): string {
  const { type, from, to } = message;
  const head = JSON.stringify(to === undefined ? { type, from } : { type, from, to });
  return `${head.slice(0, -1)},"payload":`;
}

/** The JSON text of an envelope, keys in order; a serialized payload is put in unchanged. */
export function envelopeText(message: PeerMessage): string {
  const { payload } = message;
  if (!(payload instanceof SerializedPayload)) return JSON.stringify(message);
  return `${envelopeHead(message)}${payload.json}}`;
}

/**
 * Reads a parsed data-channel message as an envelope. Answers null unless it
 * is an object with a text `type`; the payload is left to its handler.
 */
export function readEnvelope(data: unknown): PeerMessage | null {
  if (typeof data !== "object" || data === null || Array.isArray(data)) return null;
  const fields = data as Record<string, unknown>;
  if (typeof fields.type !== "string" || fields.type === "") return null;
  const envelope: PeerMessage = {
    type: fields.type,
    from: typeof fields.from === "string" ? fields.from : "",
    payload: fields.payload,
  };
  if (typeof fields.to === "string") envelope.to = fields.to;
  return envelope;
}

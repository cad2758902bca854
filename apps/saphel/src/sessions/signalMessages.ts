// Messages on the relay socket, one JSON object per text frame. Keys are
// written in the order the relay expects them.
import type { CandidateRecord, SessionDescription } from "./rtcSurface";

export type OutgoingSignal =
  | { type: "host-session"; clavisZoraz: string; peerId: string; peerName: string }
  | { type: "join-session"; clavisZoraz: string; peerId: string; peerName: string }
  | { type: "offer"; to: string; payload: SessionDescription }
  | { type: "answer"; to: string; payload: SessionDescription }
  | { type: "ice-candidate"; to: string; payload: CandidateRecord };

export type IncomingSignal =
  | { type: "session-ready" }
  | { type: "peer-joined"; peerId: string; peerName: string }
  | { type: "host-info"; hostId: string; hostName: string }
  | { type: "forwarded-offer"; from: string; payload: SessionDescription }
  | { type: "forwarded-answer"; from: string; payload: SessionDescription }
  | { type: "forwarded-ice-candidate"; from: string; payload: CandidateRecord }
  | { type: "peer-left"; peerId: string }
  | { type: "error"; message: string; fatal: boolean }
  | { type: "unknown"; originalType: string };

/** Any message on the relay socket, in either direction. */
export type SignalMessage = OutgoingSignal | IncomingSignal;

type Fields = Record<string, unknown>;

const isText = (value: unknown): value is string => typeof value === "string";
const isObject = (value: unknown): value is Fields =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function description(value: unknown): SessionDescription | null {
  return isObject(value) && isText(value.type) && isText(value.sdp) ? { type: value.type, sdp: value.sdp } : null;
}

function candidate(value: unknown): CandidateRecord | null {
  if (!isObject(value) || !isText(value.candidate)) return null;
  const record: CandidateRecord = { candidate: value.candidate };
  if (isText(value.sdpMid) || value.sdpMid === null) record.sdpMid = value.sdpMid;
  if (typeof value.sdpMLineIndex === "number" || value.sdpMLineIndex === null)
    record.sdpMLineIndex = value.sdpMLineIndex;
  if (isText(value.usernameFragment) || value.usernameFragment === null)
    record.usernameFragment = value.usernameFragment;
  return record;
}

/**
 * Reads one parsed relay message. Answers null for a known type whose fields
 * are missing or of the wrong kind; an unknown type is passed on as such.
 */
export function readIncomingSignal(data: unknown): IncomingSignal | null {
  if (!isObject(data) || !isText(data.type)) return null;
  switch (data.type) {
    case "session-ready":
      return { type: "session-ready" };
    case "peer-joined":
      return isText(data.peerId) && data.peerId !== ""
        ? { type: "peer-joined", peerId: data.peerId, peerName: isText(data.peerName) ? data.peerName : "" }
        : null;
    case "host-info":
      return isText(data.hostId) && data.hostId !== ""
        ? { type: "host-info", hostId: data.hostId, hostName: isText(data.hostName) ? data.hostName : "" }
        : null;
    case "forwarded-offer":
    case "forwarded-answer": {
      const payload = description(data.payload);
      return isText(data.from) && payload ? { type: data.type, from: data.from, payload } : null;
    }
    case "forwarded-ice-candidate": {
      const payload = candidate(data.payload);
      return isText(data.from) && payload ? { type: data.type, from: data.from, payload } : null;
    }
    case "peer-left":
      return isText(data.peerId) ? { type: "peer-left", peerId: data.peerId } : null;
    case "error":
      return {
        type: "error",
        message: isText(data.message) ? data.message : "Relay error",
        fatal: data.fatal === true,
      };
    default:
      return { type: "unknown", originalType: data.type };
  }
}

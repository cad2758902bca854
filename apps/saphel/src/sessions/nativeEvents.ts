// The host's "webrtc-event" records, read defensively.

export interface WebRtcEvent {
  connection_id: string;
  event_type: string;
  payload: Record<string, unknown>;
}

export function readWebRtcEvent(value: unknown): WebRtcEvent | null {
  if (typeof value !== "object" || value === null) return null;
  const fields = value as Record<string, unknown>;
  if (typeof fields.connection_id !== "string" || typeof fields.event_type !== "string") return null;
  const payload =
    typeof fields.payload === "object" && fields.payload !== null ? (fields.payload as Record<string, unknown>) : {};
  return { connection_id: fields.connection_id, event_type: fields.event_type, payload };
}

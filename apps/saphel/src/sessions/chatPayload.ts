// Checks a chat line that came from a peer before it reaches the chat list.
import type { ChatMessage } from "./peerMessage";

export const MAX_CHAT_TEXT_LENGTH = 20000;
export const MAX_CHAT_NAME_LENGTH = 200;
const MAX_ID_LENGTH = 200;

export type ChatCheck = { ok: true; message: ChatMessage } | { ok: false; reason: string };

/**
 * Answers the chat line with `from` set to the peer it came from, or the
 * reason it is refused.
 */
export function readChatPayload(payload: unknown, senderPeerId: string): ChatCheck {
  if (typeof payload !== "object" || payload === null || Array.isArray(payload)) {
    return { ok: false, reason: "payload is not an object" };
  }
  const fields = payload as Record<string, unknown>;
  if (typeof fields.text !== "string") return { ok: false, reason: "text is not a string" };
  if (fields.text.length > MAX_CHAT_TEXT_LENGTH) return { ok: false, reason: "text is too long" };
  if (typeof fields.id !== "string" || fields.id === "" || fields.id.length > MAX_ID_LENGTH) {
    return { ok: false, reason: "id is missing" };
  }
  const fromName = fields.fromName === undefined ? "" : fields.fromName;
  if (typeof fromName !== "string" || fromName.length > MAX_CHAT_NAME_LENGTH) {
    return { ok: false, reason: "fromName is not a short string" };
  }
  if (typeof fields.timestamp !== "number" || !Number.isFinite(fields.timestamp)) {
    return { ok: false, reason: "timestamp is not a number" };
  }
  return {
    ok: true,
    message: { id: fields.id, from: senderPeerId, fromName, text: fields.text, timestamp: fields.timestamp },
  };
}

// The host's "webrtc-event" records, read defensively, and their routing to
// the native connections of the page.
import { hostObject, type SaphelHost } from "../host/hostObject";
import { NOT_IN_HOST } from "../host/invoke";
import { listen } from "../host/listen";

export interface WebRtcEvent {
  connection_id: string;
  event_type: string;
  payload: Record<string, unknown>;
}

/**
 * One "webrtc-event" record, {connection_id, event_type, payload}; null for
 * a record without its connection or type. A payload that is no record is
 * read as an empty one.
 */
export function readWebRtcEvent(value: unknown): WebRtcEvent | null {
  if (typeof value !== "object" || value === null) return null;
  const fields = value as Record<string, unknown>;
  if (typeof fields.connection_id !== "string" || typeof fields.event_type !== "string") return null;
  const payload =
    typeof fields.payload === "object" && fields.payload !== null ? (fields.payload as Record<string, unknown>) : {};
  return { connection_id: fields.connection_id, event_type: fields.event_type, payload };
}

type ConnectionHandler = (event: WebRtcEvent) => void;

const routes = new Map<string, Set<ConnectionHandler>>();
/** The page's one subscription, and the host it was made with. */
let subscription: { host: SaphelHost; ready: Promise<unknown> } | null = null;

function subscribe(host: SaphelHost): Promise<unknown> {
  // The host may hand several events over at once; `listen` passes them on
  // one by one, in order, and a handler that fails loses only its own event.
  const ready = listen("webrtc-event", (message) => {
    const event = readWebRtcEvent(message.payload);
    if (!event) {
      console.error('[WebRTC-Native] Ignored a "webrtc-event" without its connection or type:', message.payload);
      return;
    }
    for (const handler of routes.get(event.connection_id) ?? []) handler(event);
  });
  subscription = { host, ready };
  ready.catch(() => {
    if (subscription?.ready === ready) subscription = null;
  });
  return ready;
}

/**
 * Hands every "webrtc-event" of one connection to `handler`, from the moment
 * the returned promise resolves; the function it gives stops that. One
 * subscription to the host serves all connections of the page: made when the
 * first connection asks and kept, so a later connection opens without a
 * round trip for it, and each event reaches the page once.
 */
export async function routeConnectionEvents(connectionId: string, handler: ConnectionHandler): Promise<() => void> {
  const host = hostObject();
  if (!host) throw new Error(NOT_IN_HOST);
  const ready = subscription?.host === host ? subscription.ready : subscribe(host);
  const handlers = routes.get(connectionId) ?? new Set<ConnectionHandler>();
  routes.set(connectionId, handlers);
  handlers.add(handler);
  const stop = () => {
    handlers.delete(handler);
    if (handlers.size === 0 && routes.get(connectionId) === handlers) routes.delete(connectionId);
  };
  try {
    await ready;
  } catch (error) {
    stop();
    throw error;
  }
  return stop;
}

// The host's "webrtc-events" records, read defensively, and their routing to
// the native connections of the page.
import { hostObject, type SaphelHost } from "../host/hostObject";
import { NOT_IN_HOST } from "../host/invoke";
import { listen } from "../host/listen";

export interface WebRtcEvent {
  connection_id: string;
  event_type: string;
  payload: Record<string, unknown>;
}

/** Messages of one channel that came one after another, in one entry of a record. */
export const CHANNEL_MESSAGES = "data-channel-messages";

/**
 * The events of one "webrtc-events" record, {events: [entry, ...]}, in the
 * order they happened. An entry is {connection_id, event_type, payload};
 * consecutive messages of one channel come as one entry of the type
 * CHANNEL_MESSAGES, payload {channel, data: [text, ...]}. A record of any
 * other shape is refused whole, with what is wrong in it: nothing of it is
 * delivered.
 */
export function readWebRtcBatch(value: unknown): WebRtcEvent[] {
  const events = typeof value === "object" && value !== null ? (value as { events?: unknown }).events : undefined;
  if (!Array.isArray(events)) throw new Error('The host\'s "webrtc-events" record holds no list of events');
  return events.map((entry: unknown, index) => {
    const refuse = (what: string) => new Error(`The host's "webrtc-events" record: event ${index} ${what}`);
    if (typeof entry !== "object" || entry === null) throw refuse("is not a record");
    const fields = entry as Record<string, unknown>;
    if (typeof fields.connection_id !== "string") throw refuse("names no connection");
    if (typeof fields.event_type !== "string") throw refuse("has no type");
    const payload =
      typeof fields.payload === "object" && fields.payload !== null ? (fields.payload as Record<string, unknown>) : {};
    if (fields.event_type === CHANNEL_MESSAGES) {
      if (typeof payload.channel !== "string") throw refuse("names no channel for its messages");
      if (!Array.isArray(payload.data) || !payload.data.every((text) => typeof text === "string"))
        throw refuse("holds messages that are not texts");
    }
    return { connection_id: fields.connection_id, event_type: fields.event_type, payload };
  });
}

type ConnectionHandler = (event: WebRtcEvent) => void;

const routes = new Map<string, Set<ConnectionHandler>>();
/** The page's one subscription, and the host it was made with. */
let subscription: { host: SaphelHost; ready: Promise<unknown> } | null = null;

function subscribe(host: SaphelHost): Promise<unknown> {
  const ready = listen("webrtc-events", (message) => {
    let events: WebRtcEvent[];
    try {
      events = readWebRtcBatch(message.payload);
    } catch (error) {
      console.error("[WebRTC-Native]", error instanceof Error ? error.message : error);
      return;
    }
    for (const event of events) {
      for (const handler of routes.get(event.connection_id) ?? []) {
        // One event's failure does not keep the rest of the record from their connections.
        try {
          handler(event);
        } catch (error) {
          console.error(error);
        }
      }
    }
  });
  subscription = { host, ready };
  ready.catch(() => {
    if (subscription?.ready === ready) subscription = null;
  });
  return ready;
}

/**
 * Hands every event of one connection to `handler`, in order, from the moment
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

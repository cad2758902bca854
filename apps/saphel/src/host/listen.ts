import { hostObject, type HostEventBatch, type HostEventMessage } from "./hostObject";
import { invoke, NOT_IN_HOST } from "./invoke";

export type UnlistenFn = () => Promise<void>;

function isEventMessage(message: unknown): message is HostEventMessage | HostEventBatch {
  return typeof message === "object" && message !== null && typeof (message as { event?: unknown }).event === "string";
}

/** Calls the handler, keeping a failure to the one event that caused it. */
function handOver<T>(handler: (message: HostEventMessage<T>) => void, message: HostEventMessage<T>): void {
  try {
    handler(message);
  } catch (error) {
    console.error(`[host] A listener of "${message.event}" failed:`, error);
  }
}

/**
 * Subscribes to a host event. The handler receives {event, id, payload} for
 * every event of that name, in order, also when the host hands several over
 * at once ({event, id, payloads: [...]}); a handler that throws loses only
 * the event it was given. The returned function unsubscribes (once); the
 * events of a crossing not yet passed on by then are dropped with it.
 */
export async function listen<T = unknown>(
  event: string,
  handler: (message: HostEventMessage<T>) => void,
): Promise<UnlistenFn> {
  const host = hostObject();
  if (!host) throw new Error(NOT_IN_HOST);
  let done = false;
  const callbackId = host.registerCallback((message) => {
    if (!isEventMessage(message) || message.event !== event) return;
    if (!("payloads" in message)) {
      handOver(handler, message as HostEventMessage<T>);
      return;
    }
    const { id, payloads } = message;
    if (!Array.isArray(payloads)) {
      console.error(`[host] Refused a delivery of "${event}": its payloads are not a list`);
      return;
    }
    for (const payload of payloads) {
      if (done) return;
      handOver(handler, { event, id, payload: payload as T });
    }
  });
  let eventId: number;
  try {
    eventId = await invoke<number>("plugin:event|listen", { event, handler: callbackId });
  } catch (error) {
    host.unregisterCallback(callbackId);
    throw error;
  }
  return async () => {
    if (done) return;
    done = true;
    host.unregisterCallback(callbackId);
    await invoke("plugin:event|unlisten", { event, eventId });
  };
}

/** Delivers an event to every listener of the page. */
export function emit(event: string, payload?: unknown): Promise<void> {
  return invoke<void>("plugin:event|emit", { event, payload });
}

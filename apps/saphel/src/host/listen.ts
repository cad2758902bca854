import { hostObject, type HostEventMessage } from "./hostObject";
import { invoke, NOT_IN_HOST } from "./invoke";

export type UnlistenFn = () => Promise<void>;

function isEventMessage(message: unknown): message is HostEventMessage {
  return typeof message === "object" && message !== null && typeof (message as { event?: unknown }).event === "string";
}

/**
 * Subscribes to a host event. The handler receives {event, id, payload} for
 * every delivery of that event; the returned function unsubscribes (once).
 */
export async function listen<T = unknown>(
  event: string,
  handler: (message: HostEventMessage<T>) => void,
): Promise<UnlistenFn> {
  const host = hostObject();
  if (!host) throw new Error(NOT_IN_HOST);
  const callbackId = host.registerCallback((message) => {
    if (isEventMessage(message) && message.event === event) handler(message as HostEventMessage<T>);
  });
  let eventId: number;
  try {
    eventId = await invoke<number>("plugin:event|listen", { event, handler: callbackId });
  } catch (error) {
    host.unregisterCallback(callbackId);
    throw error;
  }
  let done = false;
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

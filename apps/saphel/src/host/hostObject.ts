// The object the desktop host's bootstrap script defines in our top frame.
// Outside the host (a browser, the dev server, tests) it is absent.

/** One event as a listener receives it. */
export interface HostEventMessage<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

/**
 * Several events of one name that the host hands a listener in one crossing,
 * in the order they happened; `listen` passes them on one by one.
 */
export interface HostEventBatch {
  event: string;
  id: number;
  payloads: unknown[];
}

/**
 * Where a worker sends a call whose one long text goes as the body of a
 * request (a worker cannot reach the host's message channel), and the key it
 * carries there.
 */
export interface CallRoute {
  readonly address: string;
  readonly key: string;
}

export interface SaphelHost {
  readonly os: string;
  /** Absent where the host takes calls through its channel only. */
  readonly callRoute?: CallRoute;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  registerCallback(fn: (message: unknown) => void): number;
  unregisterCallback(id: number): void;
}

declare global {
  interface Window {
    __SAPHEL_HOST__?: SaphelHost;
  }
}

/** The host object, or null when the page does not run inside the host. */
export function hostObject(): SaphelHost | null {
  if (typeof window === "undefined") return null;
  const host = window.__SAPHEL_HOST__;
  return host && typeof host.invoke === "function" ? host : null;
}

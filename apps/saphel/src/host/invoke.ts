import { hostObject } from "./hostObject";

export const NOT_IN_HOST = "Not running inside the desktop host";

/**
 * Calls a host command: a bridge command ("webrtc_…") or a plugin command
 * "plugin:<module>|<command>". Resolves with the command's JSON result and
 * rejects with the host's error text, as the host gives it (a string).
 */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const host = hostObject();
  if (!host) return Promise.reject(new Error(NOT_IN_HOST));
  return host.invoke(command, args) as Promise<T>;
}

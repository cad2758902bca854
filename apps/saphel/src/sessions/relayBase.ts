// Where the relay lives: the service base URL of the build, which a test
// harness may replace for one page (see buildSettings).
import { currentApiBaseUrl } from "../buildSettings";

export function relayApiBase(): string {
  return currentApiBaseUrl();
}

/** The relay socket's URL: the base with its leading "http" replaced by "ws". */
export function relaySocketUrl(base: string = relayApiBase()): string {
  return base.replace(/^http/, "ws") + "/relay/ws";
}

// Where the relay lives: the service base URL of the build, which a test
// harness may replace for one page through window.__SAPHEL_API_BASE__.
import { apiBaseUrl } from "../buildSettings";

declare global {
  interface Window {
    __SAPHEL_API_BASE__?: string;
  }
}

export function relayApiBase(): string {
  const override = typeof window !== "undefined" ? window.__SAPHEL_API_BASE__ : undefined;
  return typeof override === "string" && override !== "" ? override : apiBaseUrl;
}

/** The relay socket's URL: the base with its leading "http" replaced by "ws". */
export function relaySocketUrl(base: string = relayApiBase()): string {
  return base.replace(/^http/, "ws") + "/relay/ws";
}

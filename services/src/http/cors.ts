// Cross-origin headers for the page's origins. Requests without an Origin
// header (native clients, tools, tests) pass; a request from a browser origin
// outside the allowed list is refused before it reaches a route.
import type { IncomingMessage, ServerResponse } from "node:http";
import { isAllowedOrigin } from "./origins.ts";

export type CorsVerdict = "no-origin" | "allowed" | "refused";

export function corsVerdict(req: IncomingMessage): CorsVerdict {
  const origin = req.headers.origin;
  if (origin === undefined) return "no-origin";
  return isAllowedOrigin(origin) ? "allowed" : "refused";
}

/** Adds the answer headers for an allowed origin. */
export function applyCorsHeaders(req: IncomingMessage, res: ServerResponse): void {
  const origin = req.headers.origin;
  res.setHeader("Vary", "Origin");
  if (origin !== undefined && isAllowedOrigin(origin)) {
    res.setHeader("Access-Control-Allow-Origin", origin);
  }
}

/** Answers a preflight request; true when it was one. */
export function answerPreflight(req: IncomingMessage, res: ServerResponse, verdict: CorsVerdict): boolean {
  if (req.method !== "OPTIONS") return false;
  if (verdict === "allowed") {
    res.setHeader("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    res.setHeader("Access-Control-Allow-Headers", "Content-Type, Authorization");
    res.setHeader("Access-Control-Max-Age", "600");
  }
  res.setHeader("Content-Length", 0);
  res.writeHead(204);
  res.end();
  return true;
}

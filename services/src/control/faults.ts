// Faults that tests switch on through the control endpoints, so the page's
// offline and failure paths can be driven: a slow health check, a service
// that is down, and forced answers for chosen requests.
import { HttpError } from "../http/io.ts";

export type DownMode = "up" | "unavailable" | "refuse";

export interface ForcedAnswer {
  /** Request path under the base path, e.g. "/auth/login". */
  path: string;
  /** Only requests of this method; every method when absent. */
  method?: string;
  status: number;
  /** "json": {message} (or `json` when given); "text": a plain-text body; "empty": no body. */
  body: "json" | "text" | "empty";
  message?: string;
  json?: unknown;
  text?: string;
  /** Replaces the status line's reason text (may be empty). */
  statusText?: string;
  /** How many requests it answers before it is removed; every request when absent. */
  times?: number;
}

export class Faults {
  healthDelayMs = 0;
  down: DownMode = "up";
  private forced: ForcedAnswer[] = [];

  get forcedAnswers(): readonly ForcedAnswer[] {
    return this.forced;
  }

  clear(): void {
    this.healthDelayMs = 0;
    this.down = "up";
    this.forced = [];
  }

  force(answer: ForcedAnswer): void {
    this.forced.push({ ...answer });
  }

  clearForced(): void {
    this.forced = [];
  }

  /** The forced answer for this request, used up by one when it counts its uses. */
  take(method: string, path: string): ForcedAnswer | undefined {
    const index = this.forced.findIndex((f) => f.path === path && (f.method === undefined || f.method === method));
    if (index < 0) return undefined;
    const found = this.forced[index]!;
    if (found.times !== undefined) {
      found.times -= 1;
      if (found.times <= 0) this.forced.splice(index, 1);
    }
    return found;
  }
}

export function parseForcedAnswer(value: unknown): ForcedAnswer {
  if (typeof value !== "object" || value === null) throw new HttpError(400, "A forced answer must be an object");
  const v = value as Record<string, unknown>;
  if (typeof v.path !== "string" || !v.path.startsWith("/")) throw new HttpError(400, '"path" must start with "/"');
  if (typeof v.status !== "number" || !Number.isInteger(v.status) || v.status < 200 || v.status > 599) {
    throw new HttpError(400, '"status" must be an HTTP status from 200 to 599');
  }
  const body = v.body ?? "json";
  if (body !== "json" && body !== "text" && body !== "empty")
    throw new HttpError(400, '"body" must be "json", "text" or "empty"');
  const forced: ForcedAnswer = { path: v.path, status: v.status, body };
  if (typeof v.method === "string") forced.method = v.method.toUpperCase();
  if (typeof v.message === "string") forced.message = v.message;
  if (v.json !== undefined) forced.json = v.json;
  if (typeof v.text === "string") forced.text = v.text;
  if (typeof v.statusText === "string") {
    if (/[\r\n]/.test(v.statusText)) throw new HttpError(400, '"statusText" must be one line');
    forced.statusText = v.statusText;
  }
  if (v.times !== undefined) {
    if (typeof v.times !== "number" || !Number.isInteger(v.times) || v.times < 1)
      throw new HttpError(400, '"times" must be a positive integer');
    forced.times = v.times;
  }
  return forced;
}

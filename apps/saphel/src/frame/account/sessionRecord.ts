// The signed-in session as the page keeps it, built from the service's answer.
import type { AuthResponse } from "./serviceRequests";

export interface SessionUser {
  id: string;
  name: string;
  email: string;
  avatar: string;
  tier: string;
}

export interface SessionRecord {
  user: SessionUser;
  accessToken: string;
  refreshToken: string;
  /** Milliseconds since 1970. */
  expiresAt: number;
}

const isText = (v: unknown): v is string => typeof v === "string";

/** Parses a date text into milliseconds; fails on text that is not a date. */
export function parseExpiry(value: unknown): number {
  const ms = isText(value) ? Date.parse(value) : Number.NaN;
  if (!Number.isFinite(ms)) throw new Error("The service answered an expiry that is not a date");
  return ms;
}

export function toSessionRecord(answer: AuthResponse): SessionRecord {
  const user = answer.user as Partial<AuthResponse["user"]> | undefined;
  if (!user || !isText(user.id) || !isText(answer.access_token) || !isText(answer.refresh_token)) {
    throw new Error("The service answered an incomplete session");
  }
  return {
    user: {
      id: user.id,
      name: isText(user.display_name) ? user.display_name : "",
      email: isText(user.email) ? user.email : "",
      avatar: isText(user.avatar_url) ? user.avatar_url : "",
      tier: isText(user.tier) ? user.tier : "",
    },
    accessToken: answer.access_token,
    refreshToken: answer.refresh_token,
    expiresAt: parseExpiry(answer.expires_at),
  };
}

/** True for a value that has the shape of a stored `SessionRecord`. */
export function isSessionRecord(value: unknown): value is SessionRecord {
  if (typeof value !== "object" || value === null) return false;
  const r = value as Partial<SessionRecord>;
  const u = r.user as Partial<SessionUser> | undefined;
  return (
    typeof u === "object" &&
    u !== null &&
    isText(u.id) &&
    isText(u.name) &&
    isText(r.accessToken) &&
    isText(r.refreshToken) &&
    typeof r.expiresAt === "number" &&
    Number.isFinite(r.expiresAt)
  );
}

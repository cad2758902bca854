// The account endpoints: register, login, logout (bearer) and refresh.
import type { IncomingMessage } from "node:http";
import { AccountError, type AccountStore, type SignedIn } from "./accountStore.ts";
import { answer, HttpError, readJsonBody, requireObject, requireText, type JsonAnswer } from "../http/io.ts";

const EMAIL_SHAPE = /^[^\s@]+@[^\s@]+$/;

export function authResponse(signedIn: SignedIn): Record<string, unknown> {
  return {
    user: {
      id: signedIn.user.id,
      display_name: signedIn.user.displayName,
      email: signedIn.user.email,
      avatar_url: signedIn.user.avatarUrl,
      tier: signedIn.user.tier,
    },
    access_token: signedIn.accessToken,
    refresh_token: signedIn.refreshToken,
    expires_at: new Date(signedIn.expiresAt).toISOString(),
  };
}

function accountFailure(error: unknown): never {
  if (error instanceof AccountError) {
    throw new HttpError(error.kind === "duplicate-email" ? 409 : 401, error.message);
  }
  throw error;
}

export async function register(req: IncomingMessage, accounts: AccountStore): Promise<JsonAnswer> {
  const body = requireObject(await readJsonBody(req));
  const displayName = requireText(body, "display_name", 200);
  const email = requireText(body, "email", 320);
  const password = requirePassword(body);
  if (!EMAIL_SHAPE.test(email)) throw new HttpError(400, "Enter a valid email address");
  const signedIn = await accounts.register(displayName, email, password).catch(accountFailure);
  return answer(201, authResponse(signedIn));
}

export async function login(req: IncomingMessage, accounts: AccountStore): Promise<JsonAnswer> {
  const body = requireObject(await readJsonBody(req));
  const email = requireText(body, "email", 320);
  const password = requirePassword(body);
  const signedIn = await accounts.login(email, password).catch(accountFailure);
  return answer(200, authResponse(signedIn));
}

export function logout(req: IncomingMessage, accounts: AccountStore): JsonAnswer {
  const header = req.headers.authorization ?? "";
  const match = /^Bearer ([A-Za-z0-9_-]{1,128})$/.exec(header);
  if (match === null) throw new HttpError(401, "Missing bearer token");
  if (!accounts.logout(match[1]!)) throw new HttpError(401, "Invalid or expired session");
  return answer(200, { ok: true });
}

export async function refresh(req: IncomingMessage, accounts: AccountStore): Promise<JsonAnswer> {
  const body = requireObject(await readJsonBody(req));
  const refreshToken = requireText(body, "refresh_token", 128);
  const refreshed = accounts.refresh(refreshToken);
  if (refreshed === null) throw new HttpError(401, "Invalid or expired refresh token");
  return answer(200, { access_token: refreshed.accessToken, expires_at: new Date(refreshed.expiresAt).toISOString() });
}

function requirePassword(body: Record<string, unknown>): string {
  const value = body.password;
  if (typeof value !== "string" || value === "") throw new HttpError(400, 'Field "password" is required');
  if (value.length > 1024) throw new HttpError(400, 'Field "password" is too long');
  return value;
}

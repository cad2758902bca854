// Bearer and refresh tokens: 32 random bytes, base64url. The service keeps
// only their SHA-256 digests, so a leaked state file holds no usable token.
import { createHash, randomBytes } from "node:crypto";

export function newToken(): string {
  return randomBytes(32).toString("base64url");
}

export function tokenDigest(token: string): string {
  return createHash("sha256").update(token, "utf8").digest("base64url");
}

// Accounts and their sign-in sessions, in memory. Each sign-in (login or
// registration) opens one session holding an access token and a refresh
// token; refreshing replaces the access token, signing out revokes both.
import { randomUUID } from "node:crypto";
import { hashPassword, isPasswordHash, spendVerificationTime, verifyPassword, type PasswordHash } from "./passwords.ts";
import { newToken, tokenDigest } from "./tokens.ts";

export interface UserRecord {
  id: string;
  email: string;
  displayName: string;
  avatarUrl: string;
  tier: string;
  password: PasswordHash;
  createdAt: string;
}

interface SignInSession {
  id: string;
  userId: string;
  accessDigest: string;
  accessExpiresAt: number;
  refreshDigest: string;
  refreshExpiresAt: number;
}

export interface AccountsSnapshot {
  users: UserRecord[];
  sessions: SignInSession[];
}

export interface SignedIn {
  user: UserRecord;
  accessToken: string;
  refreshToken: string;
  expiresAt: number;
}

export interface Refreshed {
  accessToken: string;
  expiresAt: number;
}

export interface AccountStoreOptions {
  accessTtlMs: number;
  refreshTtlMs: number;
  now?: () => number;
  onChange?: () => void;
}

export class AccountError extends Error {
  constructor(
    readonly kind: "duplicate-email" | "bad-credentials",
    message: string,
  ) {
    super(message);
    this.name = "AccountError";
  }
}

export function normaliseEmail(email: string): string {
  return email.trim().toLowerCase();
}

export class AccountStore {
  private readonly usersById = new Map<string, UserRecord>();
  private readonly userIdByEmail = new Map<string, string>();
  private readonly sessions = new Map<string, SignInSession>();
  private readonly now: () => number;

  constructor(private readonly options: AccountStoreOptions) {
    this.now = options.now ?? Date.now;
  }

  get userCount(): number {
    return this.usersById.size;
  }

  async register(displayName: string, email: string, password: string): Promise<SignedIn> {
    const key = normaliseEmail(email);
    if (this.userIdByEmail.has(key)) {
      throw new AccountError("duplicate-email", "An account with this email already exists");
    }
    const hash = await hashPassword(password);
    // A second registration of the same address may have finished while hashing.
    if (this.userIdByEmail.has(key)) {
      throw new AccountError("duplicate-email", "An account with this email already exists");
    }
    const user: UserRecord = {
      id: randomUUID(),
      email: key,
      displayName,
      avatarUrl: "",
      tier: "free",
      password: hash,
      createdAt: new Date(this.now()).toISOString(),
    };
    this.usersById.set(user.id, user);
    this.userIdByEmail.set(key, user.id);
    return this.openSession(user);
  }

  async login(email: string, password: string): Promise<SignedIn> {
    const userId = this.userIdByEmail.get(normaliseEmail(email));
    const user = userId === undefined ? undefined : this.usersById.get(userId);
    if (user === undefined) {
      await spendVerificationTime(password);
      throw new AccountError("bad-credentials", "Invalid email or password");
    }
    if (!(await verifyPassword(password, user.password))) {
      throw new AccountError("bad-credentials", "Invalid email or password");
    }
    return this.openSession(user);
  }

  /** Revokes the session of this access token (also an expired one). False when no session has it. */
  logout(accessToken: string): boolean {
    const digest = tokenDigest(accessToken);
    for (const session of this.sessions.values()) {
      if (session.accessDigest === digest) {
        this.sessions.delete(session.id);
        this.changed();
        return true;
      }
    }
    return false;
  }

  /** A new access token for a live refresh token, or null when it is unknown, revoked or expired. */
  refresh(refreshToken: string): Refreshed | null {
    const digest = tokenDigest(refreshToken);
    const now = this.now();
    for (const session of this.sessions.values()) {
      if (session.refreshDigest !== digest) continue;
      if (session.refreshExpiresAt <= now) return null;
      const accessToken = newToken();
      session.accessDigest = tokenDigest(accessToken);
      session.accessExpiresAt = now + this.options.accessTtlMs;
      this.changed();
      return { accessToken, expiresAt: session.accessExpiresAt };
    }
    return null;
  }

  /** The user whose unexpired access token this is. */
  userForAccessToken(accessToken: string): UserRecord | undefined {
    const digest = tokenDigest(accessToken);
    const now = this.now();
    for (const session of this.sessions.values()) {
      if (session.accessDigest === digest && session.accessExpiresAt > now) return this.usersById.get(session.userId);
    }
    return undefined;
  }

  clear(): void {
    this.usersById.clear();
    this.userIdByEmail.clear();
    this.sessions.clear();
    this.changed();
  }

  snapshot(): AccountsSnapshot {
    const now = this.now();
    return {
      users: [...this.usersById.values()],
      sessions: [...this.sessions.values()].filter((s) => s.refreshExpiresAt > now),
    };
  }

  /** Replaces the state with a saved one; entries of the wrong shape are skipped. */
  restore(snapshot: unknown): void {
    this.usersById.clear();
    this.userIdByEmail.clear();
    this.sessions.clear();
    if (typeof snapshot !== "object" || snapshot === null) return;
    const { users, sessions } = snapshot as { users?: unknown; sessions?: unknown };
    for (const user of Array.isArray(users) ? users : []) {
      if (!isUserRecord(user) || this.userIdByEmail.has(user.email)) continue;
      this.usersById.set(user.id, user);
      this.userIdByEmail.set(user.email, user.id);
    }
    for (const session of Array.isArray(sessions) ? sessions : []) {
      if (isSignInSession(session) && this.usersById.has(session.userId)) this.sessions.set(session.id, session);
    }
  }

  private openSession(user: UserRecord): SignedIn {
    const now = this.now();
    const accessToken = newToken();
    const refreshToken = newToken();
    const session: SignInSession = {
      id: randomUUID(),
      userId: user.id,
      accessDigest: tokenDigest(accessToken),
      accessExpiresAt: now + this.options.accessTtlMs,
      refreshDigest: tokenDigest(refreshToken),
      refreshExpiresAt: now + this.options.refreshTtlMs,
    };
    this.sessions.set(session.id, session);
    this.changed();
    return { user, accessToken, refreshToken, expiresAt: session.accessExpiresAt };
  }

  private changed(): void {
    this.options.onChange?.();
  }
}

function isUserRecord(value: unknown): value is UserRecord {
  if (typeof value !== "object" || value === null) return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.id === "string" &&
    typeof v.email === "string" &&
    typeof v.displayName === "string" &&
    typeof v.avatarUrl === "string" &&
    typeof v.tier === "string" &&
    typeof v.createdAt === "string" &&
    isPasswordHash(v.password)
  );
}

function isSignInSession(value: unknown): value is SignInSession {
  if (typeof value !== "object" || value === null) return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.id === "string" &&
    typeof v.userId === "string" &&
    typeof v.accessDigest === "string" &&
    typeof v.accessExpiresAt === "number" &&
    typeof v.refreshDigest === "string" &&
    typeof v.refreshExpiresAt === "number"
  );
}

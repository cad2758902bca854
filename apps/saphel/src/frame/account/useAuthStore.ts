// The account: whether the service answers, the signed-in session, the
// session kept from an earlier run, and the actions on them. Tokens and
// passwords never reach the console.
import { create } from "zustand";
import { isDesktop } from "../../host/isDesktop";
import { errorText as failureText } from "../../workspace/errorText";
import { legacySessionFile } from "./legacySessionFile";
import { isSessionRecord, parseExpiry, toSessionRecord, type SessionRecord } from "./sessionRecord";
import { forgetStoredSession, keepSession, readStoredSession, SESSION_NOT_KEPT } from "./sessionKeeping";
import { requestHealth, requestLogin, requestLogout, requestRefresh, requestRegister } from "./serviceRequests";

export { SESSION_NOT_KEPT } from "./sessionKeeping";

export const NO_CACHED_SESSION = "No cached session. You must authenticate online at least once.";

export interface AuthState {
  isOnline: boolean;
  isChecking: boolean;
  isAuthenticated: boolean;
  session: SessionRecord | null;
  cachedSession: SessionRecord | null;
  error: string | null;
  /** One plain line for the signed-in user: the session will not survive this run. */
  sessionNotice: string | null;
  init: () => Promise<void>;
  checkOnline: () => Promise<boolean>;
  login: (email: string, password: string) => Promise<boolean>;
  register: (displayName: string, email: string, password: string) => Promise<boolean>;
  logout: () => Promise<void>;
  refreshSession: () => Promise<boolean>;
  loginOffline: () => Promise<boolean>;
  /** Forgets the last failure (a new view of the sign-in screen starts clean). */
  clearError: () => void;
  dismissSessionNotice: () => void;
}

/**
 * Moves a session left in "auth.json" by an earlier run into the vault, which
 * holds `vaulted`; the file copy goes only after the vault keeps it for good.
 * An entry that is no session record is of no use and may hold a token in
 * clear: it is removed at once. Answers the record to use: the vault's, else
 * the moved one (kept for good, or usable for this run only).
 */
async function moveLegacySession(legacy: unknown, vaulted: SessionRecord | null): Promise<SessionRecord | null> {
  if (legacy === null || legacy === undefined) return vaulted;
  if (!isSessionRecord(legacy)) {
    console.warn("[Auth] auth.json holds a session entry that is not a session; it is removed");
    await legacySessionFile.remove();
    return vaulted;
  }
  if (vaulted === null && !(await keepSession(legacy))) {
    console.warn("[Auth] The session of auth.json stays there until the keyring takes it");
    return legacy;
  }
  await legacySessionFile.remove();
  return vaulted ?? legacy;
}

export const useAuthStore = create<AuthState>()((set, get) => {
  /** A keyring that answered late took the record after all. */
  function keptAfterAll(session: SessionRecord): void {
    if (get().session === session) set({ sessionNotice: null });
  }

  async function signIn(request: () => ReturnType<typeof requestLogin>, fallback: string): Promise<boolean> {
    set({ isChecking: true, error: null });
    const result = await request();
    if (!result.ok || result.data === null || result.data === undefined) {
      set({ error: result.ok ? fallback : result.error || fallback, isChecking: false });
      return false;
    }
    try {
      const session = toSessionRecord(result.data);
      const kept = await keepSession(session, () => keptAfterAll(session));
      set({
        isAuthenticated: true,
        session,
        cachedSession: session,
        isChecking: false,
        sessionNotice: kept ? null : SESSION_NOT_KEPT,
      });
      return true;
    } catch (failure) {
      set({ error: failureText(failure), isChecking: false });
      return false;
    }
  }

  return {
    isOnline: false,
    isChecking: true,
    isAuthenticated: false,
    session: null,
    cachedSession: null,
    error: null,
    sessionNotice: null,

    init: async () => {
      set({ isChecking: true, error: null });
      try {
        // The service, the vault and an earlier run's file are asked side by side.
        const online = get().checkOnline();
        const [legacy, vaulted] = await Promise.all([
          isDesktop() ? legacySessionFile.read() : null,
          readStoredSession(),
          online,
        ]);
        const stored = await moveLegacySession(legacy, vaulted);
        if (stored) set({ cachedSession: stored });
        if ((await online) && stored) {
          const refreshed = await get().refreshSession();
          if (!refreshed && stored.expiresAt > Date.now()) set({ isAuthenticated: true, session: stored });
        }
      } catch (failure) {
        console.error("Auth init failed:", failureText(failure));
        set({ error: failureText(failure) });
      } finally {
        set({ isChecking: false });
      }
    },

    checkOnline: async () => {
      const isOnline = await requestHealth();
      set({ isOnline });
      return isOnline;
    },

    login: (email, password) => signIn(() => requestLogin(email, password), "Login failed"),

    register: (displayName, email, password) =>
      signIn(() => requestRegister(displayName, email, password), "Registration failed"),

    logout: async () => {
      const { session } = get();
      // The service is told, but a dead or hanging service never holds up signing out.
      if (session) void requestLogout(session.accessToken);
      await forgetStoredSession();
      set({ isAuthenticated: false, session: null, cachedSession: null, sessionNotice: null });
    },

    refreshSession: async () => {
      const cached = get().cachedSession;
      if (!cached) return false;
      try {
        const result = await requestRefresh(cached.refreshToken);
        if (!result.ok || !result.data || typeof result.data.access_token !== "string") return false;
        const next: SessionRecord = {
          ...cached,
          accessToken: result.data.access_token,
          expiresAt: parseExpiry(result.data.expires_at),
        };
        const kept = await keepSession(next, () => keptAfterAll(next));
        set({
          isAuthenticated: true,
          session: next,
          cachedSession: next,
          sessionNotice: kept ? null : SESSION_NOT_KEPT,
        });
        return true;
      } catch {
        return false;
      }
    },

    clearError: () => set({ error: null }),
    dismissSessionNotice: () => set({ sessionNotice: null }),

    loginOffline: async () => {
      const cached = get().cachedSession;
      if (!cached) {
        set({ error: NO_CACHED_SESSION });
        return false;
      }
      set({ isAuthenticated: true, session: cached });
      return true;
    },
  };
});

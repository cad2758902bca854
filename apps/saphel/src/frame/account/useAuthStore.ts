// The account: whether the service answers, the signed-in session, the
// session kept from an earlier run, and the actions on them. Tokens and
// passwords never reach the console.
import { create } from "zustand";
import { isDesktop } from "../../host/isDesktop";
import { errorText as failureText } from "../../workspace/errorText";
import { legacySessionFile } from "./legacySessionFile";
import { isSessionRecord, parseExpiry, toSessionRecord, type SessionRecord } from "./sessionRecord";
import { SessionVault } from "./sessionVault";
import { requestHealth, requestLogin, requestLogout, requestRefresh, requestRegister } from "./serviceRequests";

export const NO_CACHED_SESSION = "No cached session. You must authenticate online at least once.";

export interface AuthState {
  isOnline: boolean;
  isChecking: boolean;
  isAuthenticated: boolean;
  session: SessionRecord | null;
  cachedSession: SessionRecord | null;
  error: string | null;
  init: () => Promise<void>;
  checkOnline: () => Promise<boolean>;
  login: (email: string, password: string) => Promise<boolean>;
  register: (displayName: string, email: string, password: string) => Promise<boolean>;
  logout: () => Promise<void>;
  refreshSession: () => Promise<boolean>;
  loginOffline: () => Promise<boolean>;
}

/** Moves a session left in "auth.json" by an earlier run into the vault; the file copy goes only after the vault holds it. */
async function moveLegacySession(): Promise<void> {
  const legacy = await legacySessionFile.read();
  if (legacy === null || legacy === undefined) return;
  if (!isSessionRecord(legacy)) {
    console.warn("[Auth] auth.json holds a session entry that is not a session; it is left as it is");
    return;
  }
  if ((await SessionVault.read()) === null) await SessionVault.write(legacy);
  await legacySessionFile.remove();
}

export const useAuthStore = create<AuthState>()((set, get) => {
  async function signIn(request: () => ReturnType<typeof requestLogin>, fallback: string): Promise<boolean> {
    set({ isChecking: true, error: null });
    const result = await request();
    if (!result.ok || result.data === null || result.data === undefined) {
      set({ error: result.ok ? fallback : result.error || fallback, isChecking: false });
      return false;
    }
    try {
      const session = toSessionRecord(result.data);
      await SessionVault.write(session);
      set({ isAuthenticated: true, session, cachedSession: session, isChecking: false });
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

    init: async () => {
      set({ isChecking: true, error: null });
      try {
        if (isDesktop()) await moveLegacySession();
        const stored = await SessionVault.read();
        if (stored) set({ cachedSession: stored });
        const online = await get().checkOnline();
        if (online && stored) {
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
      try {
        await SessionVault.remove();
      } catch (failure) {
        console.error("[Auth] Could not remove the stored session:", failureText(failure));
      }
      set({ isAuthenticated: false, session: null, cachedSession: null });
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
        await SessionVault.write(next);
        set({ isAuthenticated: true, session: next, cachedSession: next });
        return true;
      } catch {
        return false;
      }
    },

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

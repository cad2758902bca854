// @vitest-environment jsdom
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeHost, installHost } from "../../host/testing/fakeHost";
import type { SessionRecord } from "./sessionRecord";
import { json, startRouteServer, type RouteServer } from "./testing/routeServer";

type AuthModule = typeof import("./useAuthStore");
let service: RouteServer;
let auth: AuthModule;
/** The store as the page starts it. */
let initial: ReturnType<AuthModule["useAuthStore"]["getState"]>;

const HOUR = 3600_000;
const record = (expiresAt: number, token = "stored-access"): SessionRecord => ({
  user: { id: "u7", name: "Ada", email: "ada@example.test", avatar: "", tier: "free" },
  accessToken: token,
  refreshToken: "stored-refresh",
  expiresAt,
});
const authAnswer = {
  user: { id: "u9", display_name: "Bo", email: "bo@example.test", avatar_url: "a.png", tier: "free" },
  access_token: "fresh-access",
  refresh_token: "fresh-refresh",
  expires_at: "2030-01-01T00:00:00.000Z",
};

beforeAll(async () => {
  service = await startRouteServer();
  window.__SAPHEL_API_BASE__ = service.base;
  vi.resetModules();
  auth = await import("./useAuthStore");
  initial = auth.useAuthStore.getState();
});
afterAll(() => service.close());

const state = () => auth.useAuthStore.getState();
const storedLocally = () => JSON.parse(localStorage.getItem("tovrinsaphel.session") ?? "null") as SessionRecord | null;

beforeEach(() => {
  localStorage.clear();
  service.routes.clear();
  service.seen.length = 0;
  service.routes.set("GET /health", (_req, res) => json(res, 200, { status: "ok" }));
  auth.useAuthStore.setState(initial, true);
});
afterEach(() => vi.useRealTimers());

describe("init outside the host", () => {
  it("starts checking, offline, with nobody signed in", () => {
    expect(initial).toMatchObject({
      isOnline: false,
      isChecking: true,
      isAuthenticated: false,
      session: null,
      cachedSession: null,
      error: null,
    });
  });

  it("renews a stored session when the service answers the refresh", async () => {
    localStorage.setItem("tovrinsaphel.session", JSON.stringify(record(Date.now() + HOUR)));
    service.routes.set("POST /auth/refresh", (req, res) => {
      expect(JSON.parse(req.body)).toEqual({ refresh_token: "stored-refresh" });
      json(res, 200, { access_token: "renewed", expires_at: "2031-05-01T00:00:00.000Z" });
    });
    await state().init();
    expect(state()).toMatchObject({ isOnline: true, isChecking: false, isAuthenticated: true, error: null });
    expect(state().session).toEqual({
      ...record(0),
      accessToken: "renewed",
      expiresAt: Date.parse("2031-05-01T00:00:00.000Z"),
    });
    expect(storedLocally()?.accessToken).toBe("renewed");
  });

  it.each([
    ["before expiry falls back to the stored session", HOUR, true],
    ["after expiry leaves nobody signed in", -HOUR, false],
  ])("a refused refresh %s", async (_name, offset, signedIn) => {
    const stored = record(Date.now() + offset);
    localStorage.setItem("tovrinsaphel.session", JSON.stringify(stored));
    service.routes.set("POST /auth/refresh", (_req, res) => json(res, 401, { message: "Refresh token expired" }));
    await state().init();
    expect(state().isAuthenticated).toBe(signedIn);
    expect(state().session).toEqual(signedIn ? stored : null);
    expect(state().cachedSession).toEqual(stored);
    expect(state().isChecking).toBe(false);
  });

  it("offline with a cached session: nobody signed in until continuing offline, even when expired", async () => {
    const stored = record(Date.now() - HOUR);
    localStorage.setItem("tovrinsaphel.session", JSON.stringify(stored));
    service.routes.set("GET /health", (_req, res) => json(res, 503, { message: "maintenance" }));
    await state().init();
    expect(state()).toMatchObject({ isOnline: false, isAuthenticated: false, cachedSession: stored });
    expect(service.seen.some((r) => r.path === "/auth/refresh")).toBe(false);
    expect(await state().loginOffline()).toBe(true);
    expect(state().session).toEqual(stored);
  });

  it("without a cached session, continuing offline is refused with its message", async () => {
    await state().init();
    expect(await state().loginOffline()).toBe(false);
    expect(state().error).toBe("No cached session. You must authenticate online at least once.");
  });

  it("ignores a stored session that is not readable", async () => {
    localStorage.setItem("tovrinsaphel.session", "{not json");
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await state().init();
    expect(state()).toMatchObject({ cachedSession: null, isAuthenticated: false, error: null });
  });

  it("counts a health check that takes longer than five seconds as offline", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    service.routes.set("GET /health", () => {}); // never answers
    const pending = state().checkOnline();
    await vi.advanceTimersByTimeAsync(5000);
    expect(await pending).toBe(false);
    expect(state().isOnline).toBe(false);
  });
});

describe("init inside the host", () => {
  function hostWith(authFile: Map<string, unknown>, vault: { value: string | null }, failVaultWrite = false) {
    return createFakeHost({
      "plugin:store|load": () => 1,
      "plugin:store|get": (a) => [authFile.get(String(a.key)) ?? null, authFile.has(String(a.key))],
      "plugin:store|delete": (a) => void authFile.delete(String(a.key)),
      "plugin:store|save": () => null,
      "plugin:vault|read": () => vault.value,
      "plugin:vault|write": (a) => {
        if (failVaultWrite) throw new Error("The credential store is locked");
        vault.value = String(a.value);
        return null;
      },
      "plugin:vault|remove": () => {
        vault.value = null;
        return null;
      },
    });
  }

  /** Runs `init` inside a host with this "auth.json" and vault. */
  async function initInHost(authFile: Map<string, unknown>, vault: { value: string | null }, failVaultWrite = false) {
    const restore = installHost(hostWith(authFile, vault, failVaultWrite));
    try {
      await state().init();
    } finally {
      restore();
    }
  }

  it("moves a session from auth.json into the vault and deletes the file copy", async () => {
    const stored = record(Date.now() + HOUR);
    const authFile = new Map<string, unknown>([["session", stored]]);
    const vault = { value: null as string | null };
    service.routes.set("GET /health", (_req, res) => json(res, 503, {}));
    await initInHost(authFile, vault);
    expect(JSON.parse(vault.value ?? "null")).toEqual(stored);
    expect(authFile.has("session")).toBe(false);
    expect(state().cachedSession).toEqual(stored);
    expect(localStorage.getItem("tovrinsaphel.session")).toBeNull();
  });

  it("keeps the file copy, and the session for this run, when the vault refuses the write", async () => {
    const stored = record(Date.now() + HOUR);
    const authFile = new Map<string, unknown>([["session", stored]]);
    const vault = { value: null as string | null };
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await initInHost(authFile, vault, true);
    expect(authFile.get("session")).toEqual(stored);
    expect(state()).toMatchObject({ error: null, isChecking: false, cachedSession: stored });
  });

  it.each([
    ["not a record", { accessToken: "half-a-token" }],
    ["a text", "tok"],
    ["a number", 5],
  ])("removes a session entry of auth.json that is %s, and uses nothing of it", async (_what, entry) => {
    const authFile = new Map<string, unknown>([["session", entry]]);
    const vault = { value: null as string | null };
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await initInHost(authFile, vault);
    expect(authFile.has("session")).toBe(false);
    expect(vault.value).toBeNull();
    expect(state()).toMatchObject({ cachedSession: null, isAuthenticated: false, error: null });
  });

  it("does not replace a session the vault already holds", async () => {
    const older = record(Date.now() + HOUR, "file-token");
    const current = record(Date.now() + HOUR, "vault-token");
    const authFile = new Map<string, unknown>([["session", older]]);
    const vault = { value: JSON.stringify(current) as string | null };
    service.routes.set("GET /health", (_req, res) => json(res, 503, {}));
    await initInHost(authFile, vault);
    expect(state().cachedSession?.accessToken).toBe("vault-token");
    expect(authFile.has("session")).toBe(false);
  });
});

describe("signing in inside the host when the keyring does not keep the session", () => {
  const refusals: [string, () => unknown][] = [
    [
      "keeps it in memory only",
      () => ({ keptInMemory: true, reason: "cannot store the session in the keyring: Object does not exist" }),
    ],
    [
      "refuses the call",
      () => {
        throw new Error("cannot store the session in the keyring: Cannot create an item in a locked collection");
      },
    ],
  ];
  it.each(refusals)(
    "signs in anyway, once, and says in one line what that means, when the vault %s",
    async (_what, write) => {
      vi.spyOn(console, "warn").mockImplementation(() => {});
      let registrations = 0;
      service.routes.set("POST /auth/register", (_req, res) => {
        registrations++;
        json(res, 200, authAnswer);
      });
      const restore = installHost(createFakeHost({ "plugin:vault|write": write, "plugin:vault|remove": () => null }));
      try {
        expect(await state().register("Bo", "bo@example.test", "longenough")).toBe(true);
        expect(state()).toMatchObject({ isAuthenticated: true, error: null, sessionNotice: auth.SESSION_NOT_KEPT });
        expect(state().session?.accessToken).toBe("fresh-access");
        expect(registrations).toBe(1);
        await state().logout();
        expect(state()).toMatchObject({ isAuthenticated: false, sessionNotice: null });
      } finally {
        restore();
      }
    },
  );
});

describe("login, register and logout", () => {
  it("signs in, stores the session and never logs a token or password", async () => {
    const spies = (["log", "info", "warn", "error", "debug"] as const).map((m) =>
      vi.spyOn(console, m).mockImplementation(() => {}),
    );
    service.routes.set("POST /auth/login", (req, res) => {
      expect(JSON.parse(req.body)).toEqual({ email: "bo@example.test", password: "secret-pass" });
      json(res, 200, authAnswer);
    });
    expect(await state().login("bo@example.test", "secret-pass")).toBe(true);
    expect(state().session).toEqual({
      user: { id: "u9", name: "Bo", email: "bo@example.test", avatar: "a.png", tier: "free" },
      accessToken: "fresh-access",
      refreshToken: "fresh-refresh",
      expiresAt: Date.parse("2030-01-01T00:00:00.000Z"),
    });
    expect(storedLocally()).toEqual(state().session);
    await state().logout();
    const logged = JSON.stringify(spies.flatMap((s) => s.mock.calls));
    for (const secret of ["fresh-access", "fresh-refresh", "secret-pass"]) expect(logged).not.toContain(secret);
  });

  it("shows the service's message for a wrong password and keeps the previous session fields", async () => {
    const cached = record(Date.now() + HOUR);
    auth.useAuthStore.setState({ cachedSession: cached, isChecking: false });
    service.routes.set("POST /auth/login", (_req, res) => json(res, 401, { message: "Invalid email or password" }));
    expect(await state().login("bo@example.test", "wrong")).toBe(false);
    expect(state()).toMatchObject({ error: "Invalid email or password", isChecking: false, cachedSession: cached });
  });

  it.each([
    ["an answer without a body", (res: Parameters<typeof json>[0]) => json(res, 200, null), "Registration failed"],
    [
      "an answer missing its tokens",
      (res: Parameters<typeof json>[0]) => json(res, 200, { user: { id: "x" } }),
      "Error: The service answered an incomplete session",
    ],
  ])("registration refuses %s", async (_name, answer, expected) => {
    service.routes.set("POST /auth/register", (req, res) => {
      expect(JSON.parse(req.body)).toEqual({ display_name: "Bo", email: "bo@example.test", password: "longenough" });
      answer(res);
    });
    expect(await state().register("Bo", "bo@example.test", "longenough")).toBe(false);
    expect(state().error).toBe(expected);
    expect(state().isAuthenticated).toBe(false);
  });

  it("signs out at once when the service never answers, telling it with the bearer token", async () => {
    const session = record(Date.now() + HOUR, "bearer-token");
    localStorage.setItem("tovrinsaphel.session", JSON.stringify(session));
    auth.useAuthStore.setState({ isAuthenticated: true, session, cachedSession: session, isOnline: true });
    service.routes.set("POST /auth/logout", () => {}); // hangs
    await state().logout();
    expect(state()).toMatchObject({ isAuthenticated: false, session: null, cachedSession: null, isOnline: true });
    expect(localStorage.getItem("tovrinsaphel.session")).toBeNull();
    await vi.waitFor(() => expect(service.seen.some((r) => r.path === "/auth/logout")).toBe(true));
    expect(service.seen.find((r) => r.path === "/auth/logout")?.headers.authorization).toBe("Bearer bearer-token");
  });
});

// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { json, startRouteServer, type RouteServer } from "../account/testing/routeServer";

type Modules = {
  WelcomeScreen: typeof import("./WelcomeScreen").WelcomeScreen;
  useAuthStore: typeof import("../account/useAuthStore").useAuthStore;
  useWorkspaceStore: typeof import("../../workspace/useWorkspaceStore").useWorkspaceStore;
  useSettingsStore: typeof import("../settings/useSettingsStore").useSettingsStore;
  preparation: typeof import("./signInPreparation");
};
let service: RouteServer;
let m: Modules;

const cached = {
  user: { id: "u7", name: "Ada", email: "a@b.c", avatar: "", tier: "" },
  accessToken: "a",
  refreshToken: "r",
  expiresAt: Date.now() - 1000,
};

beforeAll(async () => {
  service = await startRouteServer();
  window.__SAPHEL_API_BASE__ = service.base;
  vi.resetModules();
  m = {
    WelcomeScreen: (await import("./WelcomeScreen")).WelcomeScreen,
    useAuthStore: (await import("../account/useAuthStore")).useAuthStore,
    useWorkspaceStore: (await import("../../workspace/useWorkspaceStore")).useWorkspaceStore,
    useSettingsStore: (await import("../settings/useSettingsStore")).useSettingsStore,
    preparation: await import("./signInPreparation"),
  };
});
afterAll(() => service.close());
beforeEach(() => {
  localStorage.clear();
  service.routes.clear();
  service.routes.set("POST /auth/refresh", (_req, res) => json(res, 401, { message: "expired" }));
  m.useAuthStore.setState({
    isOnline: false,
    isChecking: true,
    isAuthenticated: false,
    session: null,
    cachedSession: null,
    error: null,
  });
  m.useSettingsStore.setState({ isLoaded: false, workspacePath: null });
  m.useWorkspaceStore.setState({ isSupported: true });
});
afterEach(cleanup);

async function mount({ online, withCache, path }: { online: boolean; withCache: boolean; path: string | null }) {
  service.routes.set("GET /health", (_req, res) => json(res, online ? 200 : 503, {}));
  if (withCache) localStorage.setItem("tovrinsaphel.session", JSON.stringify(cached));
  if (path) localStorage.setItem("tovrinsaphel.settings", JSON.stringify({ workspacePath: path }));
  render(<m.WelcomeScreen />);
  expect(screen.getByText("INITIALIZING...")).toBeTruthy();
  await screen.findByText("> SYSTEM BOOT SEQUENCE COMPLETE");
}

/** The texts of the commands area, one per button or line. */
const commandTexts = () =>
  Array.from(
    document.querySelectorAll(
      ".saphel-signin-commands button, .saphel-signin-offline > div, div.saphel-signin-offline:not(:has(div))",
    ),
  ).map((e) => e.textContent);

describe("WelcomeScreen", () => {
  it("shows its welcome view from its first frame when the start begun behind the start screen has finished", async () => {
    service.routes.set("GET /health", (_req, res) => json(res, 200, {}));
    localStorage.setItem("tovrinsaphel.settings", JSON.stringify({ workspacePath: "/w" }));
    m.preparation.prepareSignInEarly();
    await vi.waitFor(() => expect(m.preparation.isEarlySessionKnown()).toBe(true), { timeout: 20_000 });
    render(<m.WelcomeScreen />);
    expect(screen.queryByText("INITIALIZING...")).toBeNull();
    expect(screen.getByText("> SYSTEM BOOT SEQUENCE COMPLETE")).toBeTruthy();
    expect(commandTexts()).toEqual(["[ SIGN IN ]", "CREATE ACCOUNT"]);
    // Taken over once: a later sign-in screen starts anew.
    expect(m.preparation.isEarlySessionKnown()).toBe(false);
  });

  it.each([
    [
      "online with a workspace",
      { online: true, withCache: true, path: "/w" },
      ["[ SIGN IN ]", "CREATE ACCOUNT"],
      "ONLINE",
    ],
    [
      "offline with a cached session",
      { online: false, withCache: true, path: "/w" },
      ["[ CONTINUE OFFLINE ]"],
      "OFFLINE[CACHED SESSION]",
    ],
    [
      "offline without a cached session",
      { online: false, withCache: false, path: "/w" },
      ["[NO CONNECTION TO SERVER]", "Connect to network to authenticate."],
      "OFFLINE",
    ],
    [
      "without a workspace",
      { online: true, withCache: false, path: null },
      ["> Select workspace to continue_"],
      "ONLINE",
    ],
  ])("%s offers the right commands", async (_name, setup, commands, reachability) => {
    await mount(setup);
    expect(commandTexts()).toEqual(commands);
    expect(document.querySelector("[data-reachability]")?.textContent).toBe(reachability);
  });

  it("shows [UNSUPPORTED] and only the workspace hint without folder access", async () => {
    m.useWorkspaceStore.setState({ isSupported: false });
    await mount({ online: true, withCache: false, path: null });
    expect(screen.getByText("[UNSUPPORTED]")).toBeTruthy();
    expect(screen.queryByText("SELECT")).toBeNull();
    expect(commandTexts()).toEqual(["> Select workspace to continue_"]);
  });

  it("shares e-mail and password between the views; going back clears the form error and the confirmation", async () => {
    await mount({ online: true, withCache: false, path: "/w" });
    fireEvent.click(screen.getByText("[ SIGN IN ]"));
    fireEvent.change(document.querySelector("input[name=email]")!, { target: { value: "bo@x.test" } });
    fireEvent.click(screen.getByText("[ SUBMIT ]"));
    expect(screen.getByRole("alert").textContent).toBe("[ERROR] Please enter email and password");
    fireEvent.change(document.querySelector("input[name=password]")!, { target: { value: "pw" } });
    fireEvent.click(screen.getByText("< BACK"));
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.click(screen.getByText("CREATE ACCOUNT"));
    expect((document.querySelector("input[name=email]") as HTMLInputElement).value).toBe("bo@x.test");
    expect((document.querySelector("input[name=password]") as HTMLInputElement).value).toBe("pw");
    fireEvent.change(document.querySelector("input[name=confirmPassword]")!, { target: { value: "pw" } });
    fireEvent.click(screen.getByText("< BACK"));
    fireEvent.click(screen.getByText("CREATE ACCOUNT"));
    expect((document.querySelector("input[name=confirmPassword]") as HTMLInputElement).value).toBe("");
  });

  it("disables the submit button with its busy text while a sign-in runs", async () => {
    await mount({ online: true, withCache: false, path: "/w" });
    fireEvent.click(screen.getByText("[ SIGN IN ]"));
    act(() => m.useAuthStore.setState({ isChecking: true }));
    const busy = screen.getByText("AUTHENTICATING...") as HTMLButtonElement;
    expect(busy.disabled).toBe(true);
  });

  it("stays on the login view with the service's message after a wrong password", async () => {
    service.routes.set("POST /auth/login", (_req, res) => json(res, 401, { message: "Invalid email or password" }));
    await mount({ online: true, withCache: false, path: "/w" });
    fireEvent.click(screen.getByText("[ SIGN IN ]"));
    expect(screen.getByText("> EMAIL")).toBeTruthy();
    expect(screen.getByText("> PASSWORD")).toBeTruthy();
    fireEvent.change(document.querySelector("input[name=email]")!, { target: { value: "bo@x.test" } });
    fireEvent.change(document.querySelector("input[name=password]")!, { target: { value: "wrong-pass" } });
    fireEvent.click(screen.getByText("[ SUBMIT ]"));
    expect((await screen.findByRole("alert")).textContent).toBe("[ERROR] Invalid email or password");
    expect(document.querySelector("[data-view=login]")).not.toBeNull();
    expect(m.useAuthStore.getState().isAuthenticated).toBe(false);
    expect((screen.getByText("[ SUBMIT ]") as HTMLButtonElement).disabled).toBe(false);
  });
});

// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAuthStore } from "../frame/account/useAuthStore";
import { useAppStore } from "../frame/apps/useAppStore";
import { sampleFabula } from "../frame/campaigns/testing/sampleFabula";
import { defaultSatellites, useSatelliteStore } from "../frame/panels/useSatelliteStore";
import { useP2PStore } from "../sessions/useP2PStore";
import { AppShell } from "./AppShell";
import { registerPeerDisconnect } from "../frame/apps/liveSession";
import { stubFrames } from "../frame/sizes/testing/stubFrames";

const tale = sampleFabula("Tale");

beforeEach(() => {
  localStorage.clear();
  Object.defineProperty(window, "innerWidth", { value: 1400, configurable: true });
  Object.defineProperty(window, "innerHeight", { value: 900, configurable: true });
  useAppStore.setState({ openApps: [], activeApp: null, connection: { status: "disconnected" } });
  useSatelliteStore.setState({ satellites: defaultSatellites() });
  useAuthStore.setState({
    isAuthenticated: true,
    session: {
      user: { id: "u7", name: "Ada", email: "a@b.c", avatar: "", tier: "" },
      accessToken: "t",
      refreshToken: "r",
      expiresAt: Date.now() + 1000,
    },
  });
});
const p2pInitial = useP2PStore.getState();
afterEach(() => {
  cleanup();
  registerPeerDisconnect(null);
  useP2PStore.setState(p2pInitial, true);
});

const tabBar = () => screen.getByRole("navigation", { name: "Apps" });

describe("AppShell", () => {
  it("greets the user and opens apps from the home screen as tabs", { timeout: 60_000 }, async () => {
    render(<AppShell />);
    expect(screen.getByRole("heading").textContent).toBe("Salve, Ada");
    fireEvent.click(screen.getByText("Character sheets"));
    // An app whose code has yet to load shows its name and "Loading…" at once; its tab follows that paint.
    const loading = screen.getByRole("status");
    expect(loading.getAttribute("data-app-loading")).toBe("PDA");
    expect(loading.textContent).toContain("Loading…");
    await waitFor(() => expect(within(tabBar()).getByText("PDA")).toBeTruthy());
    // The PDA screen loads on first use.
    await waitFor(() => expect(document.querySelector("[data-screen='pda']")).not.toBeNull(), { timeout: 30_000 });
  });

  it(
    "shows DUDEZI inside the PDA: no DUDEZI tab and no highlighted tab while it is active",
    { timeout: 60_000 },
    async () => {
      act(() => {
        useAppStore.getState().openApp("pda");
        useAppStore.getState().openApp("mundus");
      });
      render(<AppShell />);
      expect(within(tabBar()).queryByText("DUDEZI")).toBeNull();
      await waitFor(() => expect(document.querySelector("[data-screen='pda']")).not.toBeNull(), { timeout: 30_000 });
      expect(tabBar().querySelectorAll(".is-active")).toHaveLength(0);
      fireEvent.click(within(tabBar()).getByLabelText("Close PDA"));
      expect(within(tabBar()).getByText("DUDEZI")).toBeTruthy();
      // The world screen loads on first use.
      await waitFor(() => expect(document.querySelector("[data-mundus-view]")).not.toBeNull(), { timeout: 30_000 });
    },
  );

  it("lists only the apps not yet open in the menu, and says when all are open", () => {
    render(<AppShell />);
    fireEvent.click(screen.getByLabelText("Open App"));
    const items = screen.getAllByRole("menuitem").map((b) => b.textContent);
    expect(items).toEqual(["ZORAZ", "RERIDE", "PDA", "CODEX", "DEDEZAV", "DUDEZI", "DOZUZADORIZ", "ZUZUDAVEDO"]);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    fireEvent.click(screen.getByLabelText("Open App"));
    fireEvent.click(screen.getByText("CODEX", { selector: "[role=menuitem]" }));
    expect(useAppStore.getState().openApps).toEqual(["codex"]);
    act(() => {
      for (const id of ["nexus", "reride", "pda", "archiva", "mundus", "manuscripta", "fabricator"] as const) {
        useAppStore.getState().openApp(id);
      }
    });
    fireEvent.click(screen.getByLabelText("Open App"));
    expect(screen.getByText("All apps open")).toBeTruthy();
  });

  it("opens the session panels while hosting and closes them after the chip's Disconnect", async () => {
    const peerDisconnect = vi.fn();
    registerPeerDisconnect(peerDisconnect);
    render(<AppShell />);
    // The chip claims a working session only once the peer session is up.
    act(() => useP2PStore.setState({ status: "connected", error: null }));
    act(() => useAppStore.getState().hostFabula(tale, "QWER"));
    const sats = () => useSatelliteStore.getState().satellites;
    expect(sats().taberna.isOpen && sats().particeps.isOpen).toBe(true);
    const chip = screen.getByTitle("Click to open ZORAZ • You are GERENS");
    expect(chip.textContent).toBe("GERENS:Tale");
    fireEvent.click(chip);
    expect(useAppStore.getState().activeApp).toBe("nexus");
    await act(async () => fireEvent.click(screen.getByTitle("Disconnect")));
    expect(peerDisconnect).toHaveBeenCalledOnce();
    expect(useAppStore.getState().connection.status).toBe("disconnected");
    expect(sats().taberna.isOpen || sats().particeps.isOpen).toBe(false);
    expect(screen.queryByTitle("Disconnect")).toBeNull();
  });

  it("says Connected to GERENS when joined", () => {
    render(<AppShell />);
    act(() => useP2PStore.setState({ status: "connected", error: null }));
    act(() => useAppStore.getState().joinFabula(tale, "host-9"));
    expect(screen.getByTitle("Click to open ZORAZ • Connected to GERENS").textContent).toBe("ZORAZ:Tale");
  });

  it("moves a minimised panel to the dock bar and restores it from there", async () => {
    render(<AppShell />);
    act(() => useSatelliteStore.getState().openSatellite("paint"));
    const frame = () => document.querySelector("[data-satellite='paint']");
    // The world's panels load on their first opening.
    await waitFor(() => expect(frame()).not.toBeNull(), { timeout: 30_000 });
    fireEvent.click(screen.getByTitle("Minimize to dock bar"));
    expect(frame()).toBeNull();
    fireEvent.click(document.querySelector("[data-dock-item='paint']")!);
    expect(frame()).not.toBeNull();
    expect(document.querySelector("[data-dock-item='paint']")).toBeNull();
  });

  it("keeps the floating panels in a smaller page in the next frame, not while its new size is told", async () => {
    const browser = stubFrames();
    try {
      render(<AppShell />);
      act(() => useSatelliteStore.getState().openSatellite("paint"));
      const before = useSatelliteStore.getState().satellites.paint;
      // The page becomes narrower than where the panel stands; the window's
      // own resize event has not come (a web view may tell of it later).
      Object.defineProperty(window, "innerWidth", { value: before.position.x + 100, configurable: true });
      const page = browser.observers.find((o) => o.targets.has(document.documentElement))!;
      await act(() => page.deliver());
      expect(useSatelliteStore.getState().satellites.paint.position).toEqual(before.position);
      act(() => browser.runFrame());
      const after = useSatelliteStore.getState().satellites.paint;
      expect(after.position.x + after.size.width).toBeLessThanOrEqual(window.innerWidth);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("signs out from the tab bar", async () => {
    const fetchSpy = vi.spyOn(globalThis, "fetch").mockRejectedValue(new TypeError("Failed to fetch"));
    render(<AppShell />);
    await act(async () => fireEvent.click(screen.getByText("Sign Out")));
    expect(useAuthStore.getState().isAuthenticated).toBe(false);
    expect(String(fetchSpy.mock.calls[0]?.[0])).toMatch(/\/auth\/logout$/);
  });
});

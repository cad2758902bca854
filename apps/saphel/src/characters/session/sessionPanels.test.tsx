// @vitest-environment jsdom
// The participants panels and docked chat, with campaign files written by
// the host back-end into a temporary folder.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAuthStore } from "../../frame/account/useAuthStore";
import { useAppStore } from "../../frame/apps/useAppStore";
import type { FabulaMember, FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import { defaultSatellites, useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { useSettingsStore } from "../../frame/settings/useSettingsStore";
import { installHost } from "../../host/testing/fakeHost";
import { createNodeFsHost } from "../../host/testing/nodeFsHost";
import { useP2PStore } from "../../sessions/useP2PStore";
import { DockedParticipesPanel } from "./DockedParticipesPanel";
import { DockedTabernaPanel } from "./DockedTabernaPanel";
import { ParticipesPanel } from "./ParticipesPanel";

const settingsInitial = useSettingsStore.getState();
const p2pInitial = useP2PStore.getState();
let home: string;
let restoreHost: () => void;

const ada: FabulaMember = { userId: "u7", name: "Ada", role: "dm" };
const bea: FabulaMember = { userId: "u8", name: "Bea", role: "dm" };
const cid: FabulaMember = { userId: "u9", name: "Cid", role: "player" };

function tale(members: FabulaMember[], ownerId = "u7"): FabulaRecord {
  return {
    id: `${ownerId}:tale`,
    name: "Tale",
    ownerId,
    fragmenta: [],
    members,
    createdAt: "2026-01-01T00:00:00.000Z",
    path: "fabulae/tale",
  };
}

function signIn(id: string | null) {
  useAuthStore.setState({
    session: id
      ? {
          user: { id, name: id, email: "", avatar: "", tier: "" },
          accessToken: "t",
          refreshToken: "r",
          expiresAt: Date.now() + 60_000,
        }
      : null,
  });
}

function openPanels(docked: boolean) {
  const s = useSatelliteStore.getState();
  s.openSatellite("particeps", { docked });
  s.openSatellite("taberna", { docked });
}

beforeEach(() => {
  home = mkdtempSync(join(tmpdir(), "saphel-panels-"));
  restoreHost = installHost(createNodeFsHost({ home }));
  useSettingsStore.setState({ ...settingsInitial, workspacePath: home }, true);
  Object.defineProperty(window, "innerWidth", { value: 1400, configurable: true });
  Object.defineProperty(window, "innerHeight", { value: 900, configurable: true });
  useSatelliteStore.setState({ satellites: defaultSatellites() });
  useAppStore.setState({ fabulae: [], activeFabula: null, connection: { status: "disconnected" } });
  useP2PStore.setState(p2pInitial, true);
  signIn("u7");
});

afterEach(() => {
  cleanup();
  restoreHost();
  rmSync(home, { recursive: true, force: true });
  vi.restoreAllMocks();
});

const counts = (root: ParentNode = document) => root.querySelector("[data-particeps-counts]")?.textContent;
/** Each member row as "avatar letter|name|role label". */
const rows = () =>
  Array.from(document.querySelectorAll("[data-member-row]")).map((r) =>
    [
      r.querySelector(".saphel-member-avatar")?.textContent,
      r.querySelector("[data-member-name]")?.textContent,
      r.querySelector("[data-member-role]")?.textContent,
    ].join("|"),
  );

describe("PARTICIPES", () => {
  it.each([
    ["the owner alone", [ada], "1 DM • 0 players", "1 DM • 0 players", ["Y|You (you)|HOST"]],
    [
      "the owner, a DM and a player",
      [ada, bea, cid],
      "2 DMs • 1 player",
      "2 DM • 1 player",
      ["Y|You (you)|HOST", "B|Bea|DM", "C|Cid|Player"],
    ],
  ])("%s: counts in the floating and the docked panel", (_name, members, floating, docked, rowTexts) => {
    const fabula = tale(members);
    useAppStore.setState({ fabulae: [fabula], activeFabula: fabula });
    openPanels(false);
    const { unmount } = render(<ParticipesPanel />);
    expect(counts()).toBe(floating);
    expect(rows()).toEqual(rowTexts);
    expect(document.querySelector("[data-role-badge]")?.textContent).toBe("HOST");
    unmount();

    useSatelliteStore.setState({ satellites: defaultSatellites() });
    openPanels(true);
    render(<DockedParticipesPanel />);
    expect(counts()).toBe(docked);
  });

  it("nobody signed in, a local campaign: the user is its host", () => {
    signIn(null);
    const fabula = tale([], "local");
    useAppStore.setState({ activeFabula: fabula });
    openPanels(false);
    render(<ParticipesPanel />);
    expect(rows()).toEqual(["Y|You (you)|HOST"]);
    expect(screen.getByText("Your role:").querySelector("[data-role-badge]")?.textContent).toBe("HOST");
  });

  it("a joined player of a campaign without members is a guest and sees only static badges", () => {
    signIn("p1");
    const joined = tale([bea, cid], "gm");
    act(() => useAppStore.getState().joinFabula(joined, "gm"));
    render(<ParticipesPanel />);
    expect(useSatelliteStore.getState().satellites.particeps.isOpen).toBe(true);
    expect(document.querySelector("[data-role-badge]")?.textContent).toBe("GUEST");
    expect(document.querySelectorAll("[data-member-toggle]")).toHaveLength(0);
    // The peer session has not connected: no claim of a connection to the host.
    expect(document.querySelector("[data-particeps-session]")?.textContent).toBe("Connecting to host...");
  });

  it("shows the session code while hosting", () => {
    const fabula = tale([ada]);
    useAppStore.setState({ fabulae: [fabula] });
    act(() => useAppStore.getState().hostFabula(fabula, "QWER"));
    render(<ParticipesPanel />);
    expect(document.querySelector("[data-particeps-session]")?.textContent).toBe("Session: QWER");
  });

  it("lets the host flip a member's role and rewrites the campaign file each time", async () => {
    const fabula = tale([ada, cid]);
    useAppStore.setState({ fabulae: [fabula] });
    act(() => useAppStore.getState().hostFabula(fabula, "QWER"));
    render(<ParticipesPanel />);
    const file = join(home, "fabulae", "tale.json");
    const roleInFile = () =>
      (JSON.parse(readFileSync(file, "utf8")) as FabulaRecord).members.find((m) => m.userId === "u9")?.role;

    const toggle = () => screen.getByRole("button", { name: /^(Player|DM)$/ });
    expect(toggle().title).toBe("Promote to DM");
    await act(async () => fireEvent.click(toggle()));
    await vi.waitFor(() => expect(roleInFile()).toBe("dm"), { timeout: 10_000 });
    // The file is written first; the list follows once the write has answered.
    await vi.waitFor(() => expect(toggle().textContent).toBe("DM"), { timeout: 10_000 });
    expect(toggle().title).toBe("Demote to player");
    expect(counts()).toBe("2 DMs • 0 players");

    await act(async () => fireEvent.click(toggle()));
    await vi.waitFor(() => expect(roleInFile()).toBe("player"), { timeout: 10_000 });
    await vi.waitFor(
      () => expect(useAppStore.getState().connection).toMatchObject({ fabula: { members: [ada, cid] } }),
      { timeout: 10_000 },
    );
  });

  it("without a campaign says so", () => {
    openPanels(false);
    render(<ParticipesPanel />);
    expect(screen.getByText("No active FABVLA")).toBeTruthy();
    expect(screen.getByText("Open or create a campaign in ZORAZ")).toBeTruthy();
  });
});

describe("docked views", () => {
  it("pulls the header 10 px and keeps the panel docked; 16 px undocks it under the pointer", () => {
    useAppStore.setState({ activeFabula: tale([ada]) });
    openPanels(true);
    render(<DockedParticipesPanel />);
    const header = document.querySelector("[data-docked-header='particeps']") as HTMLElement;
    header.getBoundingClientRect = () => ({
      left: 1000,
      top: 100,
      right: 1300,
      bottom: 136,
      width: 300,
      height: 36,
      x: 1000,
      y: 100,
      toJSON: () => ({}),
    });

    fireEvent.mouseDown(header, { button: 0, clientX: 1040, clientY: 110 });
    fireEvent.mouseMove(window, { clientX: 1050, clientY: 110 });
    fireEvent.mouseUp(window, { clientX: 1050, clientY: 110 });
    expect(useSatelliteStore.getState().satellites.particeps.isDocked).toBe(true);

    fireEvent.mouseDown(header, { button: 0, clientX: 1040, clientY: 110 });
    fireEvent.mouseMove(window, { clientX: 1056, clientY: 110 });
    const panel = useSatelliteStore.getState().satellites.particeps;
    expect(panel).toMatchObject({
      isDocked: false,
      prefersDocked: false,
      position: { x: 1016, y: 100 },
      pendingDragOffset: { x: 40, y: 10 },
    });
  });

  it.each([
    ["500 px down stops at 450 px", 500, "450px"],
    ["500 px up stops at 150 px", -500, "150px"],
  ])("dragging the TABERNA handle %s", (_name, moved, height) => {
    openPanels(true);
    render(<DockedTabernaPanel />);
    const zone = document.querySelector("[data-dock-zone='scaena-taberna']") as HTMLElement;
    expect(zone.style.height).toBe("280px");
    fireEvent.mouseDown(document.querySelector("[data-dock-handle]")!, { button: 0, clientY: 600 });
    expect(document.body.style.cursor).toBe("ns-resize");
    fireEvent.mouseMove(window, { clientY: 600 + moved });
    fireEvent.mouseUp(window);
    expect(zone.style.height).toBe(height);
    expect(document.body.style.cursor).toBe("");
  });

  it("the docked chat lists peers by name or id, shows a sender's own name, and sends trimmed text", () => {
    const sendChat = vi.fn();
    const fabula = tale([ada]);
    act(() => useAppStore.getState().hostFabula(fabula, "QWER"));
    useP2PStore.setState({
      status: "connected",
      peers: [
        { id: "abcdef123456", name: "", role: "client" },
        { id: "u9", name: "Cid", role: "client" },
      ],
      messages: [
        {
          id: "m1",
          from: "abcdef123456",
          fromName: "Nameless Nell",
          text: "hi all",
          timestamp: Date.UTC(2026, 0, 1, 9, 5),
        },
      ],
      sendChat,
    });
    openPanels(true);
    useSatelliteStore.getState().setUnread("taberna", true);
    render(<DockedTabernaPanel />);
    expect(document.querySelector("[data-taberna-peers]")?.textContent).toBe(" 2: abcdef, Cid");
    expect(document.querySelector("[data-taberna-from]")?.textContent).toBe("Nameless Nell");
    expect(document.querySelector("[data-taberna-message]")?.getAttribute("data-own")).toBe("false");
    expect(useSatelliteStore.getState().satellites.taberna.hasUnread).toBe(false);

    const input = screen.getByPlaceholderText("Message...");
    // Peers drop longer chat lines; the docked field stops where the floating one does.
    expect((input as HTMLInputElement).maxLength).toBe(20000);
    const send = screen.getByRole("button", { name: "Send" }) as HTMLButtonElement;
    fireEvent.change(input, { target: { value: "   " } });
    expect(send.disabled).toBe(true);
    fireEvent.keyDown(input, { key: "Enter" });
    expect(sendChat).not.toHaveBeenCalled();
    fireEvent.change(input, { target: { value: "  roll for it  " } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(sendChat).toHaveBeenCalledWith("roll for it");
    expect((input as HTMLInputElement).value).toBe("");
  });

  it("shows a failed peer session in the docked chat", () => {
    act(() => useAppStore.getState().joinFabula(tale([], "gm"), "gm"));
    useP2PStore.setState({ status: "failed" });
    openPanels(true);
    render(<DockedTabernaPanel />);
    expect(
      within(document.querySelector("[data-taberna='docked']") as HTMLElement).getByText(/Connection failed/),
    ).toBeTruthy();
  });

  it("minimising from the docked header empties the zone until the panel is restored, at its starting height again", () => {
    openPanels(true);
    render(<DockedTabernaPanel />);
    fireEvent.mouseDown(document.querySelector("[data-dock-handle]")!, { button: 0, clientY: 600 });
    fireEvent.mouseMove(window, { clientY: 700 });
    fireEvent.mouseUp(window);
    expect((document.querySelector("[data-dock-zone='scaena-taberna']") as HTMLElement).style.height).toBe("380px");
    fireEvent.click(screen.getByRole("button", { name: "Minimize to dock bar" }));
    expect(document.querySelector("[data-dock-zone]")).toBeNull();
    act(() => useSatelliteStore.getState().restoreSatellite("taberna"));
    const zone = document.querySelector("[data-dock-zone='scaena-taberna']") as HTMLElement | null;
    expect(zone?.style.height).toBe("280px");
  });

  it("docks a panel that prefers docking when the view mounts and floats it again when the view goes", () => {
    useSatelliteStore.getState().openSatellite("particeps", { docked: false });
    const { unmount } = render(<DockedParticipesPanel />);
    expect(useSatelliteStore.getState().satellites.particeps.isDocked).toBe(true);
    unmount();
    const panel = useSatelliteStore.getState().satellites.particeps;
    expect([panel.isDocked, panel.prefersDocked, panel.isOpen]).toEqual([false, true, true]);
  });
});

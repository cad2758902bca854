// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAuthStore } from "../frame/account/useAuthStore";
import type { SessionRecord } from "../frame/account/sessionRecord";
import { useAppStore } from "../frame/apps/useAppStore";
import type { FabulaRecord } from "../frame/campaigns/fabulaRecord";
import { useSatelliteStore } from "../frame/panels/useSatelliteStore";
import type { ChatMessage } from "./peerMessage";
import { TabernaPanel } from "./TabernaPanel";
import { useP2PStore } from "./useP2PStore";

const fabula = { id: "f1", name: "Ashen Road" } as FabulaRecord;
const p2pInitial = useP2PStore.getState();
const appInitial = useAppStore.getState();
const satellitesInitial = useSatelliteStore.getState();
const authInitial = useAuthStore.getState();

const line = (from: string, text: string, fromName = from): ChatMessage => ({
  id: `${from}-${text}`,
  from,
  fromName,
  text,
  timestamp: 0,
});

function renderInSession(status: "hosting" | "joined" = "hosting") {
  useAppStore.setState({
    connection: status === "hosting" ? { status, fabula, clavisZoraz: "ABCD" } : { status, fabula, hostId: "gm" },
  });
  return render(<TabernaPanel />);
}

beforeEach(() => {
  useP2PStore.setState({ ...p2pInitial, peerId: "me" }, true);
});

afterEach(() => {
  cleanup();
  useP2PStore.setState(p2pInitial, true);
  useAppStore.setState(appInitial, true);
  useSatelliteStore.setState(satellitesInitial, true);
  useAuthStore.setState(authInitial, true);
  vi.restoreAllMocks();
});

describe("TabernaPanel", () => {
  it("stays hidden outside a session and opens itself, undocked, when one starts", () => {
    const { container } = render(<TabernaPanel />);
    expect(container.innerHTML).toBe("");
    act(() => useAppStore.setState({ connection: { status: "joined", fabula, hostId: "gm" } }));
    expect(useSatelliteStore.getState().satellites.taberna).toMatchObject({ isOpen: true, isDocked: false });
    expect(screen.getByRole("dialog", { name: "TABERNA" }).textContent).toContain("Ashen Road");
    expect(screen.queryByTitle("Close")).toBeNull();
    act(() => useSatelliteStore.getState().minimizeSatellite("taberna"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it.each([
    ["connecting", "Connecting..."],
    ["failed", "Connection failed"],
    ["disconnected", "Waiting for connection..."],
    ["connected", null],
  ] as const)("with status %s shows %s", (status, text) => {
    useP2PStore.setState({ status });
    const { container } = renderInSession();
    const shown = container.querySelector("[data-taberna-status]");
    expect(shown?.textContent?.trim() ?? null).toBe(text);
  });

  it("lists the connected peers, by name or the start of the id", () => {
    useP2PStore.setState({
      status: "connected",
      peers: [
        { id: "ann", name: "Ann", role: "client" },
        { id: "0123456789", name: "", role: "client" },
      ],
    });
    const { container } = renderInSession();
    expect(container.querySelector("[data-taberna-peers]")?.textContent).toBe(" 2 connected: Ann, 012345");
    expect(container.querySelector("[data-taberna-empty]")?.textContent).toBe(
      "No messages yet.Say hello to your party!",
    );
  });

  it.each([
    ["the signed-in user's id", "u1", ["false", "true", "false"]],
    ["the store's peer id without a user", null, ["true", "false", "false"]],
  ])("marks own lines by %s", (_name, userId, own) => {
    if (userId) useAuthStore.setState({ session: { user: { id: userId, name: "U" } } as SessionRecord });
    useP2PStore.setState({ status: "connected", messages: [line("me", "a"), line("u1", "b"), line("ann", "c", "")] });
    const { container } = renderInSession("joined");
    const entries = [...container.querySelectorAll("[data-taberna-message]")];
    expect(entries.map((e) => e.getAttribute("data-own"))).toEqual(own);
    expect(entries.map((e) => e.querySelector("[data-taberna-text]")!.textContent)).toEqual(["a", "b", "c"]);
    expect(entries[2].querySelector("[data-taberna-from]")!.textContent).toBe("");
  });

  it("sends the trimmed text with Enter or the button, never a blank one", () => {
    const sendChat = vi.fn();
    useP2PStore.setState({ status: "connected", sendChat });
    renderInSession();
    const input = screen.getByPlaceholderText("Type a message...") as HTMLInputElement;
    const button = screen.getByRole("button", { name: "Send" }) as HTMLButtonElement;
    expect(input.maxLength).toBe(20000);

    fireEvent.change(input, { target: { value: "   " } });
    expect(button.disabled).toBe(true);
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.change(input, { target: { value: "  roll for it  " } });
    fireEvent.keyDown(input, { key: "Enter", shiftKey: true });
    expect(sendChat).not.toHaveBeenCalled();
    fireEvent.keyDown(input, { key: "Enter" });
    expect(sendChat).toHaveBeenLastCalledWith("roll for it");
    expect(input.value).toBe("");
    fireEvent.change(input, { target: { value: "again" } });
    fireEvent.click(button);
    expect(sendChat.mock.calls).toEqual([["roll for it"], ["again"]]);
  });
});

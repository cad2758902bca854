// @vitest-environment jsdom
// The scene viewport without a map: its state line for each kind of
// connection, and the sketch map for the host and for a player.
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../frame/apps/useAppStore";
import { sampleFabula } from "../../frame/campaigns/testing/sampleFabula";
import { useP2PStore } from "../../sessions/useP2PStore";
import { useMundusStore } from "../../world/store/useMundusStore";
import { useSharedMapStore } from "../../world/sync/sharedMap";
import { SceneViewport } from "./SceneViewport";

const tale = sampleFabula("Tale");
const p2pInitial = useP2PStore.getState();
const mundusInitial = useMundusStore.getState();
const MAP = { id: "m1", name: "Vale", createdAt: "", updatedAt: "", version: 1, metrica: 1 };

beforeEach(() => {
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  useAppStore.setState({ openApps: ["pda"], connection: { status: "disconnected" } });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  useP2PStore.setState(p2pInitial, true);
  useMundusStore.setState(mundusInitial, true);
  useSharedMapStore.setState({ map: null });
});

const text = (selector: string) => document.querySelector(selector)?.textContent ?? null;
const peer = (id: string) => ({ id, name: id }) as unknown as (typeof p2pInitial.peers)[number];

describe("the scene viewport without a map", () => {
  it.each([
    ["no session", { status: "disconnected" } as const, 0, " No session", null, null],
    [
      "hosting one player",
      { status: "hosting", fabula: tale, clavisZoraz: "ABCD" } as const,
      1,
      " Hosting (1 player)ABCD",
      "sketch",
      "host",
    ],
    [
      "hosting two players",
      { status: "hosting", fabula: tale, clavisZoraz: "ABCD" } as const,
      2,
      " Hosting (2 players)ABCD",
      "sketch",
      "host",
    ],
    ["joined", { status: "joined", fabula: tale, hostId: "gm" } as const, 1, " Connected to DM", "sketch", "player"],
  ])("%s", (_, connection, players, state, chip, sketch) => {
    act(() => {
      useAppStore.setState({ connection });
      useP2PStore.setState({
        status: "connected",
        peers: Array.from({ length: players }, (__, i) => peer(`p${i}`)),
      });
    });
    render(<SceneViewport />);
    expect(text("[data-viewport-state]")).toBe(state);
    expect(document.querySelector("[data-viewport-chip]")?.getAttribute("data-viewport-chip") ?? null).toBe(chip);
    expect(document.querySelector("[data-sketch-map]")?.getAttribute("data-sketch-map") ?? null).toBe(sketch);
    if (!sketch) expect(text(".saphel-viewport-empty")).toContain("Host or join a FABVLA in ZORAZ to use the viewport");
  });

  it.each([
    ["starting", "connecting", false, " Connecting to DM..."],
    ["failed", "failed", false, " Connection failed"],
    ["ended under the player", "disconnected", true, " Session ended"],
  ] as const)("says so when a joined player's session is %s", (_, status, hadManager, state) => {
    act(() => {
      useAppStore.setState({ connection: { status: "joined", fabula: tale, hostId: "gm" } });
      useP2PStore.setState({
        status,
        error: status === "failed" ? "refused" : null,
        manager: hadManager ? ({} as NonNullable<typeof p2pInitial.manager>) : null,
      });
    });
    render(<SceneViewport />);
    expect(text("[data-viewport-state]")).toBe(state);
  });

  it("tells a joined player that no map is shared, whatever apps are open", () => {
    act(() => {
      useAppStore.setState({
        openApps: ["pda", "mundus"],
        connection: { status: "joined", fabula: tale, hostId: "gm" },
      });
      // A map of the player's own is open: it is not what the GERENS shares.
      useMundusStore.setState({ currentMap: MAP });
    });
    render(<SceneViewport />);
    expect(document.querySelector("[data-scene-viewport='map']")).toBeNull();
    expect(document.querySelector("[data-sketch-map]")?.getAttribute("data-sketch-map")).toBe("player");
    expect(text("[data-viewport-no-map]")).toContain("No map shared");
  });

  it.each([
    ["DUDEZI is open", ["pda", "mundus"], { status: "disconnected" } as const],
    [
      "the GERENS shares a map with a joined player",
      ["pda"],
      { status: "joined", fabula: tale, hostId: "gm" } as const,
    ],
  ])("shows the map as a drop target when %s", (_, openApps, connection) => {
    vi.spyOn(console, "error").mockImplementation(() => {}); // no WebGL here
    act(() => {
      useAppStore.setState({ openApps: openApps as ("pda" | "mundus")[], connection });
      if (connection.status === "joined")
        useSharedMapStore.setState({ map: { metadata: MAP, tiles: [], objects: [], fabricae: [] } });
    });
    render(<SceneViewport />);
    expect(document.querySelector("[data-scene-viewport='map'] [data-mundus-view]")).not.toBeNull();
    expect(document.querySelector("[data-sketch-map]")).toBeNull();
  });
});

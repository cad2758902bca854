// @vitest-environment jsdom
// One session state on a joined player: every place that shows the session
// (the chip, ZORAZ, TABERNA, PARTICIPES, docked or floating, and the SCAENA
// view) says "Connecting" only until the channel to the host is open, says
// it is connected while it is, and says the session ended at once when the
// host goes, however the player learns of it.
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DockedParticipesPanel } from "../characters/session/DockedParticipesPanel";
import { DockedTabernaPanel } from "../characters/session/DockedTabernaPanel";
import { ParticipesPanel } from "../characters/session/ParticipesPanel";
import { SceneViewport } from "../characters/scaena/SceneViewport";
import { useAppStore } from "../frame/apps/useAppStore";
import { sampleFabula } from "../frame/campaigns/testing/sampleFabula";
import { defaultSatellites, useSatelliteStore } from "../frame/panels/useSatelliteStore";
import { NexusScreen } from "../sessions/zoraz/NexusScreen";
import { TabernaPanel } from "../sessions/TabernaPanel";
import { FakePeerConnection, fakeConnections } from "../sessions/testing/fakeRtc";
import { FakeRelay } from "../sessions/testing/fakeRelay";
import { makeSession, testEnvironment, type TestSession } from "../sessions/testing/sessionHarness";
import { setSessionEnvironment, useP2PStore } from "../sessions/useP2PStore";
import { ConnectionChip } from "./ConnectionChip";

/** How long a wait may take on a busy machine before the case fails. */
const WAIT = { timeout: 20_000 };

vi.mock("../frame/update/runUpdateCheck", () => ({ isBuildUpToDate: () => true }));

const p2pInitial = useP2PStore.getState();
const appInitial = useAppStore.getState();
const campaign = sampleFabula("Session ABCD", "gm");

beforeEach(() => {
  for (const level of ["log", "warn", "error"] as const) vi.spyOn(console, level).mockImplementation(() => {});
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  Object.defineProperty(window, "innerWidth", { value: 1400, configurable: true });
  Object.defineProperty(window, "innerHeight", { value: 900, configurable: true });
  useSatelliteStore.setState({ satellites: defaultSatellites() });
  useP2PStore.setState(p2pInitial, true);
});

afterEach(() => {
  cleanup();
  useP2PStore.getState().disconnect();
  setSessionEnvironment(undefined);
  useP2PStore.setState(p2pInitial, true);
  useAppStore.setState(appInitial, true);
  FakePeerConnection.registry.clear();
  vi.restoreAllMocks();
});

/** The player's surfaces, floating or docked, with the SCAENA view beside them. */
function showPlayerSurfaces(docked: boolean) {
  const panels = useSatelliteStore.getState();
  panels.openSatellite("taberna", { docked });
  panels.openSatellite("particeps", { docked });
  return render(
    <>
      <ConnectionChip />
      <NexusScreen />
      {docked ? (
        <>
          <DockedTabernaPanel />
          <DockedParticipesPanel />
        </>
      ) : (
        <>
          <TabernaPanel />
          <ParticipesPanel />
        </>
      )}
      <SceneViewport />
    </>,
  );
}

/** What each surface says of the session now. */
function surfaces() {
  const text = (selector: string) => document.querySelector(selector)?.textContent?.trim() ?? null;
  return {
    chip: document.querySelector("[data-connection]")?.getAttribute("data-health") ?? null,
    chipEnded: text("[data-chip-ended]"),
    zoraz: text("[data-zoraz-banner-status]"),
    taberna: text("[data-taberna-ended]") ?? text("[data-taberna-status]"),
    particeps: text("[data-particeps-session]"),
    scaena: text("[data-viewport-state]"),
  };
}

const ENDED = {
  chip: "ended",
  chipEnded: "ENDED",
  zoraz: "Session ended: the GERENS left",
  taberna: "Session ended: the GERENS left",
  particeps: "Session ended: the GERENS left",
  scaena: "Session ended",
};

async function joinedPlayer(relay: FakeRelay): Promise<TestSession> {
  setSessionEnvironment(testEnvironment(relay.factory, fakeConnections()));
  const gm = makeSession(relay, "host", "gm");
  await gm.manager.connect();
  useP2PStore.getState().setPeerInfo("ann", "Ann");
  act(() => useAppStore.getState().joinFabula(campaign, "gm"));
  await act(() => useP2PStore.getState().join("ABCD"));
  return gm;
}

describe("a joined player's session state", () => {
  it.each([
    ["floating", false],
    ["docked in SCAENA", true],
  ])("is one and the same on every surface (%s): connecting, connected, ended", async (_, docked) => {
    const relay = new FakeRelay();
    const gm = await joinedPlayer(relay);
    showPlayerSurfaces(docked);
    // Whenever a surface says "Connecting", no channel to the host is open.
    const connecting = () => document.body.textContent?.includes("Connecting") ?? false;
    const hostOpen = () => (useP2PStore.getState().manager?.getConnectedPeers() ?? []).some((p) => p.role === "host");
    const seen: boolean[] = [];
    // Looked at after each change of the page (never between a store change and its rendering).
    const watch = new MutationObserver(() => seen.push(connecting() && hostOpen()));
    watch.observe(document.body, { subtree: true, childList: true, characterData: true });
    await vi.waitFor(() => expect(surfaces().scaena).toBe("Connected to DM"), WAIT);
    watch.disconnect();
    expect(seen.length).toBeGreaterThan(0);
    expect(seen).not.toContain(true);
    expect(connecting()).toBe(false);
    expect(surfaces()).toMatchObject({ chip: "live", chipEnded: null, zoraz: null, taberna: null });

    const hostName = useP2PStore.getState().hostName;
    expect(hostName).toBeTruthy();
    expect(document.querySelector("[data-member-row='gm'] [data-member-name]")?.textContent).toBe(hostName);

    // The host quits: its socket and its connections go.
    act(() => gm.manager.disconnect());
    await vi.waitFor(() => expect(surfaces()).toEqual(ENDED), WAIT);
    expect(document.querySelector("[data-member-row='gm'] [data-member-name]")?.textContent).toBe(`${hostName} (left)`);
  });

  it.each([
    ["the relay says the host left", (gm: TestSession) => gm.manager.signaling?.close()],
    [
      "the host's channel closes",
      () => {
        const channel = [...(useP2PStore.getState().manager?.dataChannels.values() ?? [])][0];
        channel.close();
      },
    ],
    [
      "the host's connection closes",
      () => {
        const connection = useP2PStore.getState().manager?.peers.get("gm") as FakePeerConnection;
        connection.setState("closed");
      },
    ],
  ])("says the session ended on every surface at once when %s", async (_, end) => {
    const relay = new FakeRelay();
    const gm = await joinedPlayer(relay);
    showPlayerSurfaces(false);
    await vi.waitFor(() => expect(surfaces().scaena).toBe("Connected to DM"), WAIT);
    act(() => end(gm));
    await vi.waitFor(() => expect(useP2PStore.getState().status).toBe("disconnected"), WAIT);
    expect(surfaces()).toEqual(ENDED);
  });
});

// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useAppStore } from "../frame/apps/useAppStore";
import { sampleFabula } from "../frame/campaigns/testing/sampleFabula";
import { useP2PStore } from "../sessions/useP2PStore";
import { ConnectionChip } from "./ConnectionChip";

const fabula = sampleFabula("Winter", "local");
const p2pInitial = useP2PStore.getState();
const appInitial = useAppStore.getState();

afterEach(() => {
  cleanup();
  useP2PStore.setState(p2pInitial, true);
  useAppStore.setState(appInitial, true);
});

describe("ConnectionChip", () => {
  it("is absent while no session runs", () => {
    useAppStore.setState({ connection: { status: "disconnected" } });
    const { container } = render(<ConnectionChip />);
    expect(container.firstChild).toBeNull();
  });

  // "ended": the peer session ran and went quiet under us (its manager is still there).
  const cases: Array<{
    status: "hosting" | "joined";
    peer: "connected" | "failed" | "connecting" | "ended" | "relay-lost";
    tooltip: string;
  }> = [
    { status: "hosting", peer: "connected", tooltip: "Click to open ZORAZ • You are GERENS" },
    { status: "joined", peer: "connected", tooltip: "Click to open ZORAZ • Connected to GERENS" },
    { status: "hosting", peer: "failed", tooltip: "Click to open ZORAZ • Hosting failed" },
    { status: "joined", peer: "failed", tooltip: "Click to open ZORAZ • Connection failed" },
    { status: "joined", peer: "connecting", tooltip: "Click to open ZORAZ • Connecting..." },
    { status: "hosting", peer: "ended", tooltip: "Click to open ZORAZ • Session ended: the relay connection closed" },
    { status: "joined", peer: "ended", tooltip: "Click to open ZORAZ • Session ended: the GERENS left" },
    {
      status: "hosting",
      peer: "relay-lost",
      tooltip: "Click to open ZORAZ • Relay lost: connected players stay, no new players can join",
    },
    {
      status: "joined",
      peer: "relay-lost",
      tooltip: "Click to open ZORAZ • Relay lost: still connected to GERENS, no rejoining",
    },
  ];
  it.each(cases)("says $tooltip when $status and the peer session is $peer", ({ status, peer, tooltip }) => {
    useAppStore.setState({
      connection: status === "hosting" ? { status, fabula, clavisZoraz: "QWER" } : { status, fabula, hostId: "gm-1" },
    });
    if (peer === "relay-lost") {
      useP2PStore.setState({ status: "connected", error: null, relayLost: true });
    } else if (peer === "ended") {
      const manager = {} as NonNullable<ReturnType<typeof useP2PStore.getState>["manager"]>;
      useP2PStore.setState({ status: "disconnected", error: null, manager });
    } else {
      useP2PStore.setState({ status: peer, error: peer === "failed" ? "relay refused" : null });
    }
    render(<ConnectionChip />);
    expect(screen.getByTitle(tooltip)).toBeTruthy();
    expect(screen.getByText("Winter")).toBeTruthy();
    expect(screen.queryByText("RELAY LOST") !== null).toBe(peer === "relay-lost");
    // An ended session says so on the chip itself, not only in its tooltip.
    expect(screen.queryByText("ENDED") !== null).toBe(peer === "ended");
  });
});

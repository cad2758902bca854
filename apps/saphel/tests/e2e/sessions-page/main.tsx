// Test-only page for the session browser tests and benchmark: the real session
// store, relay requests and TABERNA panel, driven the way the ZORAZ screen
// drives them. Built by those tests themselves; never part of the app bundle.
import { createRoot } from "react-dom/client";
import "../../../src/styles/index.css";
import { useAppStore } from "../../../src/frame/apps/useAppStore";
import type { FabulaRecord } from "../../../src/frame/campaigns/fabulaRecord";
import { useSatelliteStore } from "../../../src/frame/panels/useSatelliteStore";
import { normalizeClavisZoraz } from "../../../src/sessions/clavisZoraz";
import type { PeerMessage } from "../../../src/sessions/peerMessage";
import { requestClavisZoraz, validateClavisZoraz } from "../../../src/sessions/relayRequests";
import { TabernaPanel } from "../../../src/sessions/TabernaPanel";
import { useP2PStore } from "../../../src/sessions/useP2PStore";

function campaign(id: string, name: string): FabulaRecord {
  return {
    id,
    name,
    description: "",
    ownerId: "",
    fragmenta: [],
    members: [],
    createdAt: new Date().toISOString(),
    path: "",
  };
}

const received: PeerMessage[] = [];
/** When each chat line first showed up in this page's store (ms since the epoch). */
const arrivals: Record<string, number> = {};
useP2PStore.subscribe((state) => {
  for (const message of state.messages) if (!(message.text in arrivals)) arrivals[message.text] = Date.now();
});

function waitForLine(text: string): Promise<void> {
  return new Promise((resolve) => {
    if (text in arrivals) return resolve();
    const stop = useP2PStore.subscribe(() => {
      if (text in arrivals) {
        stop();
        resolve();
      }
    });
  });
}

const api = {
  p2p: useP2PStore,
  app: useAppStore,
  received,
  /** Hosting as the ZORAZ screen does it: code, connection, session, panel. */
  async host(peerId: string, name: string, fabulaId: string): Promise<string> {
    useP2PStore.getState().setPeerInfo(peerId, name);
    const fabula = campaign(fabulaId, `Campaign ${fabulaId}`);
    const code = await requestClavisZoraz(fabula, { id: peerId, name });
    useAppStore.getState().hostFabula(fabula, code);
    await useP2PStore.getState().host(code);
    useSatelliteStore.getState().openSatellite("taberna");
    return code;
  },
  /** Joining with a typed code, as the ZORAZ screen does it. */
  async join(peerId: string, name: string, typed: string): Promise<string> {
    useP2PStore.getState().setPeerInfo(peerId, name);
    const code = normalizeClavisZoraz(typed);
    if (!code) return "refused";
    const answer = await validateClavisZoraz(code);
    if (answer.kind !== "valid") return answer.kind;
    const fabula = campaign(answer.fabula_id ?? code, `Session ${code}`);
    useAppStore.getState().joinFabula(fabula, answer.host_id ?? "host");
    await useP2PStore.getState().join(code);
    useSatelliteStore.getState().openSatellite("taberna");
    return "joined";
  },
  /** Ending the session, as the shell's and ZORAZ's controls do it. */
  leave(): void {
    useP2PStore.getState().disconnect();
    useAppStore.getState().disconnect();
  },
  /** Collects every non-chat message of the current manager. */
  collect(): void {
    useP2PStore.getState().manager?.addMessageHandler((message) => received.push(message));
  },
  arrivals,
  /** Benchmark: once `players` channels are open, sends one chat line. */
  async sayWhenConnected(players: number, text: string): Promise<void> {
    await new Promise<void>((resolve) => {
      const check = () => (useP2PStore.getState().manager?.getConnectedPeers().length ?? 0) >= players;
      if (check()) return resolve();
      const timer = setInterval(() => {
        if (check()) {
          clearInterval(timer);
          resolve();
        }
      }, 1);
    });
    useP2PStore.getState().sendChat(text);
  },
  /** Benchmark: answers every "ping-…" line with "pong-…". */
  answerPings(): void {
    useP2PStore.subscribe((state, previous) => {
      for (const message of state.messages.slice(previous.messages.length)) {
        if (message.text.startsWith("ping-")) useP2PStore.getState().sendChat("pong-" + message.text.slice(5));
      }
    });
  },
  /** Benchmark: chat round trips to a player that answers pings, in ms. */
  async roundTrips(count: number): Promise<number[]> {
    const times: number[] = [];
    for (let i = 0; i < count; i++) {
      const start = performance.now();
      useP2PStore.getState().sendChat(`ping-${i}`);
      await waitForLine(`pong-${i}`);
      times.push(performance.now() - start);
    }
    return times;
  },
  /** Sends a raw frame on the channel to a peer, bypassing the envelope. */
  sendRaw(peerId: string, frame: string): void {
    useP2PStore.getState().manager?.dataChannels.get(peerId)?.send(frame);
  },
};

declare global {
  interface Window {
    __sessions: typeof api;
  }
}
window.__sessions = api;

const root = document.getElementById("root");
if (root) createRoot(root).render(<TabernaPanel />);

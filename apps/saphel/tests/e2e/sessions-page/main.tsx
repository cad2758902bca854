// Test-only page for the session specs and benchmark: the real session
// store, relay requests and TABERNA panel, driven the way the ZORAZ screen
// drives them. Built by the specs themselves; never part of the app bundle.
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
  return { id, name, description: "", ownerId: "", fragmenta: [], members: [], createdAt: new Date().toISOString(), path: "" };
}

const received: PeerMessage[] = [];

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

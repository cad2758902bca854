// Runs inside the real desktop host (its test build injects this script) and
// plays the desktop side of peer sessions over the native WebRTC bridge,
// against Chromium peers that sessions-host.spec.ts drives: first as host,
// then as a player. The two sides meet through the test's mailbox.
// Bundled by the spec with the stand-in and mailbox addresses fixed at build
// time; never part of the app.
import "./apiBase";
import { isDesktop } from "../../../src/host/isDesktop";
import type { PeerMessage } from "../../../src/sessions/peerMessage";
import { requestClavisZoraz, validateClavisZoraz } from "../../../src/sessions/relayRequests";
import { useP2PStore } from "../../../src/sessions/useP2PStore";
import { useNativeWebRTC } from "../../../src/sessions/webrtcSupport";
import { bigText } from "./bigText";
import { BIG_LENGTH, burstLines, DESK_HOST, DESK_PLAYER, LINES, WEB_ANN, WEB_BOB, WEB_DAN, WEB_GM } from "./script";

declare const __MAILBOX_URL__: string;

interface Result {
  name: string;
  ok: boolean;
  detail: string;
}

const results: Result[] = [];
const report = (message: unknown) =>
  (window as unknown as { webkit: { messageHandlers: { saphelProbe: { postMessage(m: unknown): void } } } }).webkit.messageHandlers.saphelProbe.postMessage(message);
const say = (text: string) => report({ type: "line", text: `probe: ${text}` });

function check(name: string, ok: boolean, detail: unknown = ""): void {
  results.push({ name, ok, detail: typeof detail === "string" ? detail : JSON.stringify(detail) });
}

const box = {
  async put(key: string, value = ""): Promise<void> {
    const response = await fetch(`${__MAILBOX_URL__}/put/${key}`, { method: "POST", body: value });
    if (!response.ok) throw new Error(`mailbox put ${key}: ${response.status}`);
  },
  async get(key: string): Promise<string> {
    const response = await fetch(`${__MAILBOX_URL__}/get/${key}`);
    const text = await response.text();
    if (!response.ok) throw new Error(`mailbox get ${key}: ${text}`);
    return text;
  },
};

const p2p = () => useP2PStore.getState();
const texts = () => p2p().messages.map((m) => m.text);
const openPeers = () => (p2p().manager?.getConnectedPeers() ?? []).map((p) => p.id);

/** Waits until `ready` holds, looking on every store change and every 20 ms. */
function until(ready: () => boolean, what: string, timeoutMs = 15_000): Promise<void> {
  return new Promise((resolve, reject) => {
    if (ready()) return resolve();
    const done = (error?: Error) => {
      clearInterval(poll);
      clearTimeout(timer);
      stop();
      if (error) reject(error);
      else resolve();
    };
    const look = () => {
      if (ready()) done();
    };
    const stop = useP2PStore.subscribe(look);
    const poll = setInterval(look, 20);
    const timer = setTimeout(() => done(new Error(`timed out waiting for ${what}`)), timeoutMs);
  });
}

function collect(): PeerMessage[] {
  const received: PeerMessage[] = [];
  p2p().manager?.addMessageHandler((message) => received.push(message));
  return received;
}

function bigPayload(message: PeerMessage | undefined): string {
  const payload = message?.payload as { big?: unknown } | undefined;
  return typeof payload?.big === "string" ? payload.big : "";
}

function sameText(name: string, got: string, want: string): void {
  const at = [...want].findIndex((_, i) => got[i] !== want[i]);
  check(name, got === want, got === want ? `${got.length} characters` : `${got.length} characters, want ${want.length}; first difference near ${at}`);
}

async function hostForChromium(): Promise<void> {
  p2p().setPeerInfo(DESK_HOST.id, DESK_HOST.name);
  const code = await requestClavisZoraz({ id: "fabula-desk" }, DESK_HOST);
  check("the stand-in registered the hosted session", /^[A-Z]{4}$/.test(code), code);
  await p2p().host(code);
  await until(() => p2p().status === "connected", "the relay to confirm the session");
  check("sessions use the native bridge", useNativeWebRTC());
  const received = collect();
  await box.put("desk-code", code);

  // Ann and Bob join from Chromium.
  await until(() => openPeers().includes(WEB_ANN.id) && openPeers().includes(WEB_BOB.id), "Ann's and Bob's channels to open");
  check("both players are listed with their names", [WEB_ANN, WEB_BOB].every((w) => p2p().peers.some((p) => p.id === w.id && p.name === w.name)), p2p().peers);
  p2p().sendChat(LINES.deskHostHello);
  for (const line of burstLines("desk")) p2p().sendChat(line);
  await until(() => texts().includes(LINES.annHello) && texts().includes(LINES.bobHello), "Ann's and Bob's lines");

  // A large message each way, between two small ones.
  const big = bigText("desk", BIG_LENGTH);
  p2p().sendData("map:stroke", { n: 1 }, WEB_ANN.id);
  p2p().sendData("mundus:map-data", { big }, WEB_ANN.id);
  p2p().sendData("map:stroke", { n: 2 }, WEB_ANN.id);
  await until(() => texts().includes(LINES.annGotMap), "Ann to confirm the map");
  const fromAnn = received.find((m) => m.type === "mundus:player-placed-fabrica");
  sameText("a 300 KiB message from Chromium arrives whole on the native host", bigPayload(fromAnn), bigText("web", BIG_LENGTH));
  check("it came from Ann", fromAnn?.from === WEB_ANN.id, fromAnn?.from ?? "nothing");
  check("no other message arrived", received.length === 1, received.map((m) => m.type));
  const own = [LINES.deskHostHello, ...burstLines("desk")];
  const annLines = [LINES.annHello, ...burstLines("ann"), LINES.annGotMap];
  const all = texts();
  check("the host's own lines show at once, in order", JSON.stringify(all.slice(0, own.length)) === JSON.stringify(own), all.slice(0, own.length));
  check("Ann's lines arrived exactly once each, in order", JSON.stringify(all.filter((t) => annLines.includes(t))) === JSON.stringify(annLines), all);
  check("Bob's line arrived exactly once, and nothing else", all.filter((t) => t === LINES.bobHello).length === 1 && all.length === own.length + annLines.length + 1, all.length);

  // Ann leaves; the host sees it.
  await box.put("desk-checked-ann");
  await until(() => !p2p().peers.some((p) => p.id === WEB_ANN.id) && !openPeers().includes(WEB_ANN.id), "Ann to be gone");
  check("the host sees Ann leave", p2p().status === "connected" && JSON.stringify(p2p().peers.map((p) => p.id)) === JSON.stringify([WEB_BOB.id]), { peers: p2p().peers, status: p2p().status });

  // Ann comes back under the same id; Bob stayed all along.
  check("Bob is still connected", JSON.stringify(openPeers()) === JSON.stringify([WEB_BOB.id]), openPeers());
  await box.put("desk-saw-ann-leave");
  await until(() => openPeers().includes(WEB_ANN.id), "Ann's channel to open again");
  check("Ann is listed once again", p2p().peers.filter((p) => p.id === WEB_ANN.id).length === 1, p2p().peers);
  p2p().sendChat(LINES.welcomeBack);

  // Then the host ends the session.
  p2p().sendChat(LINES.deskHostClosing);
  await box.get("bob-heard");
  // Ending the session while a large map is still on its way to Bob must not hang the host.
  p2p().sendData("mundus:map-data", { big: bigText("bob", 4 * BIG_LENGTH) }, WEB_BOB.id);
  p2p().disconnect();
  check("stopping hosting leaves the session disconnected", p2p().status === "disconnected" && p2p().manager === null, p2p().status);
  await box.put("desk-closed");
}

async function joinChromium(): Promise<void> {
  const code = await box.get("web-code");
  p2p().setPeerInfo(DESK_PLAYER.id, DESK_PLAYER.name);
  const answer = await validateClavisZoraz(code);
  check("the Chromium host's code is valid", answer.kind === "valid", answer);
  await p2p().join(code);
  await until(() => openPeers().includes(WEB_GM.id), "the channel to the Chromium host to open");
  check("the player attached the host's channel and is connected", p2p().status === "connected", p2p().status);
  const received = collect();
  await until(() => texts().includes(LINES.webHostHello), "the Chromium host's line");
  p2p().sendChat(LINES.deskPlayerHello);

  await until(() => received.some((m) => m.type === "map:stroke" && (m.payload as { n?: number }).n === 2), "the map from the Chromium host");
  check(
    "messages from the Chromium host arrive in order",
    JSON.stringify(received.map((m) => m.type)) === JSON.stringify(["map:stroke", "mundus:map-data", "map:stroke"]),
    received.map((m) => m.type),
  );
  sameText("a 300 KiB message from Chromium arrives whole on the native player", bigPayload(received[1]), bigText("web", BIG_LENGTH));
  p2p().sendData("mundus:player-placed-fabrica", { big: bigText("desk", BIG_LENGTH) }, WEB_GM.id);
  p2p().sendChat(LINES.deskGotMap);
  await box.get("web-checked-desk");
  check("each chat line arrived exactly once, in order", JSON.stringify(texts()) === JSON.stringify([LINES.webHostHello, LINES.deskPlayerHello, LINES.deskGotMap]), texts());

  // Leaving closes the channel on the Chromium host's side.
  p2p().disconnect();
  await box.put("desk-left");

  // Back again, then the Chromium host ends the session.
  await box.get("web-ready-again");
  await p2p().join(code);
  await until(() => openPeers().includes(WEB_GM.id), "the channel to open again");
  await box.put("desk-rejoined");
  await until(() => p2p().status === "disconnected", "the session to end");
  check("the host ending the session disconnects the native player", openPeers().length === 0 && p2p().peers.length === 0, {
    open: openPeers(),
    peers: p2p().peers,
  });
}

/** Hosts once more and reloads the page mid-session: the host must close what the page can no longer drive. */
async function hostThenReload(): Promise<void> {
  p2p().setPeerInfo(DESK_HOST.id, DESK_HOST.name);
  const code = await requestClavisZoraz({ id: "fabula-reload" }, DESK_HOST);
  await p2p().host(code);
  await until(() => p2p().status === "connected", "the relay to confirm the second session");
  await box.put("desk-code-again", code);
  await until(() => openPeers().includes(WEB_DAN.id), "Dan's channel to open");
  await box.get("dan-watching");
  sessionStorage.setItem(RELOAD_KEY, JSON.stringify(results));
  await box.put("desk-reloading");
  location.reload();
}

const RELOAD_KEY = "sessions-host-probe";

async function main(): Promise<void> {
  report({ type: "loaded" });
  const before = sessionStorage.getItem(RELOAD_KEY);
  if (before !== null) {
    // The second load, after the reload: hand in what the first one found.
    sessionStorage.removeItem(RELOAD_KEY);
    results.push(...(JSON.parse(before) as Result[]));
    check("the page came back after reloading mid-session", isDesktop());
    // The host stays up until Dan has seen his channel close: quitting would close it too.
    const seen = await box.get("dan-saw-close").then(
      () => true,
      () => false,
    );
    check("Dan saw his channel close while the host was still running", seen);
    report({ type: "done", results });
    return;
  }
  check("runs inside the host", isDesktop());
  try {
    await hostForChromium();
    say("hosting done");
    await joinChromium();
    say("joining done");
    await hostThenReload();
    return;
  } catch (error) {
    check("probe ran to the end", false, error instanceof Error ? error.message : String(error));
    await box.put("probe-failed", error instanceof Error ? error.message : String(error)).catch(() => {});
  }
  report({ type: "done", results });
}

void main();

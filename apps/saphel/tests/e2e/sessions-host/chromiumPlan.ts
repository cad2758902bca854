// The desktop side against Chromium peers that sessions-host.desktop-e2e.ts drives:
// first as host (two players, one leaving and coming back, then the end of
// the session), then as a player of a Chromium host, then hosting again and
// reloading the page mid-session.
import { requestClavisZoraz, validateClavisZoraz } from "../../../src/sessions/relayRequests";
import { useNativeWebRTC } from "../../../src/sessions/webrtcSupport";
import { bigText } from "./bigText";
import { bigPayload, box, check, collect, openPeers, p2p, results, sameText, texts, until } from "./probeKit";
import { BIG_LENGTH, burstLines, DESK_HOST, DESK_PLAYER, LINES, WEB_ANN, WEB_BOB, WEB_DAN, WEB_GM } from "./script";

export const RELOAD_KEY = "sessions-host-probe";

export async function hostForChromium(): Promise<void> {
  p2p().setPeerInfo(DESK_HOST.id, DESK_HOST.name);
  const code = await requestClavisZoraz({ id: "fabula-desk" }, DESK_HOST);
  check("the stand-in registered the hosted session", /^[A-Z]{4}$/.test(code), code);
  await p2p().host(code);
  await until(() => p2p().status === "connected", "the relay to confirm the session");
  // eslint-disable-next-line react-hooks/rules-of-hooks -- the adapter's flag reader, not a hook
  check("sessions use the native bridge", useNativeWebRTC());
  const received = collect();
  await box.put("desk-code", code);

  // Ann and Bob join from Chromium.
  await until(
    () => openPeers().includes(WEB_ANN.id) && openPeers().includes(WEB_BOB.id),
    "Ann's and Bob's channels to open",
  );
  check(
    "both players are listed with their names",
    [WEB_ANN, WEB_BOB].every((w) => p2p().peers.some((p) => p.id === w.id && p.name === w.name)),
    p2p().peers,
  );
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
  sameText(
    "a 300 KiB message from Chromium arrives whole on the native host",
    bigPayload(fromAnn),
    bigText("web", BIG_LENGTH),
  );
  check("it came from Ann", fromAnn?.from === WEB_ANN.id, fromAnn?.from ?? "nothing");
  check(
    "no other message arrived",
    received.length === 1,
    received.map((m) => m.type),
  );
  const own = [LINES.deskHostHello, ...burstLines("desk")];
  const annLines = [LINES.annHello, ...burstLines("ann"), LINES.annGotMap];
  const all = texts();
  check(
    "the host's own lines show at once, in order",
    JSON.stringify(all.slice(0, own.length)) === JSON.stringify(own),
    all.slice(0, own.length),
  );
  check(
    "Ann's lines arrived exactly once each, in order",
    JSON.stringify(all.filter((t) => annLines.includes(t))) === JSON.stringify(annLines),
    all,
  );
  check(
    "Bob's line arrived exactly once, and nothing else",
    all.filter((t) => t === LINES.bobHello).length === 1 && all.length === own.length + annLines.length + 1,
    all.length,
  );

  // Ann leaves; the host sees it.
  await box.put("desk-checked-ann");
  await until(
    () => !p2p().peers.some((p) => p.id === WEB_ANN.id) && !openPeers().includes(WEB_ANN.id),
    "Ann to be gone",
  );
  check(
    "the host sees Ann leave",
    p2p().status === "connected" && JSON.stringify(p2p().peers.map((p) => p.id)) === JSON.stringify([WEB_BOB.id]),
    { peers: p2p().peers, status: p2p().status },
  );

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
  check(
    "stopping hosting leaves the session disconnected",
    p2p().status === "disconnected" && p2p().manager === null,
    p2p().status,
  );
  await box.put("desk-closed");
}

export async function joinChromium(): Promise<void> {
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

  await until(
    () => received.some((m) => m.type === "map:stroke" && (m.payload as { n?: number }).n === 2),
    "the map from the Chromium host",
  );
  check(
    "messages from the Chromium host arrive in order",
    JSON.stringify(received.map((m) => m.type)) === JSON.stringify(["map:stroke", "mundus:map-data", "map:stroke"]),
    received.map((m) => m.type),
  );
  sameText(
    "a 300 KiB message from Chromium arrives whole on the native player",
    bigPayload(received[1]),
    bigText("web", BIG_LENGTH),
  );
  p2p().sendData("mundus:player-placed-fabrica", { big: bigText("desk", BIG_LENGTH) }, WEB_GM.id);
  p2p().sendChat(LINES.deskGotMap);
  await box.get("web-checked-desk");
  check(
    "each chat line arrived exactly once, in order",
    JSON.stringify(texts()) === JSON.stringify([LINES.webHostHello, LINES.deskPlayerHello, LINES.deskGotMap]),
    texts(),
  );

  // Leaving closes the channel on the Chromium host's side.
  p2p().disconnect();
  await box.put("desk-left");

  // Back again, then the Chromium host ends the session.
  await box.get("web-ready-again");
  await p2p().join(code);
  await until(() => openPeers().includes(WEB_GM.id), "the channel to open again");
  await box.put("desk-rejoined");
  await until(() => p2p().status === "disconnected", "the session to end");
  check(
    "the host ending the session disconnects the native player",
    openPeers().length === 0 && p2p().peers.length === 0,
    {
      open: openPeers(),
      peers: p2p().peers,
    },
  );
}

/** Hosts once more and reloads the page mid-session: the host must close what the page can no longer drive. */
export async function hostThenReload(): Promise<void> {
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

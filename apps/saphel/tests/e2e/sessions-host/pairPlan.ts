// Two desktop hosts in one session, both over their native bridges: one
// process runs pairHost, the other pairPlayer; they meet through the relay
// and, for the order of the steps, the test's mailbox.
import { requestClavisZoraz, validateClavisZoraz } from "../../../src/sessions/relayRequests";
import { bigText } from "./bigText";
import { bigPayload, box, check, collect, openPeers, p2p, sameText, texts, until } from "./probeKit";
import { BIG_LENGTH, burstLines, PAIR_HOST, PAIR_LINES, PAIR_PLAYER } from "./script";

const hostLines = [PAIR_LINES.hostHello, ...burstLines("gerda")];
const playerLines = [PAIR_LINES.playerHello, ...burstLines("piet"), PAIR_LINES.playerGotMap];

export async function pairHost(): Promise<void> {
  p2p().setPeerInfo(PAIR_HOST.id, PAIR_HOST.name);
  const code = await requestClavisZoraz({ id: "fabula-pair" }, PAIR_HOST);
  await p2p().host(code);
  await until(() => p2p().status === "connected", "the relay to confirm the session");
  const received = collect();
  await box.put("pair-code", code);

  await until(() => openPeers().includes(PAIR_PLAYER.id), "the desktop player's channel to open", 30_000);
  check(
    "the desktop player is listed with his name",
    p2p().peers.some((p) => p.id === PAIR_PLAYER.id && p.name === PAIR_PLAYER.name),
    p2p().peers,
  );
  await box.get("pair-player-ready");
  for (const line of hostLines) p2p().sendChat(line);
  p2p().sendData("mundus:map-data", { big: bigText("gerda", BIG_LENGTH) }, PAIR_PLAYER.id);

  await until(() => texts().includes(PAIR_LINES.playerGotMap), "the player's lines");
  const fromPlayer = received.find((m) => m.type === "mundus:player-placed-fabrica");
  sameText(
    "a 300 KiB message from one desktop host reaches the other whole (player to host)",
    bigPayload(fromPlayer),
    bigText("piet", BIG_LENGTH),
  );
  check(
    "host: every line once, in order",
    JSON.stringify(texts()) === JSON.stringify([...hostLines, ...playerLines]),
    texts(),
  );
  await box.put("pair-host-checked");

  await until(() => p2p().peers.length === 0 && openPeers().length === 0, "the player to leave");
  check("the desktop host sees the desktop player leave", p2p().status === "connected", p2p().status);
  p2p().disconnect();
}

export async function pairPlayer(): Promise<void> {
  const code = await box.get("pair-code");
  p2p().setPeerInfo(PAIR_PLAYER.id, PAIR_PLAYER.name);
  const answer = await validateClavisZoraz(code);
  check("the desktop host's code is valid", answer.kind === "valid", answer);
  await p2p().join(code);
  await until(() => openPeers().includes(PAIR_HOST.id), "the channel to the desktop host to open", 30_000);
  const received = collect();
  await box.put("pair-player-ready");

  await until(() => received.length > 0, "the map from the desktop host");
  sameText(
    "a 300 KiB message from one desktop host reaches the other whole (host to player)",
    bigPayload(received[0]),
    bigText("gerda", BIG_LENGTH),
  );
  check(
    "player: the host's lines arrived once each, in order, before the map",
    JSON.stringify(texts()) === JSON.stringify(hostLines),
    texts(),
  );
  p2p().sendChat(PAIR_LINES.playerHello);
  for (const line of burstLines("piet")) p2p().sendChat(line);
  p2p().sendData("mundus:player-placed-fabrica", { big: bigText("piet", BIG_LENGTH) }, PAIR_HOST.id);
  p2p().sendChat(PAIR_LINES.playerGotMap);
  await box.get("pair-host-checked");
  check(
    "player: nothing arrived twice",
    JSON.stringify(texts()) === JSON.stringify([...hostLines, ...playerLines]) && received.length === 1,
    {
      texts: texts().length,
      received: received.length,
    },
  );
  p2p().disconnect();
  check("the desktop player left", p2p().status === "disconnected", p2p().status);
}

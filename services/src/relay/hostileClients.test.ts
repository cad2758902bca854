// Hostile clients against the stand-in as users start it: its own process,
// default limits. After each attack the process must still run, answer its
// health check and relay a new session for a client that did nothing wrong.
import assert from "node:assert/strict";
import { after, before, beforeEach, test } from "node:test";
import { call, openSession, post, postFrom, RelayClient } from "../testing/service.ts";
import { startServiceProcess, type ServiceProcess } from "../testing/serviceProcess.ts";
import { codeAt } from "./codes.ts";
import { DEFAULT_RELAY_LIMITS } from "./limits.ts";
import { MAX_PAYLOAD_DEPTH } from "./messages.ts";
import { TOO_MANY_ATTEMPTS } from "./relay.ts";

let service: ServiceProcess;
before(async () => {
  service = await startServiceProcess(["--test-controls"]);
});
after(async () => {
  assert.equal(await service.stop(), 0);
});
beforeEach(() => post(`${service.controlUrl}/reset`, {}));

const api = (path: string): string => `${service.baseUrl}${path}`;

/** The service still runs and serves a client that did nothing wrong. */
async function assertStillServing(): Promise<void> {
  assert.equal(service.child.exitCode, null, `the service stopped:\n${service.output()}`);
  assert.equal((await call(api("/health"))).status, 200);
  const { host, players } = await openSession(service.baseUrl, "OKAY", ["p-ok"], "127.0.0.99");
  players[0]!.send({ type: "answer", to: "host-1", payload: { type: "answer", sdp: "fine" } });
  assert.deepEqual(await host.next(), {
    type: "forwarded-answer",
    from: "p-ok",
    payload: { type: "answer", sdp: "fine" },
  });
  await Promise.all([host.close(), players[0]!.close()]);
}

function nested(depth: number): unknown {
  let value: unknown = { sdp: "v=0" };
  for (let level = 1; level < depth; level += 1) value = { inner: value };
  return value;
}

async function reservations(): Promise<number> {
  const state = (await call(`${service.controlUrl}/state`)).json as { relay: { reservations: number } };
  return state.relay.reservations;
}

test("two anonymous sockets and a payload nested 10,000 levels deep: refused, and the same socket then relays", async () => {
  const { host, players } = await openSession(service.baseUrl, "DEEP", ["p-deep"]);
  const player = players[0]!;
  const depth = 10_000;
  player.send(`{"type":"answer","to":"host-1","payload":${'{"a":'.repeat(depth)}1${"}".repeat(depth)}}`);
  const refused = await player.next();
  assert.equal(refused.type, "error");
  assert.equal(refused.fatal, false);
  assert.match(String(refused.message), /nested/);

  // The deepest payload allowed arrives unchanged, and is the first thing the host gets.
  const deepest = nested(MAX_PAYLOAD_DEPTH);
  player.send({ type: "answer", to: "host-1", payload: deepest });
  assert.deepEqual(await host.next(), { type: "forwarded-answer", from: "p-deep", payload: deepest });
  await Promise.all([host.close(), player.close()]);
  await assertStillServing();
});

test("a flood of code requests holds no more than one client's share, and a hosted code frees its slot", async () => {
  const limit = DEFAULT_RELAY_LIMITS.reservationsPerClient;
  const issued: string[] = [];
  const refusals: number[] = [];
  for (let i = 0; i < limit + 25; i += 1) {
    const reply = await post(api("/relay/host"), { fabula_id: `flood:${i}`, host_name: "Flood" });
    if (reply.status === 200) issued.push((reply.json as { clavis_zoraz: string }).clavis_zoraz);
    else {
      refusals.push(reply.status);
      assert.match((reply.json as { message: string }).message, /Too many session codes/);
    }
  }
  assert.equal(issued.length, limit);
  assert.deepEqual(new Set(refusals), new Set([429]));
  assert.equal(refusals.length, 25);
  assert.equal(await reservations(), limit);

  // Another client is not held back by the flood.
  assert.equal((await postFrom("127.0.0.2", api("/relay/host"), { fabula_id: "calm", host_name: "GM" })).status, 200);

  // Hosting one of the issued codes turns its reservation into a session: the client may ask again.
  const host = await RelayClient.connect(service.baseUrl);
  host.send({ type: "host-session", clavisZoraz: issued[0], peerId: "h", peerName: "GM" });
  assert.equal((await host.next()).type, "session-ready");
  assert.equal((await post(api("/relay/host"), { fabula_id: "again", host_name: "GM" })).status, 200);
  await host.close();
  await assertStillServing();
});

test("join attempts that miss are limited per client on HTTP and the socket alike; then even a live code is refused", async () => {
  // A signed-in host on its own address holds a code.
  const issued = await postFrom("127.0.0.3", api("/relay/host"), {
    fabula_id: "acct-secret:tale",
    host_id: "acct-secret",
    host_name: "GM",
  });
  const code = (issued.json as { clavis_zoraz: string }).clavis_zoraz;
  const host = await RelayClient.connect(service.baseUrl, {}, "127.0.0.3");
  host.send({ type: "host-session", clavisZoraz: code, peerId: "acct-secret", peerName: "GM" });
  assert.equal((await host.next()).type, "session-ready");

  // The guesser misses, half the time through the HTTP check and half on sockets.
  const guesser = await RelayClient.connect(service.baseUrl);
  const guesses: string[] = [];
  for (let i = 0; guesses.length < DEFAULT_RELAY_LIMITS.missesPerWindow; i += 1) {
    if (codeAt(i) !== code) guesses.push(codeAt(i));
  }
  for (const [i, guess] of guesses.entries()) {
    if (i % 2 === 0) {
      assert.deepEqual((await post(api("/relay/join"), { clavis_zoraz: guess })).json, { valid: false });
    } else {
      guesser.send({ type: "join-session", clavisZoraz: guess, peerId: `g-${i}`, peerName: "G" });
      assert.match(String((await guesser.next()).message), /No session/);
    }
  }

  const refused = await post(api("/relay/join"), { clavis_zoraz: code });
  assert.equal(refused.status, 429);
  assert.match((refused.json as { message: string }).message, /Too many attempts/);
  guesser.send({ type: "join-session", clavisZoraz: code, peerId: "g-hit", peerName: "G" });
  assert.deepEqual(await guesser.next(), { type: "error", message: TOO_MANY_ATTEMPTS, fatal: true });
  // Hosting is no way round it: a code somebody holds tells the same as a join.
  guesser.send({ type: "host-session", clavisZoraz: code, peerId: "g-probe", peerName: "G" });
  assert.match(String((await guesser.next()).message), /Too many attempts/);
  assert.equal(host.pending, 0, "the host heard of none of it");

  // Another client finds the session; the answer does not name the host's account.
  const fair = await postFrom("127.0.0.4", api("/relay/join"), { clavis_zoraz: code });
  assert.deepEqual(fair.json, { valid: true });
  assert.doesNotMatch(fair.text, /acct-secret/);
  await Promise.all([host.close(), guesser.close()]);
  await assertStillServing();
});

test("a peer that stops reading is dropped once its send buffer is full, and its host is told", async () => {
  const { host, players } = await openSession(service.baseUrl, "SLOW", ["p-slow"]);
  players[0]!.socket.pause(); // reads nothing more from here on
  const frame = JSON.stringify({ type: "offer", to: "p-slow", payload: { type: "offer", sdp: "x".repeat(200_000) } });
  let dropped = false;
  const first = host.next(120_000).then((message) => {
    dropped = true;
    return message;
  });
  // Far more than every buffer on the way (kernel and service) holds before the drop.
  const bound = 96 * 1024 * 1024;
  let sent = 0;
  while (!dropped && sent < bound) {
    await new Promise<void>((resolve, reject) =>
      host.socket.send(frame, (error) => (error ? reject(error) : resolve())),
    );
    sent += frame.length;
  }
  // The notice may come after the last send (the host's wait for it gives up after two minutes).
  const notice = await first.catch((error: unknown) => {
    throw new Error(`the silent peer was still held after ${sent} bytes: ${String(error)}`);
  });
  assert.deepEqual(notice, { type: "peer-left", peerId: "p-slow" });
  players[0]!.socket.terminate();
  await host.close();
  await assertStillServing();
});

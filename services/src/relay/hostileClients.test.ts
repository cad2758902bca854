// Hostile clients against the stand-in as users start it: its own process,
// default limits. After each attack the process must still run, answer its
// health check and relay a new session for a client that did nothing wrong.
import assert from "node:assert/strict";
import { request } from "node:http";
import { after, before, beforeEach, test, type TestContext } from "node:test";
import WebSocket from "ws";
import { call, openSession, post, postFrom, RelayClient } from "../testing/service.ts";
import { startServiceProcess, type ServiceProcess } from "../testing/serviceProcess.ts";
import { codeAt } from "./codes.ts";
import { DEFAULT_RELAY_LIMITS } from "./limits.ts";
import { MAX_PAYLOAD_DEPTH } from "./messages.ts";
import { sessionFullText, TOO_MANY_ATTEMPTS } from "./relay.ts";
import { announceTimeoutText, TOO_MANY_SOCKETS } from "./socketServer.ts";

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

/** How long /health takes to answer one request from an address of its own, in milliseconds. */
function healthTime(): Promise<number> {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const req = request(api("/health"), { localAddress: "127.0.0.98", agent: false }, (res) => {
      res.resume();
      res.on("end", () =>
        res.statusCode === 200 ? resolve(performance.now() - started) : reject(new Error(`status ${res.statusCode}`)),
      );
    });
    req.on("error", reject);
    req.end();
  });
}

/**
 * While an attack holds: the health check answers within 100 ms. Ten requests
 * one after another; the ninth fastest must be within the goal, so one stall
 * of a busy test machine does not decide, but a service that is slow for
 * everyone does.
 */
async function assertHealthAnswersQuickly(t: TestContext, during: string): Promise<void> {
  const times: number[] = [];
  for (let i = 0; i < 10; i += 1) times.push(await healthTime());
  times.sort((a, b) => a - b);
  const report = `/health during ${during}: ${times.map((ms) => ms.toFixed(1)).join(", ")} ms (goal: 9 of 10 within 100 ms)`;
  t.diagnostic(report);
  assert.ok(times[8]! < 100, report);
}

/** A socket from `localAddress`: open, or refused at the handshake with its status and body. */
function tryConnect(localAddress: string): Promise<{ client: RelayClient } | { status: number; body: string }> {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(`${service.baseUrl.replace(/^http/, "ws")}/relay/ws`, { localAddress });
    socket.once("unexpected-response", (_req, res) => {
      let body = "";
      res.on("data", (chunk: Buffer) => (body += chunk.toString()));
      res.on("end", () => resolve({ status: res.statusCode ?? 0, body }));
    });
    socket.once("open", () => resolve({ client: RelayClient.wrap(socket) }));
    socket.once("error", reject);
  });
}

test("one address holds no more relay sockets than its share; the rest are refused at the handshake and others are not held back", async (t) => {
  const limit = DEFAULT_RELAY_LIMITS.socketsPerClient;
  const held: RelayClient[] = [];
  // Each held socket hosts a session of its own, so none is closed for idling.
  for (let i = 0; i < limit; i += 1) {
    const opened = await tryConnect("127.0.0.5");
    assert.ok("client" in opened, `socket ${i + 1} of ${limit} was refused`);
    opened.client.send({ type: "host-session", clavisZoraz: codeAt(5000 + i), peerId: `hoarder-${i}`, peerName: "H" });
    assert.equal((await opened.client.next()).type, "session-ready");
    held.push(opened.client);
  }
  const more = await Promise.all(Array.from({ length: 40 }, () => tryConnect("127.0.0.5")));
  for (const attempt of more) {
    assert.ok("status" in attempt, "a socket beyond the share was opened");
    assert.equal(attempt.status, 429);
    assert.deepEqual(JSON.parse(attempt.body), { message: TOO_MANY_SOCKETS });
  }
  await assertHealthAnswersQuickly(t, `${limit} held sockets and 40 refused ones from one address`);
  await assertStillServing();

  // A socket given back makes room for one more, and only one.
  await held.pop()!.close();
  const deadline = Date.now() + 10_000;
  let again: Awaited<ReturnType<typeof tryConnect>>;
  do again = await tryConnect("127.0.0.5");
  while ("status" in again && Date.now() < deadline);
  assert.ok("client" in again, "the freed place was not given again");
  held.push(again.client);
  const beyond = await tryConnect("127.0.0.5");
  assert.ok("status" in beyond && beyond.status === 429);
  await Promise.all(held.map((client) => client.close()));
});

test("a socket that neither hosts nor joins in time is closed with the reason; announced ones stay", async (t) => {
  const idle = await Promise.all(
    Array.from({ length: 40 }, () => RelayClient.connect(service.baseUrl, {}, "127.0.0.6")),
  );
  // One that tried to join a code nobody holds, and then idles.
  const missed = await RelayClient.connect(service.baseUrl, {}, "127.0.0.6");
  missed.send({ type: "join-session", clavisZoraz: "NONE", peerId: "m", peerName: "M" });
  assert.match(String((await missed.next()).message), /No session/);
  const { host, players } = await openSession(service.baseUrl, "STAY", ["p-stay"], "127.0.0.6");
  await assertHealthAnswersQuickly(t, "40 idle sockets");

  const guard = DEFAULT_RELAY_LIMITS.announceTimeoutMs + 30_000;
  for (const client of [...idle, missed]) {
    assert.deepEqual(await client.next(guard), {
      type: "error",
      message: announceTimeoutText(DEFAULT_RELAY_LIMITS.announceTimeoutMs),
      fatal: true,
    });
    await client.closed;
  }
  // The session's sockets were not touched: they still relay.
  players[0]!.send({ type: "answer", to: "host-1", payload: { type: "answer", sdp: "still here" } });
  assert.deepEqual(await host.next(), {
    type: "forwarded-answer",
    from: "p-stay",
    payload: { type: "answer", sdp: "still here" },
  });
  await Promise.all([host.close(), players[0]!.close()]);
  await assertStillServing();
});

test("a session takes no more than its players; further joins are refused as full", async (t) => {
  const limit = DEFAULT_RELAY_LIMITS.playersPerSession;
  const ids = Array.from({ length: limit }, (_, i) => `p-${i}`);
  const { host, players } = await openSession(service.baseUrl, "FULL", ids, "127.0.0.7");
  const refused: RelayClient[] = [];
  for (let i = 0; i < 20; i += 1) {
    const extra = await RelayClient.connect(service.baseUrl, {}, "127.0.0.8");
    extra.send({ type: "join-session", clavisZoraz: "FULL", peerId: `extra-${i}`, peerName: "X" });
    assert.deepEqual(await extra.next(), { type: "error", message: sessionFullText(limit), fatal: true });
    refused.push(extra);
  }
  await assertHealthAnswersQuickly(t, `a full session of ${limit} players and 20 refused joins`);
  assert.equal(host.pending, 0, "the host heard of none of the refused joins");

  // A player who leaves frees a place.
  await players.pop()!.close();
  assert.deepEqual(await host.next(), { type: "peer-left", peerId: `p-${limit - 1}` });
  const late = await RelayClient.connect(service.baseUrl, {}, "127.0.0.8");
  late.send({ type: "join-session", clavisZoraz: "FULL", peerId: "late", peerName: "Late" });
  assert.equal((await late.next()).type, "host-info");
  await Promise.all([host, late, ...players, ...refused].map((client) => client.close()));
  await assertStillServing();
});

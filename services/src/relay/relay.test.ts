import assert from "node:assert/strict";
import { test } from "node:test";
import { CODE_SPACE } from "./codes.ts";
import { DEFAULT_RELAY_LIMITS, type RelayLimits } from "./limits.ts";
import type { OutgoingMessage } from "./messages.ts";
import { Relay, sessionFullText, TOO_MANY_ATTEMPTS, type RelayConnection } from "./relay.ts";

class FakeConnection implements RelayConnection {
  readonly received: OutgoingMessage[] = [];
  terminated = false;
  send(message: OutgoingMessage): void {
    this.received.push(message);
  }
  terminate(): void {
    this.terminated = true;
  }
}

function relayWith(limits: Partial<RelayLimits>, clock = { now: 0 }): Relay {
  return new Relay({ limits: { ...DEFAULT_RELAY_LIMITS, ...limits }, now: () => clock.now });
}

function issue(relay: Relay, client = "c", hostId?: string): string {
  const reserved = relay.reserve({ fabulaId: "f", hostId, hostName: "GM" }, client);
  if (!reserved.ok) throw new Error(`no code: ${reserved.reason}`);
  return reserved.code;
}

function announce(relay: Relay, type: "host-session" | "join-session", code: string, peerId: string): FakeConnection {
  const connection = new FakeConnection();
  relay.open(connection, "c");
  relay.receive(connection, JSON.stringify({ type, clavisZoraz: code, peerId, peerName: peerId }));
  return connection;
}

function errorOf(connection: FakeConnection): string {
  const first = connection.received[0];
  return first?.type === "error" ? first.message : `not an error: ${JSON.stringify(first)}`;
}

test("no code is issued while reserved or hosted: with all others issued none is left, until the host leaves", () => {
  const clock = { now: 0 };
  const relay = relayWith({ reservationsPerClient: CODE_SPACE, reservationTtlMs: 1000 }, clock);
  const hosted = issue(relay);
  const host = announce(relay, "host-session", hosted, "h");
  assert.deepEqual(host.received, [{ type: "session-ready", clavisZoraz: hosted }]);
  clock.now = 5000; // had the hosted code stayed a reservation, it would lapse now

  const issued = new Set<string>();
  for (let i = 0; i < CODE_SPACE - 1; i += 1) issued.add(issue(relay));
  assert.equal(issued.size, CODE_SPACE - 1);
  assert.equal(issued.has(hosted), false);
  assert.deepEqual(relay.reserve({ fabulaId: "f", hostName: "GM" }, "c"), { ok: false, reason: "exhausted" });

  relay.close(host);
  assert.deepEqual(relay.reserve({ fabulaId: "f", hostName: "GM" }, "c"), { ok: true, code: hosted });
});

test("an unclaimed reservation lapses after its lifetime, freeing its code and the client's share", () => {
  const clock = { now: 0 };
  const relay = relayWith({ reservationsPerClient: 2, reservationTtlMs: 1000 }, clock);
  issue(relay);
  clock.now = 400;
  issue(relay);
  assert.deepEqual(relay.reserve({ fabulaId: "f", hostName: "GM" }, "c"), { ok: false, reason: "client-limit" });
  assert.equal(relay.stats.reservations, 2);
  clock.now = 999;
  assert.equal(relay.stats.reservations, 2);
  clock.now = 1000;
  assert.equal(relay.stats.reservations, 1);
  issue(relay);
  clock.now = 1400;
  assert.equal(relay.stats.reservations, 1);
});

test("each client holds its own share of unhosted codes; hosting one gives its place back", () => {
  const relay = relayWith({ reservationsPerClient: 3 });
  const codes = [issue(relay, "a"), issue(relay, "a"), issue(relay, "a")];
  assert.deepEqual(relay.reserve({ fabulaId: "f", hostName: "GM" }, "a"), { ok: false, reason: "client-limit" });
  issue(relay, "b");

  announce(relay, "host-session", codes[1]!, "h");
  issue(relay, "a");
  assert.deepEqual(relay.reserve({ fabulaId: "f", hostName: "GM" }, "a"), { ok: false, reason: "client-limit" });
  assert.equal(relay.stats.reservations, 4);
});

test("misses are counted per client in windows: join checks, joins and hosting a held code alike", () => {
  const clock = { now: 0 };
  const relay = relayWith({ missesPerWindow: 3, missWindowMs: 60_000 }, clock);
  const live = announce(relay, "host-session", "LIVE", "h");
  assert.equal(live.received[0]?.type, "session-ready");

  assert.deepEqual(relay.checkJoin("LIVE", "c"), { kind: "live" }, "a hit is no miss");
  assert.deepEqual(relay.checkJoin("MISS", "c"), { kind: "absent" });
  assert.match(errorOf(announce(relay, "join-session", "GONE", "p")), /No session/);
  assert.match(errorOf(announce(relay, "host-session", "LIVE", "u")), /already hosted/);

  // The fourth attempt is refused, even for the live code, and on a socket too.
  assert.deepEqual(relay.checkJoin("LIVE", "c"), { kind: "refused" });
  assert.deepEqual(announce(relay, "join-session", "LIVE", "p").received, [
    { type: "error", message: TOO_MANY_ATTEMPTS, fatal: true },
  ]);
  assert.deepEqual(relay.checkJoin("LIVE", "other"), { kind: "live" });
  assert.equal(live.received.length, 1, "the host heard nothing of it");

  clock.now = 60_000;
  assert.deepEqual(relay.checkJoin("LIVE", "c"), { kind: "live" });
});

test("reset closes every socket and forgets every session, reservation and miss", () => {
  const relay = relayWith({ missesPerWindow: 1 });
  const host = announce(relay, "host-session", "ABCD", "h");
  const stranger = new FakeConnection();
  relay.open(stranger, "c");
  issue(relay);
  relay.checkJoin("NONE", "c");
  relay.reset();
  assert.equal(host.terminated && stranger.terminated, true);
  assert.deepEqual(relay.stats, { sessions: 0, peers: 0, reservations: 0, connections: 0 });
  assert.deepEqual(relay.checkJoin("NONE", "c"), { kind: "absent" });
});

test("a code issued for a signed-in host is claimed only by that host's peer id; one issued without a host by anyone", () => {
  const relay = relayWith({});
  const bound = issue(relay, "c", "user-7");
  const open = relay.reserve({ fabulaId: "g", hostName: "Host" }, "c");
  assert.ok(open.ok);

  const intruder = announce(relay, "host-session", bound, "someone-else");
  assert.deepEqual(intruder.received, [
    { type: "error", message: `Session code ${bound} was issued to another host`, fatal: true },
  ]);
  const owner = announce(relay, "host-session", bound, "user-7");
  assert.equal(owner.received[0]?.type, "session-ready");
  assert.deepEqual(relay.checkJoin(bound, "p"), { kind: "live", fabulaId: "f", hostUserId: "user-7" });

  const anyone = announce(relay, "host-session", open.code, "a-random-uuid");
  assert.equal(anyone.received[0]?.type, "session-ready");
  assert.deepEqual(relay.checkJoin(open.code, "p"), { kind: "live", fabulaId: "g" });
});

test("a session takes its number of players; the next join is refused as full, and a place that frees up is taken again", () => {
  const relay = relayWith({ playersPerSession: 2 });
  const host = announce(relay, "host-session", "CAPS", "h");
  assert.equal(host.received[0]?.type, "session-ready");
  const first = announce(relay, "join-session", "CAPS", "p1");
  announce(relay, "join-session", "CAPS", "p2");
  assert.equal(first.received[0]?.type, "host-info");
  const third = announce(relay, "join-session", "CAPS", "p3");
  assert.deepEqual(third.received, [{ type: "error", message: sessionFullText(2), fatal: true }]);
  assert.equal(relay.isAnnounced(third), false);
  assert.deepEqual(
    host.received.filter((m) => m.type === "peer-joined").map((m) => (m as { peerId: string }).peerId),
    ["p1", "p2"],
    "the host heard only of the players it took",
  );
  relay.close(first);
  const again = announce(relay, "join-session", "CAPS", "p3");
  assert.equal(again.received[0]?.type, "host-info");
});

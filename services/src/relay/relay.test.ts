import assert from "node:assert/strict";
import { test } from "node:test";
import { codeAt } from "./codes.ts";
import type { OutgoingMessage } from "./messages.ts";
import { Relay, type RelayConnection } from "./relay.ts";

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

test("a code is not issued twice while reserved or hosted, and is free again after its host leaves", () => {
  const clock = { now: 0 };
  // Every random draw lands on index 0, so a repeat would show at once.
  const relay = new Relay({ reservationTtlMs: 1000, now: () => clock.now, random: () => 0 });
  const first = relay.reserve("f1", "u1", "GM");
  const second = relay.reserve("f2", undefined, "GM");
  assert.equal(first, codeAt(0));
  assert.equal(second, codeAt(1));

  const host = new FakeConnection();
  relay.open(host);
  relay.receive(host, JSON.stringify({ type: "host-session", clavisZoraz: first, peerId: "u1", peerName: "GM" }));
  assert.deepEqual(host.received, [{ type: "session-ready", clavisZoraz: first }]);
  clock.now = 5000; // reservations lapse; the hosted code stays taken
  assert.equal(relay.reserve("f3", undefined, "GM"), codeAt(1));
  assert.equal(relay.reserve("f4", undefined, "GM"), codeAt(2));

  relay.close(host);
  assert.equal(relay.validate(first!).valid, false);
  assert.equal(relay.reserve("f5", undefined, "GM"), codeAt(0));
});

test("an unclaimed reservation lapses after its lifetime", () => {
  const clock = { now: 0 };
  const relay = new Relay({ reservationTtlMs: 1000, now: () => clock.now, random: () => 0 });
  relay.reserve("f", undefined, "GM");
  assert.equal(relay.stats.reservations, 1);
  clock.now = 999;
  assert.equal(relay.stats.reservations, 1);
  clock.now = 1000;
  assert.equal(relay.stats.reservations, 0);
});

test("reset closes every socket and forgets every session", () => {
  const relay = new Relay({ reservationTtlMs: 1000 });
  const host = new FakeConnection();
  const stranger = new FakeConnection();
  relay.open(host);
  relay.open(stranger);
  relay.receive(host, JSON.stringify({ type: "host-session", clavisZoraz: "ABCD", peerId: "h", peerName: "GM" }));
  relay.reset();
  assert.equal(host.terminated && stranger.terminated, true);
  assert.deepEqual(relay.stats, { sessions: 0, peers: 0, reservations: 0, connections: 0 });
});

test("a code issued for a signed-in host is claimed only by that host's peer id; one issued without a host by anyone", () => {
  const relay = new Relay({ reservationTtlMs: 60_000, random: () => 0 });
  const bound = relay.reserve("f", "user-7", "GM")!;
  const open = relay.reserve("g", undefined, "Host")!;
  const intruder = new FakeConnection();
  const owner = new FakeConnection();
  const anyone = new FakeConnection();
  for (const c of [intruder, owner, anyone]) relay.open(c);

  relay.receive(
    intruder,
    JSON.stringify({ type: "host-session", clavisZoraz: bound, peerId: "someone-else", peerName: "X" }),
  );
  assert.deepEqual(intruder.received, [
    { type: "error", message: `Session code ${bound} was issued to another host`, fatal: true },
  ]);
  relay.receive(owner, JSON.stringify({ type: "host-session", clavisZoraz: bound, peerId: "user-7", peerName: "GM" }));
  assert.equal(owner.received[0]?.type, "session-ready");
  assert.deepEqual(relay.validate(bound), { valid: true, fabulaId: "f", hostId: "user-7" });

  relay.receive(
    anyone,
    JSON.stringify({ type: "host-session", clavisZoraz: open, peerId: "a-random-uuid", peerName: "Host" }),
  );
  assert.equal(anyone.received[0]?.type, "session-ready");
  assert.deepEqual(relay.validate(open), { valid: true, fabulaId: "g" });
});

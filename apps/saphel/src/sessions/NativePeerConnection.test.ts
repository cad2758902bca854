import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installHost } from "../host/testing/fakeHost";
import { nativeConnections } from "./nativeConnections";
import { NativePeerConnection } from "./NativePeerConnection";
import type { SessionDataChannel } from "./rtcSurface";
import { createFakeBridge, type FakeBridge } from "./testing/fakeBridge";
import { FakeRelay } from "./testing/fakeRelay";
import { makeSession, type TestSession } from "./testing/sessionHarness";

let bridge: FakeBridge;
let uninstall: () => void;
const tick = (ms = 0) => new Promise((resolve) => setTimeout(resolve, ms));

beforeEach(() => {
  for (const level of ["log", "warn", "error"] as const) vi.spyOn(console, level).mockImplementation(() => {});
  bridge = createFakeBridge();
  uninstall = installHost(bridge.host);
});

afterEach(() => {
  uninstall();
  vi.restoreAllMocks();
});

/** Two connections of the page, negotiated through the bridge, with the offerer's "data" channel. */
async function connectedPair() {
  const offerer = new NativePeerConnection();
  const answerer = new NativePeerConnection();
  await offerer.init();
  await answerer.init();
  const channel = await offerer.createDataChannel("data");
  const offer = await offerer.createOffer();
  await answerer.setRemoteDescription(offer);
  return {
    offerer,
    answerer,
    channel,
    finish: async () => offerer.setRemoteDescription(await answerer.createAnswer()),
  };
}

function nativeSession(relay: FakeRelay, role: "host" | "client", id: string): TestSession {
  const session = makeSession(relay, role, id);
  (session.manager as unknown as { environment: { connections: () => unknown } }).environment.connections = () =>
    nativeConnections;
  return session;
}

describe("sessions over the native bridge", () => {
  it("host and players chat and carry a large message over the page's one subscription; closing leaves no route", async () => {
    const relay = new FakeRelay();
    const host = nativeSession(relay, "host", "gm");
    await host.manager.connect();
    const players = [nativeSession(relay, "client", "ann"), nativeSession(relay, "client", "bob")];
    for (const player of players) await player.manager.connect();
    await vi.waitFor(() => expect(host.manager.getConnectedPeers().length).toBe(2));
    await vi.waitFor(() => expect(players.every((p) => p.manager.getConnectedPeers().length === 1)).toBe(true));
    // Four connections, one subscription: each event reaches the page once.
    expect(bridge.listenerCount()).toBe(1);
    expect(bridge.host.calls.filter((c) => c.command === "plugin:event|listen")).toHaveLength(1);

    const big = "ż".repeat(200 * 1024);
    host.manager.sendChat("welcome");
    host.manager.sendData("mundus:map-data", { big }, "ann");
    players[0].manager.sendChat("hello");
    await vi.waitFor(() => expect(host.seen.chats.map((m) => m.text)).toEqual(["welcome", "hello"]));
    await vi.waitFor(() => expect(players[0].seen.messages.length).toBe(1));
    expect((players[0].seen.messages[0].payload as { big: string }).big).toBe(big);
    await vi.waitFor(() => expect(players[1].seen.chats.map((m) => m.text)).toEqual(["welcome"]));

    for (const session of [host, ...players]) session.manager.disconnect();
    await vi.waitFor(() => expect([...bridge.connections.values()].every((c) => c.closed)).toBe(true));
    // A late event of a closed connection reaches nobody.
    const chats = host.seen.chats.length;
    for (const id of bridge.connections.keys())
      bridge.emit(id, "data-channel-message", {
        channel: "data",
        data: JSON.stringify({
          type: "chat",
          from: "x",
          payload: { id: "1", from: "x", fromName: "X", text: "late", timestamp: 1 },
        }),
      });
    expect(host.seen.chats.length).toBe(chats);
    expect(bridge.listenerCount()).toBe(1);
    expect(bridge.host.callbackCount()).toBe(1);
  });

  it("a host whose offer the bridge refuses closes that connection in the host and lists the player as failed", async () => {
    const makeOffer = bridge.host.handlers.get("webrtc_create_offer")!;
    bridge.host.handlers.set("webrtc_create_offer", () => {
      bridge.host.handlers.set("webrtc_create_offer", makeOffer);
      throw new Error("Failed to create offer: pipeline refused");
    });
    const relay = new FakeRelay();
    const host = nativeSession(relay, "host", "gm");
    await host.manager.connect();
    const ann = nativeSession(relay, "client", "ann");
    await ann.manager.connect();

    await vi.waitFor(() => expect(host.seen.failed.map((f) => f.id)).toEqual(["ann"]));
    expect(host.seen.failed[0].reason).toContain("pipeline refused");
    const [refused] = [...bridge.connections.values()];
    expect(refused.closed).toBe(true);
    expect(host.manager.peers.size).toBe(0);
    // Only the page's one subscription stays (the player never got an offer).
    expect(bridge.listenerCount()).toBe(1);
    for (const session of [host, ann]) session.manager.disconnect();
  });
});

describe("NativePeerConnection", () => {
  it("subscribes once before creating the first connection; later ones open without that round trip", async () => {
    const first = new NativePeerConnection("same-id");
    await first.init();
    expect(bridge.host.calls.map((c) => c.command)).toEqual(["plugin:event|listen", "webrtc_create_connection"]);
    const second = new NativePeerConnection("same-id");
    await expect(second.init()).rejects.toBe("Failed to create peer connection: id in use");
    expect(second.unlisten).toBeNull();
    const third = new NativePeerConnection();
    await third.init();
    expect(bridge.host.calls.map((c) => c.command).slice(2)).toEqual([
      "webrtc_create_connection",
      "webrtc_create_connection",
    ]);
    expect(bridge.listenerCount()).toBe(1);
    // Events still reach the first connection, whose id the refused one shared.
    bridge.emit("same-id", "connection-state", { state: "connecting" });
    expect(first.connectionState).toBe("connecting");
  });

  it("fails to open and subscribes again next time when the host refuses the subscription", async () => {
    const listen = bridge.host.handlers.get("plugin:event|listen")!;
    bridge.host.handlers.set("plugin:event|listen", () => {
      throw new Error("listen refused");
    });
    await expect(new NativePeerConnection().init()).rejects.toBe("listen refused");
    expect(bridge.host.calls.some((c) => c.command === "webrtc_create_connection")).toBe(false);
    bridge.host.handlers.set("plugin:event|listen", listen);
    const connection = new NativePeerConnection();
    await connection.init();
    bridge.emit(connection.connectionId, "connection-state", { state: "connected" });
    expect(connection.connectionState).toBe("connected");
  });

  it("hands the announced channel over open, once per label, with no message lost before its listener", async () => {
    const { answerer, channel, finish } = await connectedPair();
    const announced: SessionDataChannel[] = [];
    const received: unknown[] = [];
    answerer.ondatachannel = ({ channel: incoming }) => {
      announced.push(incoming);
      // The listener comes late, after messages already arrived.
      void tick(5).then(() => {
        incoming.onmessage = (event) => received.push(event.data);
      });
    };
    const opened = vi.fn();
    channel.onopen = opened;
    await finish();
    await vi.waitFor(() => expect(channel.readyState).toBe("open"));
    expect(opened).toHaveBeenCalledTimes(1);
    channel.send("one");
    channel.send("two");
    bridge.emit(answerer.connectionId, "data-channel-open", { channel: "data" });
    await vi.waitFor(() => expect(received).toEqual(["one", "two"]));
    expect(announced.length).toBe(1);
    expect(announced[0].readyState).toBe("open");
    expect(answerer.incomingChannels.size).toBe(1);
  });

  it("keeps a message that overtakes its channel's announcement", async () => {
    const connection = new NativePeerConnection();
    await connection.init();
    const received: unknown[] = [];
    connection.ondatachannel = ({ channel }) => {
      channel.onmessage = (event) => received.push(event.data);
    };
    bridge.emit(connection.connectionId, "data-channel-message", { channel: "late", data: "early bird" });
    bridge.emit(connection.connectionId, "data-channel-open", { channel: "late" });
    bridge.emit(connection.connectionId, "data-channel-message", { channel: "late", data: "second" });
    expect(received).toEqual(["early bird", "second"]);
  });

  it("hands the sends of one turn to the host in one call, a lone send as the plain call, all arriving in order", async () => {
    const { answerer, channel, finish } = await connectedPair();
    const received: unknown[] = [];
    answerer.ondatachannel = ({ channel: incoming }) => {
      incoming.onmessage = (event) => received.push(event.data);
    };
    await finish();
    await vi.waitFor(() => expect(channel.readyState).toBe("open"));
    bridge.sendDelay = (n) => Math.max(0, 20 - n * 4);
    const texts = ["a", "b", "c", "d", "e"];
    const before = bridge.host.calls.filter((c) => c.command === "webrtc_send_data").length;
    for (const text of texts) channel.send(text);
    expect(channel.bufferedAmount).toBe(5);
    await tick();
    channel.send("f");
    await tick();
    // Both calls are with the host before the first is answered.
    const sent = bridge.host.calls.filter((c) => c.command === "webrtc_send_data").slice(before);
    expect(sent.map((c) => c.args)).toEqual([
      { connectionId: channel.connectionId, channel: "data", data: "a", following: ["b", "c", "d", "e"] },
      { connectionId: channel.connectionId, channel: "data", data: "f" },
    ]);
    await vi.waitFor(() => expect(received.length).toBe(6));
    await vi.waitFor(() => expect(channel.bufferedAmount).toBe(0));
    expect(received).toEqual([...texts, "f"]);
  });

  it("keeps each channel's order under a burst on two channels, and reports a failed send while the rest go on", async () => {
    const pairs = [await connectedPair(), await connectedPair()];
    const received: unknown[][] = [[], []];
    pairs.forEach(({ answerer }, i) => {
      answerer.ondatachannel = ({ channel }) => {
        channel.onmessage = (event) => received[i].push(event.data);
      };
    });
    for (const pair of pairs) await pair.finish();
    await vi.waitFor(() => expect(pairs.every((p) => p.channel.readyState === "open")).toBe(true));
    bridge.sendDelay = (n) => (n * 37) % 7;
    bridge.refuseSend = (data) => (data === "a-250" ? "Failed to send data: the stack refused it" : null);
    const error = vi.mocked(console.error);
    const burst = 1500;
    // Sent in several turns of the page, some calls carrying many texts.
    for (let n = 0; n < burst; n++) {
      for (const [i, { channel }] of pairs.entries()) channel.send(`${"ab"[i]}-${n}`);
      if (n % 400 === 399) await tick();
    }
    const expected = (prefix: string) =>
      Array.from({ length: burst }, (_, n) => `${prefix}-${n}`).filter((text) => text !== "a-250");
    await vi.waitFor(() => expect(received.map((r) => r.length)).toEqual([burst - 1, burst]), { timeout: 20_000 });
    expect(received).toEqual([expected("a"), expected("b")]);
    expect(error).toHaveBeenCalledWith("[NativeDataChannel] Send error:", "Failed to send data: the stack refused it");
    await vi.waitFor(() => expect(pairs.map((p) => p.channel.bufferedAmount)).toEqual([0, 0]));
  });

  it("passes on only candidates with text, as the standard record", async () => {
    const connection = new NativePeerConnection();
    await connection.init();
    const seen: unknown[] = [];
    connection.onicecandidate = (event) => seen.push(event.candidate?.toJSON());
    bridge.emit(connection.connectionId, "ice-candidate", {
      candidate: "candidate:1 1 UDP 9 127.0.0.1 5 typ host",
      sdpMid: "",
      sdpMLineIndex: 0,
    });
    bridge.emit(connection.connectionId, "ice-candidate", { candidate: "", sdpMid: "", sdpMLineIndex: 0 });
    bridge.emit("another-connection", "ice-candidate", {
      candidate: "candidate:2 1 UDP 9 127.0.0.1 6 typ host",
      sdpMid: "",
      sdpMLineIndex: 0,
    });
    expect(seen).toEqual([{ candidate: "candidate:1 1 UDP 9 127.0.0.1 5 typ host", sdpMid: "", sdpMLineIndex: 0 }]);
  });

  it("follows connection states and keeps no remote description the host refused", async () => {
    const connection = new NativePeerConnection();
    await connection.init();
    const changes = vi.fn();
    connection.onconnectionstatechange = changes;
    bridge.emit(connection.connectionId, "connection-state", { state: "connecting" });
    expect(connection.connectionState).toBe("connecting");
    expect(changes).toHaveBeenCalledTimes(1);
    await expect(connection.setRemoteDescription({ type: "offer", sdp: "bridge:nowhere" })).rejects.toContain(
      "bad SDP",
    );
    expect(connection.remoteDescription).toBeNull();
  });

  it("a closed channel takes no more events; a closed connection none at all", async () => {
    const { answerer, channel, finish } = await connectedPair();
    const received: unknown[] = [];
    let incoming: SessionDataChannel | null = null;
    answerer.ondatachannel = ({ channel: announced }) => {
      incoming = announced;
      announced.onmessage = (event) => received.push(event.data);
    };
    await finish();
    await vi.waitFor(() => expect(incoming).not.toBeNull());
    const closed = vi.fn();
    incoming!.onclose = closed;
    incoming!.close();
    expect(closed).toHaveBeenCalledTimes(1);
    channel.send("ignored");
    // The bridge hands the message to the other side before it answers the send.
    await channel.flushed();
    expect(received).toEqual([]);
    expect(incoming!.readyState).toBe("closed");

    await answerer.close();
    expect(bridge.connections.get(answerer.connectionId)?.closed).toBe(true);
    bridge.emit(answerer.connectionId, "connection-state", { state: "failed" });
    expect(answerer.connectionState).not.toBe("failed");
    expect(() => incoming!.send("x")).toThrow();
  });
});

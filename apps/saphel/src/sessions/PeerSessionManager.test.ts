import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NO_WEBRTC_MESSAGE, SEND_HIGH_WATER, SEND_LOW_WATER } from "./PeerSessionManager";
import { PendingPayload, SerializedPayload, type PeerMessage } from "./peerMessage";
import { FakePeerConnection, type FakeDataChannel } from "./testing/fakeRtc";
import { FakeRelay, FakeSocket } from "./testing/fakeRelay";
import { makeSession, startStar } from "./testing/sessionHarness";

let warn: { mock: { calls: unknown[][] } };

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  vi.restoreAllMocks();
  FakePeerConnection.registry.clear();
});

function openSoon(socket: FakeSocket): FakeSocket {
  setTimeout(() => socket.openNow(), 0);
  return socket;
}

/** The channel on the host's side that leads to a player. */
function hostChannel(host: ReturnType<typeof makeSession>, playerId: string): FakeDataChannel {
  return host.manager.dataChannels.get(playerId) as FakeDataChannel;
}

/** The player's side of its one channel. */
function playerChannel(player: ReturnType<typeof makeSession>): FakeDataChannel {
  return player.manager.dataChannels.get("gm") as FakeDataChannel;
}

describe("a star session over the relay", () => {
  it("opens one channel per player, reports statuses and peers, and chats along the star only", async () => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann", "bob"]);
    const [ann, bob] = players;

    expect(host.seen.statuses).toEqual(["connecting", "connected"]);
    expect(ann.seen.statuses).toEqual(["connecting", "connected"]);
    expect(host.seen.joined.map((p) => [p.id, p.role])).toEqual([
      ["ann", "client"],
      ["bob", "client"],
    ]);
    expect(ann.seen.joined).toEqual([{ id: "gm", name: "GM", role: "host" }]);
    expect(host.manager.getConnectedPeers()).toEqual([
      { id: "ann", role: "client" },
      { id: "bob", role: "client" },
    ]);
    expect(bob.manager.getConnectedPeers()).toEqual([{ id: "gm", role: "host" }]);
    expect([...host.manager.dataChannels.values()].map((c) => c.label)).toEqual(["data", "data"]);

    host.manager.sendChat("welcome");
    ann.manager.sendChat("hi gm");
    await vi.waitFor(() => expect(bob.seen.chats.length).toBe(1));
    await vi.waitFor(() => expect(host.seen.chats.length).toBe(2));

    // Every sender sees its own line at once; the host forwards nothing.
    expect(host.seen.chats.map((m) => [m.from, m.text])).toEqual([
      ["gm", "welcome"],
      ["ann", "hi gm"],
    ]);
    expect(ann.seen.chats.map((m) => m.text).sort()).toEqual(["hi gm", "welcome"]);
    expect(bob.seen.chats.map((m) => m.text)).toEqual(["welcome"]);
    expect(host.seen.messages).toEqual([]);
  });

  it("sends data to one peer with `to`, to every open channel without it", async () => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann", "bob"]);
    const [ann, bob] = players;

    host.manager.sendData("mundus:map-data", { tiles: [] }, "bob");
    host.manager.sendData("map:clear", { width: 800, height: 600 });
    await vi.waitFor(() => expect(bob.seen.messages.length).toBe(2));
    await vi.waitFor(() => expect(ann.seen.messages.length).toBe(1));
    expect(bob.seen.messages[0]).toEqual({ type: "mundus:map-data", from: "gm", to: "bob", payload: { tiles: [] } });
    expect(JSON.parse(hostChannel(host, "ann").sent.at(-1)!)).toEqual({
      type: "map:clear",
      from: "gm",
      payload: { width: 800, height: 600 },
    });
    expect(ann.seen.messages.map((m) => m.type)).toEqual(["map:clear"]);

    // A closed channel drops what is sent to it, without notice.
    hostChannel(host, "ann").readyState = "closed";
    const before = hostChannel(host, "ann").sent.length;
    host.manager.sendData("map:clear", {}, "ann");
    expect(hostChannel(host, "ann").sent.length).toBe(before);
  });

  it("lets a player leave: the host lists one peer fewer and stays connected; the player goes disconnected", async () => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann", "bob"]);
    const [ann, bob] = players;

    ann.manager.disconnect();
    await vi.waitFor(() => expect(host.seen.left).toContain("ann"));
    expect(new Set(host.seen.left)).toEqual(new Set(["ann"]));
    expect(host.manager.getConnectedPeers()).toEqual([{ id: "bob", role: "client" }]);
    expect(host.manager.status).toBe("connected");
    expect(ann.seen.statuses.at(-1)).toBe("disconnected");

    host.manager.disconnect();
    await vi.waitFor(() => expect(bob.seen.left).toContain("gm"));
    expect(bob.manager.status).toBe("disconnected");
    expect(host.manager.peers.size + host.manager.dataChannels.size).toBe(0);
  });

  it("ends a player's session as soon as the host's channel closes or its connection closes, before the relay says so", async () => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann", "bob"]);
    const [ann, bob] = players;

    hostChannel(host, "ann").close();
    await vi.waitFor(() => expect(ann.manager.status).toBe("disconnected"));
    expect(ann.seen.left).toEqual(["gm"]);
    expect(ann.manager.getConnectedPeers()).toEqual([]);

    const toHost = bob.manager.peers.get("gm") as FakePeerConnection;
    toHost.setState("closed");
    expect(bob.manager.status).toBe("disconnected");
    expect(bob.seen.left).toEqual(["gm"]);
    // The host lost two channels, not its session.
    expect(host.manager.status).toBe("connected");
  });

  it("carries a 300 KiB envelope whole and in order between small ones", async () => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann"]);
    const [ann] = players;
    const big = Array.from({ length: 300 * 1024 }, (_, i) => 'aé"\u{1F3B2}\n'[i % 5]).join("");

    host.manager.sendData("map:stroke", { n: 1 });
    host.manager.sendData("mundus:map-data", { big });
    host.manager.sendData("map:stroke", { n: 2 });
    await vi.waitFor(() => expect(ann.seen.messages.length).toBe(3));

    expect(ann.seen.messages.map((m) => m.type)).toEqual(["map:stroke", "mundus:map-data", "map:stroke"]);
    expect((ann.seen.messages[1].payload as { big: string }).big).toBe(big);
    const frames = hostChannel(host, "ann").sent;
    expect(frames.length).toBeGreaterThan(6);
    expect(JSON.parse(frames[0]).type).toBe("map:stroke");
    expect(JSON.parse(frames[1]).type).toBe("chunk");
  });
});

describe("one map for many players", () => {
  it("gives each player the whole envelope addressed to it, its payload written and cut once", async () => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann", "bob"]);
    const tiles = Array.from({ length: 60000 }, (_, i) => Math.cos(i) * 3);
    const payload = new SerializedPayload(JSON.stringify({ tiles }));
    const parse = vi.spyOn(payload, "toJSON");

    for (const id of ["ann", "bob", "ann"]) host.manager.sendData("mundus:map-data", payload, id);
    await vi.waitFor(() => expect(players.map((p) => p.seen.messages.length)).toEqual([2, 1]));

    for (const [i, player] of players.entries()) {
      for (const message of player.seen.messages) {
        expect(message.type).toBe("mundus:map-data");
        expect(message.to).toBe(["ann", "bob"][i]);
        expect((message.payload as { tiles: number[] }).tiles).toEqual(tiles);
      }
    }
    const [annFrames, bobFrames] = ["ann", "bob"].map((id) => hostChannel(host, id).sent);
    // Past each head, the same frames went to both players.
    expect(bobFrames.length).toBeGreaterThan(2);
    expect(annFrames.slice(1, bobFrames.length)).toEqual(bobFrames.slice(1));
    expect(parse).not.toHaveBeenCalled();
  });
});

describe("a payload still being made", () => {
  it("goes out in its turn to every player: what was sent after it waits for it, and one that fails is left out", async () => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann", "bob"]);
    const made: ((payload: SerializedPayload) => void)[] = [];
    const failed: ((error: Error) => void)[] = [];
    const later = () =>
      new PendingPayload(
        new Promise<SerializedPayload>((resolve, reject) => {
          made.push(resolve);
          failed.push(reject);
        }),
      );
    const tiles = Array.from({ length: 30000 }, (_, i) => Math.sin(i));
    host.manager.sendData("map:stroke", { n: 1 });
    host.manager.sendData("mundus:map-data", later());
    host.manager.sendData("map:stroke", { n: 2 });
    host.manager.sendData("mundus:map-data", later(), "ann");
    host.manager.sendData("map:stroke", { n: 3 });
    await vi.waitFor(() => expect(players.map((p) => p.seen.messages.length)).toEqual([1, 1]));
    // The second payload is ready first; it still waits for the first.
    made[1](new SerializedPayload(JSON.stringify({ second: true })));
    await Promise.resolve();
    made[0](new SerializedPayload(JSON.stringify({ tiles })));
    await vi.waitFor(() => expect(players.map((p) => p.seen.messages.length)).toEqual([5, 4]));
    const seen = (i: number) => players[i].seen.messages.map((m) => [m.type, m.payload]);
    const whole = ["mundus:map-data", { tiles }];
    expect(seen(0)).toEqual([
      ["map:stroke", { n: 1 }],
      whole,
      ["map:stroke", { n: 2 }],
      ["mundus:map-data", { second: true }],
      ["map:stroke", { n: 3 }],
    ]);
    expect(seen(1)).toEqual([["map:stroke", { n: 1 }], whole, ["map:stroke", { n: 2 }], ["map:stroke", { n: 3 }]]);

    // A payload that could not be made is not sent, and holds nothing back.
    host.manager.sendData("mundus:map-data", later());
    host.manager.sendData("map:stroke", { n: 4 });
    failed[2](new Error("packing failed"));
    await vi.waitFor(() => expect(players.map((p) => p.seen.messages.length)).toEqual([6, 5]));
    expect(players.map((p) => p.seen.messages.at(-1)?.payload)).toEqual([{ n: 4 }, { n: 4 }]);
    expect(console.error).toHaveBeenCalledWith("[WebRTC] Message not sent:", expect.any(Error));
  });
});

describe("a peer going away", () => {
  // A browser reports a peer closing in three ways, in no promised order:
  // the channel closes, the connection goes down, the relay says it left.
  type Signal = "channel" | "disconnected" | "failed" | "relay";
  const orders: Signal[][] = [
    ["channel", "disconnected", "relay"],
    ["channel", "relay", "failed"],
    ["disconnected", "channel", "relay"],
    ["disconnected", "relay", "channel"],
    ["relay", "channel", "disconnected"],
    ["relay", "failed", "channel"],
  ];

  /** The peer's channel and connection as `session` holds them, and a way to report one signal of it going. */
  function goingPeer(session: ReturnType<typeof makeSession>, peerId: string) {
    const channel = session.manager.dataChannels.get(peerId) as FakeDataChannel;
    const connection = session.manager.peers.get(peerId) as FakePeerConnection;
    const report = async (what: Signal) => {
      if (what === "channel") channel.closedByRemote();
      else if (what === "relay") await session.manager.handleSignalingMessage({ type: "peer-left", peerId });
      else connection.setState(what);
    };
    return { channel, connection, report };
  }

  it.each(orders)("a player whose host goes (%s, %s, %s) is out of the session once", async (...order) => {
    const relay = new FakeRelay();
    const { players } = await startStar(relay, ["ann"]);
    const [ann] = players;
    const { channel, connection, report } = goingPeer(ann, "gm");

    await report(order[0]);
    expect(ann.seen.left).toEqual(["gm"]);
    expect(ann.manager.status).toBe("disconnected");
    expect(ann.manager.getConnectedPeers()).toEqual([]);
    expect(ann.manager.peers.size + ann.manager.dataChannels.size).toBe(0);
    expect([connection.closed, channel.readyState]).toEqual([true, "closed"]);

    for (const later of order.slice(1)) await report(later);
    expect(ann.seen.left).toEqual(["gm"]);
    expect(ann.seen.statuses).toEqual(["connecting", "connected", "disconnected"]);
    expect(ann.seen.failed).toEqual([]);
  });

  it.each(orders)(
    "a host whose player goes (%s, %s, %s) lists the player gone once and keeps the others",
    async (...order) => {
      const relay = new FakeRelay();
      const { host } = await startStar(relay, ["ann", "bob"]);
      const { channel, connection, report } = goingPeer(host, "ann");

      await report(order[0]);
      expect(host.seen.left).toEqual(["ann"]);
      expect(host.manager.getConnectedPeers()).toEqual([{ id: "bob", role: "client" }]);
      expect([host.manager.peers.has("ann"), host.manager.dataChannels.has("ann")]).toEqual([false, false]);
      expect([connection.closed, channel.readyState]).toEqual([true, "closed"]);

      for (const later of order.slice(1)) await report(later);
      expect(host.seen.left).toEqual(["ann"]);
      expect(host.seen.failed).toEqual([]);
      expect(host.seen.statuses).toEqual(["connecting", "connected"]);
    },
  );

  it("a player whose channel closes before it ever opened is reported failed by its connection", async () => {
    const relay = new FakeRelay();
    const host = makeSession(relay, "host", "gm");
    await host.manager.connect();
    await host.manager.handleSignalingMessage({ type: "peer-joined", peerId: "ann", peerName: "Ann" });
    const channel = hostChannel(host, "ann");
    expect(channel.readyState).toBe("connecting");

    channel.closedByRemote();
    expect(host.seen.left).toEqual([]);
    expect(host.manager.peers.has("ann")).toBe(true);
    host.connections.made[0].setState("failed");
    expect(host.seen.failed.map((f) => [f.id, f.name, f.reason])).toEqual([["ann", "Ann", "the connection failed"]]);
    expect(host.seen.left).toEqual(["ann"]);
    expect(host.manager.peers.size + host.manager.dataChannels.size).toBe(0);
  });

  it("a peer that comes again after going is reported gone again when it goes again", async () => {
    const relay = new FakeRelay();
    const { host } = await startStar(relay, ["ann"]);
    hostChannel(host, "ann").closedByRemote();
    await host.manager.handleSignalingMessage({ type: "peer-left", peerId: "ann" });
    await host.manager.handleSignalingMessage({ type: "peer-joined", peerId: "ann", peerName: "Ann" });
    await host.manager.handleSignalingMessage({ type: "peer-left", peerId: "ann" });
    expect(host.seen.left).toEqual(["ann", "ann"]);
  });
});

describe("what a peer sends is outside input", () => {
  it("sets `from` to the channel's peer and the sender's name to the one the relay announced", async () => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann"]);
    const channel = hostChannel(host, "ann");

    channel.inject(JSON.stringify({ type: "mundus:request-map", from: "gm", payload: {} }));
    // A player posing as the game master, by id and by name.
    channel.inject(
      JSON.stringify({
        type: "chat",
        from: "gm",
        payload: { id: "c1", from: "gm", fromName: "GM", text: "forged", timestamp: 1 },
      }),
    );

    expect(host.seen.messages).toEqual([{ type: "mundus:request-map", from: "ann", payload: {} }]);
    expect(host.seen.chats).toEqual([{ id: "c1", from: "ann", fromName: "ann", text: "forged", timestamp: 1 }]);

    // The other way: a player names the host as "host-info" did, whatever the line says.
    playerChannel(players[0]).inject(
      JSON.stringify({ type: "chat", payload: { id: "c2", fromName: "Mallory", text: "hi", timestamp: 2 } }),
    );
    expect(players[0].seen.chats).toEqual([{ id: "c2", from: "gm", fromName: "GM", text: "hi", timestamp: 2 }]);
  });

  it.each([
    ["host", "mundus:map-data"],
    ["host", "map:stroke"],
    ["host", "some:thing"],
    ["client", "mundus:request-map"],
    ["client", "mundus:player-placed-fabrica"],
  ])("a %s drops %s from the other side", async (role, type) => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann"]);
    const channel = role === "host" ? hostChannel(host, "ann") : playerChannel(players[0]);
    const receiver = role === "host" ? host : players[0];
    const handler = vi.fn();
    receiver.manager.addMessageHandler(handler);

    channel.inject(JSON.stringify({ type, from: "x", payload: {} }));
    expect(receiver.seen.messages).toEqual([]);
    expect(handler).not.toHaveBeenCalled();
  });

  it.each([
    ["text is not a string", { id: "1", fromName: "A", text: 5, timestamp: 1 }],
    ["text is too long", { id: "1", fromName: "A", text: "x".repeat(20001), timestamp: 1 }],
    ["payload is not an object", "hello"],
    ["id is missing", { fromName: "A", text: "hi", timestamp: 1 }],
    ["timestamp is not a number", { id: "1", fromName: "A", text: "hi", timestamp: "now" }],
  ])("drops a chat line whose %s and keeps taking good ones", async (reason, payload) => {
    const relay = new FakeRelay();
    const { host } = await startStar(relay, ["ann"]);
    const channel = hostChannel(host, "ann");

    channel.inject(JSON.stringify({ type: "chat", from: "ann", payload }));
    channel.inject(
      JSON.stringify({ type: "chat", from: "ann", payload: { id: "2", fromName: "A", text: "ok", timestamp: 2 } }),
    );

    expect(host.seen.chats.map((m) => m.text)).toEqual(["ok"]);
    expect(warn.mock.calls.some((call) => String(call.at(-1)) === reason)).toBe(true);
  });

  it("drops frames that are not JSON envelopes and keeps the channel working", async () => {
    const relay = new FakeRelay();
    const { host } = await startStar(relay, ["ann"]);
    const channel = hostChannel(host, "ann");
    for (const frame of ["{not json", "[1,2]", JSON.stringify({ payload: 1 }), new ArrayBuffer(4)])
      channel.inject(frame);
    channel.inject(JSON.stringify({ type: "mundus:request-map", payload: {} }));
    expect(host.seen.messages.map((m) => m.type)).toEqual(["mundus:request-map"]);
  });

  it("takes an offer only from the host named by the relay", async () => {
    const socket = new FakeSocket(null);
    const player = makeSession({ factory: () => openSoon(socket) }, "client", "ann");
    await player.manager.connect();

    const offerer = new FakePeerConnection();
    await offerer.setLocalDescription({ type: "offer", sdp: "fake-sdp:evil" });
    await player.manager.handleSignalingMessage({
      type: "forwarded-offer",
      from: "mallory",
      payload: { type: "offer", sdp: "fake-sdp:evil" },
    });
    expect(player.connections.made).toEqual([]);

    await player.manager.handleSignalingMessage({ type: "host-info", hostId: "gm", hostName: "GM" });
    await player.manager.handleSignalingMessage({
      type: "forwarded-offer",
      from: "mallory",
      payload: { type: "offer", sdp: "fake-sdp:evil" },
    });
    await player.manager.handleSignalingMessage({
      type: "forwarded-ice-candidate",
      from: "mallory",
      payload: { candidate: "candidate:1 1 udp 1 127.0.0.1 1 typ host" },
    });
    expect(player.connections.made).toEqual([]);
    expect(player.manager.pendingCandidates.size).toBe(0);

    await player.manager.handleSignalingMessage({
      type: "forwarded-offer",
      from: "gm",
      payload: { type: "offer", sdp: "fake-sdp:evil" },
    });
    expect(player.connections.made.length).toBe(1);
    expect(socket.sent.at(-1)).toMatchObject({ type: "answer", to: "gm" });
  });

  it("closes the old connection of a peer that joins again before making the new one", async () => {
    const relay = new FakeRelay();
    const { host } = await startStar(relay, ["ann"]);
    const first = host.manager.peers.get("ann") as FakePeerConnection;
    const firstChannel = hostChannel(host, "ann");

    await host.manager.handleSignalingMessage({ type: "peer-joined", peerId: "ann", peerName: "Ann again" });

    expect(first.closed).toBe(true);
    expect(firstChannel.readyState).toBe("closed");
    const second = host.manager.peers.get("ann");
    expect(second).not.toBe(first);
    expect(hostChannel(host, "ann")).not.toBe(firstChannel);
    // The old connection going down later does not take the new one with it.
    first.setState("failed");
    expect(host.manager.peers.get("ann")).toBe(second);
    expect(host.seen.left).toEqual([]);
  });
});

describe("failures a session survives", () => {
  type Step = "createDataChannel" | "createOffer" | "setLocalDescription";
  it.each<[Step]>([["createDataChannel"], ["createOffer"], ["setLocalDescription"]])(
    "an offer failing at %s closes and forgets that player's connection, lists the player as failed, and takes the next",
    async (step) => {
      const relay = new FakeRelay();
      const host = makeSession(relay, "host", "gm");
      const { connections } = host;
      const healthy = connections.createPeerConnection.bind(connections);
      let refused = false;
      connections.createPeerConnection = async () => {
        const connection = (await healthy()) as FakePeerConnection;
        if (refused) return connection;
        refused = true;
        if (step === "createDataChannel") {
          connections.createDataChannel = async () => {
            connections.createDataChannel = async (c, label) => (c as FakePeerConnection).createDataChannel(label);
            throw new Error("OperationError: no channel");
          };
        } else {
          connection[step] = async () => {
            throw new Error(`OperationError: ${step} refused`);
          };
        }
        return connection;
      };
      await host.manager.connect();
      const ann = makeSession(relay, "client", "ann", "Ann");
      await ann.manager.connect();

      await vi.waitFor(() => expect(host.seen.failed.map((f) => [f.id, f.name])).toEqual([["ann", "Ann"]]));
      expect(host.seen.failed[0].reason).toMatch(/OperationError/);
      expect(connections.made[0].closed).toBe(true);
      expect(host.manager.peers.size + host.manager.dataChannels.size).toBe(0);
      expect(host.seen.joined).toEqual([]);
      expect(host.manager.status).toBe("connected");

      const bob = makeSession(relay, "client", "bob", "Bob");
      await bob.manager.connect();
      await vi.waitFor(() => expect(host.manager.getConnectedPeers()).toEqual([{ id: "bob", role: "client" }]));
      expect(host.seen.joined.map((p) => p.id)).toEqual(["bob"]);
    },
  );

  it("a player whose answer fails closes that connection and reports the session failed", async () => {
    const relay = new FakeRelay();
    const host = makeSession(relay, "host", "gm");
    await host.manager.connect();
    const ann = makeSession(relay, "client", "ann");
    ann.connections.createPeerConnection = async () => {
      const connection = new FakePeerConnection();
      ann.connections.made.push(connection);
      connection.createAnswer = async () => {
        throw new Error("OperationError: answer refused");
      };
      return connection;
    };
    await ann.manager.connect();
    await vi.waitFor(() => expect(ann.manager.status).toBe("failed"));
    expect(ann.connections.made[0].closed).toBe(true);
    expect(ann.manager.peers.size).toBe(0);
    expect(ann.seen.errors).toEqual(["Could not connect to the GERENS: OperationError: answer refused"]);
  });

  it("keeps connected peers chatting when the relay goes, and ends once the last of them has left", async () => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann", "bob"]);
    const [ann, bob] = players;

    relay.crash();
    for (const session of [host, ann, bob]) {
      expect(session.manager.status).toBe("connected");
      expect(session.seen.relayLost).toBe(1);
    }
    host.manager.sendChat("still here");
    ann.manager.sendChat("me too");
    await vi.waitFor(() => expect(bob.seen.chats.map((m) => m.text)).toEqual(["still here"]));
    await vi.waitFor(() => expect(host.seen.chats.map((m) => m.text)).toEqual(["still here", "me too"]));

    // Nobody tells the host who left any more: the channels do.
    ann.manager.disconnect();
    await vi.waitFor(() => expect(host.manager.getConnectedPeers()).toEqual([{ id: "bob", role: "client" }]));
    expect(host.manager.status).toBe("connected");
    bob.manager.disconnect();
    await vi.waitFor(() => expect(host.manager.status).toBe("disconnected"));
  });

  it("a host without players whose relay goes has no session left", async () => {
    const relay = new FakeRelay();
    const host = makeSession(relay, "host", "gm");
    await host.manager.connect();
    await vi.waitFor(() => expect(host.manager.status).toBe("connected"));
    relay.crash();
    expect(host.manager.status).toBe("disconnected");
    expect(host.seen.relayLost).toBe(0);
  });
});

describe("signalling", () => {
  async function openPlayer() {
    const socket = new FakeSocket(null);
    const player = makeSession({ factory: () => openSoon(socket) }, "client", "ann");
    await player.manager.connect();
    return { socket, player };
  }

  it("queues candidates that come before the offer and adds them, in order, right after the remote description", async () => {
    const { socket, player } = await openPlayer();
    expect(socket.sent[0]).toEqual({ type: "join-session", clavisZoraz: "ABCD", peerId: "ann", peerName: "ann" });
    const offerer = new FakePeerConnection();
    await offerer.setLocalDescription({ type: "offer", sdp: "fake-sdp:host" });

    socket.deliver({ type: "host-info", hostId: "gm", hostName: "GM" });
    for (const n of [1, 2, 3]) {
      socket.deliver({
        type: "forwarded-ice-candidate",
        from: "gm",
        payload: { candidate: `candidate:${n} 1 udp 1 127.0.0.1 ${n} typ host`, sdpMid: "0", sdpMLineIndex: 0 },
      });
    }
    socket.deliver({ type: "forwarded-offer", from: "gm", payload: { type: "offer", sdp: "fake-sdp:host" } });
    socket.deliver({
      type: "forwarded-ice-candidate",
      from: "gm",
      payload: { candidate: "candidate:4 1 udp 1 127.0.0.1 4 typ srflx", sdpMid: "0", sdpMLineIndex: 0 },
    });

    await vi.waitFor(() => expect(player.connections.made[0]?.addedCandidates.length).toBe(4));
    const added = player.connections.made[0].addedCandidates;
    expect(added.map((c) => c.candidate.split(" ")[0])).toEqual([
      "candidate:1",
      "candidate:2",
      "candidate:3",
      "candidate:4",
    ]);
    expect(added.every((c) => c.hadRemoteDescription)).toBe(true);
    expect(player.manager.pendingCandidates.size).toBe(0);
  });

  it("on the host, queues a player's candidates that come before its answer", async () => {
    const socket = new FakeSocket(null);
    const host = makeSession({ factory: () => openSoon(socket) }, "host", "gm");
    await host.manager.connect();
    socket.deliver({ type: "peer-joined", peerId: "ann", peerName: "Ann" });
    await vi.waitFor(() =>
      expect(socket.sent.find((m) => m.type === "offer")).toMatchObject({ type: "offer", to: "ann" }),
    );
    const offer = socket.sent.find((m) => m.type === "offer")!.payload as { type: string; sdp: string };
    const answerer = new FakePeerConnection();
    await answerer.setRemoteDescription(offer);
    await answerer.setLocalDescription(await answerer.createAnswer());

    for (const n of [1, 2]) {
      socket.deliver({
        type: "forwarded-ice-candidate",
        from: "ann",
        payload: { candidate: `candidate:${n} 1 udp 1 127.0.0.1 ${n} typ host` },
      });
    }
    socket.deliver({ type: "forwarded-answer", from: "ann", payload: answerer.localDescription! });
    await vi.waitFor(() => expect(host.connections.made[0].addedCandidates.length).toBe(2));
    expect(host.connections.made[0].addedCandidates).toEqual([
      { candidate: "candidate:1 1 udp 1 127.0.0.1 1 typ host", hadRemoteDescription: true },
      { candidate: "candidate:2 1 udp 1 127.0.0.1 2 typ host", hadRemoteDescription: true },
    ]);
    // An answer from a peer the host has no connection for is ignored.
    await host.manager.handleSignalingMessage({
      type: "forwarded-answer",
      from: "stranger",
      payload: { type: "answer", sdp: "x" },
    });
    expect(host.manager.peers.size).toBe(1);
  });

  it("handles one message at a time: a slow remote description holds back the next message", async () => {
    const { socket, player } = await openPlayer();
    const offerer = new FakePeerConnection();
    await offerer.setLocalDescription({ type: "offer", sdp: "fake-sdp:slow" });
    const realCreate = player.connections.createPeerConnection;
    player.connections.createPeerConnection = async () => {
      const connection = (await realCreate()) as FakePeerConnection;
      connection.remoteDescriptionDelay = 30;
      return connection;
    };

    socket.deliver({ type: "host-info", hostId: "gm", hostName: "GM" });
    socket.deliver({ type: "forwarded-offer", from: "gm", payload: { type: "offer", sdp: "fake-sdp:slow" } });
    socket.deliver({
      type: "forwarded-ice-candidate",
      from: "gm",
      payload: { candidate: "candidate:9 1 udp 1 127.0.0.1 9 typ host" },
    });
    socket.deliver("{broken");
    socket.deliver({ type: "peer-left", peerId: "someone" });

    await vi.waitFor(() => expect(player.seen.left).toEqual(["someone"]));
    expect(player.connections.made[0].addedCandidates).toEqual([
      { candidate: "candidate:9 1 udp 1 127.0.0.1 9 typ host", hadRemoteDescription: true },
    ]);
  });

  it("a player still connecting stays connecting when another player leaves, and is disconnected when the host goes", async () => {
    const { socket, player } = await openPlayer();
    socket.deliver({ type: "host-info", hostId: "gm", hostName: "GM" });
    await vi.waitFor(() => expect(player.seen.joined).toHaveLength(1));
    expect(player.manager.status).toBe("connecting");
    socket.deliver({ type: "peer-left", peerId: "bob" });
    await vi.waitFor(() => expect(player.seen.left).toEqual(["bob"]));
    expect(player.manager.status).toBe("connecting");
    socket.deliver({ type: "peer-left", peerId: "gm" });
    await vi.waitFor(() => expect(player.seen.left).toEqual(["bob", "gm"]));
    expect(player.manager.status).toBe("disconnected");
  });

  it("goes on with the next message after one whose handling fails", async () => {
    const { socket, player } = await openPlayer();
    socket.deliver({ type: "host-info", hostId: "gm", hostName: "GM" });
    socket.deliver({ type: "forwarded-offer", from: "gm", payload: { type: "offer", sdp: "fake-sdp:nobody" } });
    socket.deliver({ type: "peer-left", peerId: "x" });
    await vi.waitFor(() => expect(player.seen.left).toEqual(["x"]));
    // The connection of the refused offer is not left behind.
    expect(player.connections.made.every((c) => c.closed)).toBe(true);
    expect(player.manager.peers.size).toBe(0);
  });

  it("a player ignores session-ready; a relay error is reported and, when fatal, ends the session", async () => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann"]);
    const [ann] = players;
    const statuses = ann.seen.statuses.length;
    await ann.manager.handleSignalingMessage({ type: "session-ready" });
    expect(ann.seen.statuses.length).toBe(statuses);

    await host.manager.handleSignalingMessage({ type: "error", message: "Slow down", fatal: false });
    expect(host.seen.errors).toEqual(["Slow down"]);
    expect(host.manager.status).toBe("connected");

    const hostConnection = host.manager.peers.get("ann") as FakePeerConnection;
    const hostSocket = relay.socketOf("gm")!;
    await host.manager.handleSignalingMessage({ type: "error", message: "Session expired", fatal: true });
    expect(host.seen.errors).toEqual(["Slow down", "Session expired"]);
    expect(host.manager.status).toBe("failed");
    expect(hostConnection.closed).toBe(true);
    expect(hostSocket.readyState).toBe(3);
    expect(host.manager.peers.size).toBe(0);
  });

  it("fails to connect when the relay socket fails, and stays failed after it closes", async () => {
    const socket = new FakeSocket(null);
    const host = makeSession(
      {
        factory: () => {
          setTimeout(() => socket.fail(), 0);
          return socket;
        },
      },
      "host",
      "gm",
    );
    const connecting = host.manager.connect();
    await expect(connecting).rejects.toThrow("Signaling connection failed");
    expect(host.seen.errors).toEqual(["Signaling connection failed"]);
    expect(host.seen.statuses).toEqual(["connecting", "failed"]);
  });

  it("ends a connect still waiting for the relay socket when the session is disconnected", async () => {
    const socket = new FakeSocket(null);
    const host = makeSession({ factory: () => socket }, "host", "gm");
    const connecting = host.manager.connect();
    await vi.waitFor(() => expect(host.manager.signaling).not.toBeNull());
    host.manager.disconnect();
    await expect(connecting).rejects.toThrow("Session ended");
    expect(socket.readyState).toBe(3);
    expect(host.seen.errors).toEqual([]);
    expect(host.seen.statuses).toEqual(["connecting", "disconnected"]);
  });

  it("fails without WebRTC and never opens a socket", async () => {
    const factory = vi.fn();
    const host = makeSession({ factory }, "host", "gm", "gm", "ABCD", false);
    await expect(host.manager.connect()).rejects.toThrow(NO_WEBRTC_MESSAGE);
    expect(host.seen.errors).toEqual([NO_WEBRTC_MESSAGE]);
    expect(host.seen.statuses).toEqual(["failed"]);
    expect(factory).not.toHaveBeenCalled();
  });

  it("sets disconnected when an open socket closes", async () => {
    const { socket, player } = await openPlayer();
    socket.close();
    expect(player.seen.statuses).toEqual(["connecting", "disconnected"]);
  });
});

describe("message handlers", () => {
  it("get every non-chat message after onMessage, in registration order, until removed", async () => {
    const relay = new FakeRelay();
    const { host } = await startStar(relay, ["ann"]);
    const order: string[] = [];
    const received = (name: string) => (message: PeerMessage) =>
      order.push(`${name}:${String((message.payload as { n: number }).n)}`);
    const onMessage = host.manager.callbacks.onMessage!;
    host.manager.callbacks.onMessage = (message) => {
      order.push(`onMessage:${String((message.payload as { n: number }).n)}`);
      onMessage(message);
    };
    const shared = received("twice");
    const removeFirst = host.manager.addMessageHandler(received("first"));
    const removeShared = host.manager.addMessageHandler(shared);
    host.manager.addMessageHandler(shared);
    const channel = hostChannel(host, "ann");

    channel.inject(JSON.stringify({ type: "mundus:request-map", payload: { n: 1 } }));
    removeFirst();
    removeFirst();
    removeShared();
    channel.inject(JSON.stringify({ type: "mundus:request-map", payload: { n: 2 } }));
    channel.inject(JSON.stringify({ type: "chat", payload: { id: "c", fromName: "", text: "hi", timestamp: 3 } }));

    expect(order).toEqual(["onMessage:1", "first:1", "twice:1", "twice:1", "onMessage:2", "twice:2"]);
    expect(host.seen.chats.map((m) => m.text)).toEqual(["hi"]);
  });

  it("a throwing handler stops neither that message for the handlers after it nor later messages", async () => {
    const relay = new FakeRelay();
    const { host } = await startStar(relay, ["ann"]);
    const later = vi.fn();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    host.manager.addMessageHandler((message) => {
      if ((message.payload as { n: number }).n === 1) throw new Error("boom");
    });
    host.manager.addMessageHandler(later);
    const channel = hostChannel(host, "ann");
    channel.inject(JSON.stringify({ type: "mundus:request-map", payload: { n: 1 } }));
    channel.inject(JSON.stringify({ type: "mundus:request-map", payload: { n: 2 } }));
    expect(later.mock.calls.map(([m]) => (m as PeerMessage<{ n: number }>).payload.n)).toEqual([1, 2]);
    expect(host.seen.messages.length).toBe(2);
    expect(error).toHaveBeenCalledTimes(1);
    error.mockRestore();
  });
});

describe("sending a large message", () => {
  it("waits while the channel's queue is full and goes on, in order, once it drains", async () => {
    const relay = new FakeRelay();
    const { host, players } = await startStar(relay, ["ann"]);
    const [ann] = players;
    const channel = hostChannel(host, "ann") as FakeDataChannel & {
      bufferedAmount: number;
      bufferedAmountLowThreshold: number;
      onbufferedamountlow: ((event: unknown) => void) | null;
    };
    // The wire is held: every frame stays queued until the test lets it drain.
    const held: string[] = [];
    const deliver = channel.send.bind(channel);
    channel.bufferedAmount = 0;
    channel.onbufferedamountlow = null;
    channel.send = (text: string) => {
      held.push(text);
      channel.bufferedAmount += text.length;
    };
    const got: PeerMessage[] = [];
    ann.manager.addMessageHandler((m) => got.push(m));

    // One and a half times what a channel may hold: sending must stop once, then go on.
    const big = "x".repeat(SEND_HIGH_WATER + SEND_HIGH_WATER / 2);
    host.manager.sendData("mundus:map-data", { big });
    host.manager.sendData("mundus:fabrica-removed", { id: "after" });
    // Nothing beyond the high-water mark was handed to the channel.
    expect(channel.bufferedAmount).toBeLessThanOrEqual(SEND_HIGH_WATER + 65536);
    expect(channel.bufferedAmountLowThreshold).toBe(SEND_LOW_WATER);
    for (let rounds = 0; held.length > 0 && rounds < 1000; rounds++) {
      const sending = held.splice(0);
      channel.bufferedAmount = 0;
      for (const frame of sending) deliver(frame);
      const drained = channel.onbufferedamountlow as ((event: unknown) => void) | null;
      drained?.({});
    }
    await vi.waitFor(() => expect(got.map((m) => m.type)).toEqual(["mundus:map-data", "mundus:fabrica-removed"]));
    expect((got[0].payload as { big: string }).big.length).toBe(big.length);
  });
});

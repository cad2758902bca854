// The relay over real WebSocket clients.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { beforeEach, describe, test } from "node:test";
import WebSocket from "ws";
import { openSession, post, RelayClient, startTestService } from "../testing/service.ts";
import { serviceForTests } from "../testing/serviceForTests.ts";
import type { RelayConnection } from "./relay.ts";
import { createRelaySocketServer, type RelayEndpoint } from "./socketServer.ts";

const service = serviceForTests();
const clients: RelayClient[] = [];
beforeEach(async () => {
  await Promise.all(clients.splice(0).map((c) => c.close()));
  await post(`${service.controlUrl}/reset`, {});
});

async function connect(): Promise<RelayClient> {
  const client = await RelayClient.connect(service.baseUrl);
  clients.push(client);
  return client;
}

async function session(code: string, playerIds: string[]): Promise<{ host: RelayClient; players: RelayClient[] }> {
  const opened = await openSession(service.baseUrl, code, playerIds);
  clients.push(opened.host, ...opened.players);
  return opened;
}

const OFFER = { type: "offer", sdp: "v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\n" };
const CANDIDATE = {
  candidate: "candidate:1 1 udp 2122260223 127.0.0.1 50000 typ host",
  sdpMid: "0",
  sdpMLineIndex: 0,
  usernameFragment: "abcd",
};

describe("announcing", () => {
  test("host-session answers session-ready; join-session gives host-info to the player and peer-joined to the host", async () => {
    const host = await connect();
    host.send({ type: "host-session", clavisZoraz: "BCDF", peerId: "gm-id", peerName: "Game Master" });
    assert.equal((await host.next()).type, "session-ready");

    const player = await connect();
    player.send({ type: "join-session", clavisZoraz: "BCDF", peerId: "p-id", peerName: "Lyra" });
    assert.deepEqual(await player.next(), { type: "host-info", hostId: "gm-id", hostName: "Game Master" });
    assert.deepEqual(await host.next(), { type: "peer-joined", peerId: "p-id", peerName: "Lyra" });
  });

  const fatal: Array<[string, (c: RelayClient) => Promise<void>, object, RegExp]> = [
    [
      "joining an unknown code",
      async () => {},
      { type: "join-session", clavisZoraz: "ZZZZ", peerId: "p", peerName: "P" },
      /No session/,
    ],
    [
      "hosting a code another live host holds",
      async () => {
        await session("HOLD", []);
      },
      { type: "host-session", clavisZoraz: "HOLD", peerId: "other", peerName: "Usurper" },
      /already hosted/,
    ],
    [
      "joining with the peer id of someone already in the session",
      async () => {
        await session("DUPE", ["p-1"]);
      },
      { type: "join-session", clavisZoraz: "DUPE", peerId: "p-1", peerName: "Twin" },
      /already in this session/,
    ],
    [
      "hosting a code that is not four characters",
      async () => {},
      { type: "host-session", clavisZoraz: "ABCDE", peerId: "h", peerName: "H" },
      /four|4/,
    ],
  ];
  for (const [name, arrange, message, text] of fatal) {
    test(`fatal error: ${name}`, async () => {
      await arrange(await connect());
      const client = await connect();
      client.send(message);
      const reply = await client.next();
      assert.equal(reply.type, "error");
      assert.equal(reply.fatal, true);
      assert.match(String(reply.message), text);
    });
  }

  test("a second announcement on the same socket is refused without harm", async () => {
    const { host, players } = await session("TWIC", ["p-1"]);
    players[0]!.send({ type: "host-session", clavisZoraz: "MINE", peerId: "p-1", peerName: "P" });
    const reply = await players[0]!.next();
    assert.equal(reply.type, "error");
    assert.equal(reply.fatal, false);
    players[0]!.send({ type: "answer", to: "host-1", payload: { type: "answer", sdp: "x" } });
    assert.equal((await host.next()).type, "forwarded-answer");
  });
});

describe("forwarding", () => {
  test("offer, answer and candidates reach their addressee with from set by the relay and payload unchanged", async () => {
    const { host, players } = await session("FWDS", ["p-1", "p-2"]);
    const [p1, p2] = players as [RelayClient, RelayClient];

    host.send({ type: "offer", to: "p-2", from: "forged", payload: OFFER });
    assert.deepEqual(await p2.next(), { type: "forwarded-offer", from: "host-1", payload: OFFER });

    p2.send({ type: "answer", to: "host-1", from: "p-1", payload: { type: "answer", sdp: "a" } });
    assert.deepEqual(await host.next(), {
      type: "forwarded-answer",
      from: "p-2",
      payload: { type: "answer", sdp: "a" },
    });

    p1.send({ type: "ice-candidate", to: "host-1", payload: CANDIDATE });
    assert.deepEqual(await host.next(), { type: "forwarded-ice-candidate", from: "p-1", payload: CANDIDATE });
    host.send({ type: "ice-candidate", to: "p-1", payload: CANDIDATE });
    assert.deepEqual(await p1.next(), { type: "forwarded-ice-candidate", from: "host-1", payload: CANDIDATE });
    assert.equal(p1.pending + p2.pending + host.pending, 0);
  });

  test("a player cannot address another player; that player gets nothing", async () => {
    const { host, players } = await session("STAR", ["p-1", "p-2"]);
    const [p1, p2] = players as [RelayClient, RelayClient];
    p1.send({ type: "offer", to: "p-2", payload: OFFER });
    const refused = await p1.next();
    assert.equal(refused.type, "error");
    assert.equal(refused.fatal, false);
    // The relay handles each socket's frames in order: if p-2 had been sent the
    // offer, it would arrive before this later message from the host.
    host.send({ type: "ice-candidate", to: "p-2", payload: CANDIDATE });
    assert.deepEqual(await p2.next(), { type: "forwarded-ice-candidate", from: "host-1", payload: CANDIDATE });
  });

  test("nothing crosses between sessions, and a host cannot address a peer outside its session", async () => {
    const a = await session("AAAA", ["p-a"]);
    const b = await session("BBBB", ["p-b"]);
    a.host.send({ type: "offer", to: "p-b", payload: OFFER });
    const refused = await a.host.next();
    assert.equal(refused.type, "error");
    assert.equal(refused.fatal, false);
    b.host.send({ type: "offer", to: "p-b", payload: OFFER });
    assert.deepEqual(await b.players[0]!.next(), { type: "forwarded-offer", from: "host-1", payload: OFFER });
  });

  test("signalling before announcing is refused, and the socket can still announce", async () => {
    await session("LATE", []);
    const client = await connect();
    client.send({ type: "answer", to: "host-1", payload: { type: "answer", sdp: "x" } });
    const refused = await client.next();
    assert.equal(refused.type, "error");
    assert.equal(refused.fatal, false);
    client.send({ type: "join-session", clavisZoraz: "LATE", peerId: "p-late", peerName: "Late" });
    assert.equal((await client.next()).type, "host-info");
  });
});

describe("malformed frames", () => {
  const frames: Array<[string, string | Buffer]> = [
    ["invalid JSON", "{ not json"],
    ["a JSON array", "[]"],
    ["an unknown type", JSON.stringify({ type: "shout", text: "hi" })],
    ["an offer without payload", JSON.stringify({ type: "offer", to: "host-1" })],
    ["a binary frame", Buffer.from([1, 2, 3])],
    [
      "a frame over the message size limit",
      JSON.stringify({ type: "answer", to: "host-1", payload: { type: "answer", sdp: "x".repeat(300 * 1024) } }),
    ],
  ];
  for (const [name, frame] of frames) {
    test(`${name} gets a non-fatal error and the socket keeps working`, async () => {
      const { host, players } = await session("MALF", ["p-1"]);
      players[0]!.socket.send(frame);
      const reply = await players[0]!.next();
      assert.equal(reply.type, "error");
      assert.equal(reply.fatal, false);
      assert.equal(typeof reply.message, "string");
      players[0]!.send({ type: "answer", to: "host-1", payload: { type: "answer", sdp: "ok" } });
      assert.deepEqual(await host.next(), {
        type: "forwarded-answer",
        from: "p-1",
        payload: { type: "answer", sdp: "ok" },
      });
    });
  }
});

describe("leaving", () => {
  test("a player's socket closing sends peer-left to the host and the other players", async () => {
    const { host, players } = await session("LEFT", ["p-1", "p-2"]);
    await players[0]!.close();
    assert.deepEqual(await host.next(), { type: "peer-left", peerId: "p-1" });
    assert.deepEqual(await players[1]!.next(), { type: "peer-left", peerId: "p-1" });
    host.send({ type: "offer", to: "p-1", payload: OFFER });
    assert.equal((await host.next()).type, "error");
  });

  test("the host's socket closing sends peer-left to every player, frees the code and ends the session", async () => {
    const { host, players } = await session("GONE", ["p-1", "p-2"]);
    await host.close();
    for (const player of players) assert.deepEqual(await player.next(), { type: "peer-left", peerId: "host-1" });
    players[0]!.send({ type: "answer", to: "host-1", payload: { type: "answer", sdp: "x" } });
    const ended = await players[0]!.next();
    assert.equal(ended.type, "error");
    assert.equal(ended.fatal, true);

    const again = await connect();
    again.send({ type: "host-session", clavisZoraz: "GONE", peerId: "new-host", peerName: "GM" });
    assert.equal((await again.next()).type, "session-ready");
  });
});

describe("heartbeat", () => {
  test("a socket that stops answering pings is dropped and its peers get peer-left", async () => {
    // Each beat drops a socket that did not answer the one before. The
    // answering host's pong and the ghost's announcement must each be handled
    // within a beat, so the beat is long enough for a busy machine's pauses.
    const quick = await startTestService({ heartbeatMs: 1_000 });
    try {
      const { host } = await openSession(quick.baseUrl, "BEAT", []);
      const silent = new WebSocket(`${quick.baseUrl.replace(/^http/, "ws")}/relay/ws`, { autoPong: false });
      await new Promise((resolve) => silent.once("open", resolve));
      silent.send(JSON.stringify({ type: "join-session", clavisZoraz: "BEAT", peerId: "ghost", peerName: "Ghost" }));
      assert.equal((await host.next()).type, "peer-joined");
      assert.deepEqual(await host.next(), { type: "peer-left", peerId: "ghost" });
      assert.equal(host.socket.readyState, WebSocket.OPEN, "a peer that answers pings stays");
      await host.close();
    } finally {
      await quick.close();
    }
  });
});

describe("a message the relay fails on", () => {
  test("gets a non-fatal error and a log line; the socket goes on", async () => {
    const lines: string[] = [];
    const failing: RelayEndpoint = {
      open() {},
      close() {},
      isAnnounced: () => true,
      receive(connection: RelayConnection, frame: string) {
        if (frame === "fail") throw new Error("a fault inside the relay");
        connection.send({ type: "session-ready", clavisZoraz: frame });
      },
    };
    const sockets = createRelaySocketServer(failing, {
      heartbeatMs: 0,
      sendBufferBytes: 1 << 20,
      socketsPerClient: 8,
      announceTimeoutMs: 60_000,
      log: (line) => lines.push(line),
    });
    const server = createServer();
    server.on("upgrade", (req, socket, head) => sockets.handleUpgrade(req, socket, head));
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    try {
      const client = await RelayClient.connect(`http://127.0.0.1:${(server.address() as AddressInfo).port}/api`);
      client.send("fail");
      assert.deepEqual(await client.next(), {
        type: "error",
        message: "The relay could not handle this message",
        fatal: false,
      });
      assert.match(lines.join("\n"), /could not handle a message: Error: a fault inside the relay/);
      client.send("NEXT");
      assert.deepEqual(await client.next(), { type: "session-ready", clavisZoraz: "NEXT" });
      await client.close();
    } finally {
      await sockets.close();
      await new Promise((resolve) => server.close(resolve));
    }
  });
});

import { afterEach, describe, expect, it, vi } from "vitest";
import { relaySocketUrl } from "./relayBase";
import { SignalingSocket } from "./signalingSocket";
import { FakeSocket } from "./testing/fakeRelay";

afterEach(() => vi.restoreAllMocks());

function quiet() {
  vi.spyOn(console, "log").mockImplementation(() => {});
  return vi.spyOn(console, "error").mockImplementation(() => {});
}

describe("relaySocketUrl", () => {
  it.each([
    ["http://127.0.0.1:8787/api", "ws://127.0.0.1:8787/api/relay/ws"],
    ["https://service.example/api", "wss://service.example/api/relay/ws"],
  ])("turns %s into %s", (base, url) => expect(relaySocketUrl(base)).toBe(url));
});

describe("SignalingSocket", () => {
  it("sends the first message on open and only while open", async () => {
    quiet();
    const raw = new FakeSocket(null);
    const socket = new SignalingSocket({ onMessage: async () => {}, onError: () => {}, onClose: () => {} }, () => raw);
    const opened = socket.open("ws://x", { type: "host-session", clavisZoraz: "ABCD", peerId: "p", peerName: "P" });
    socket.send({ type: "ice-candidate", to: "q", payload: { candidate: "c" } });
    raw.openNow();
    await opened;
    expect(raw.sent).toEqual([{ type: "host-session", clavisZoraz: "ABCD", peerId: "p", peerName: "P" }]);
    socket.close();
    socket.send({ type: "ice-candidate", to: "q", payload: { candidate: "c" } });
    expect(raw.sent.length).toBe(1);
  });

  it("handles messages one at a time in arrival order, past unparsable and failing ones", async () => {
    const error = quiet();
    const raw = new FakeSocket(null);
    const trace: string[] = [];
    const socket = new SignalingSocket(
      {
        onMessage: async (message) => {
          const { n } = message as { n: number };
          trace.push(`start ${n}`);
          await new Promise((resolve) => setTimeout(resolve, n === 1 ? 20 : 1));
          trace.push(`end ${n}`);
          if (n === 2) throw new Error("refused");
        },
        onError: () => {},
        onClose: () => {},
      },
      () => raw,
    );
    const opened = socket.open("ws://x", { type: "join-session", clavisZoraz: "ABCD", peerId: "p", peerName: "P" });
    raw.openNow();
    await opened;
    raw.deliver({ n: 1 });
    raw.deliver({ n: 2 });
    raw.deliver("{oops");
    raw.deliver({ n: 3 });
    await vi.waitFor(() => expect(trace.length).toBe(6));
    await socket.idle();
    expect(trace).toEqual(["start 1", "end 1", "start 2", "end 2", "start 3", "end 3"]);
    expect(error.mock.calls.map((call) => call[0])).toEqual([
      "[WebRTC] Failed to parse signaling message:",
      "[WebRTC] Failed to handle signaling message:",
    ]);
  });

  it("fails a pending open on an error, and at once when the socket cannot be made", async () => {
    quiet();
    const raw = new FakeSocket(null);
    const onError = vi.fn();
    const onClose = vi.fn();
    const socket = new SignalingSocket({ onMessage: async () => {}, onError, onClose }, () => raw);
    const opened = socket.open("ws://x", { type: "join-session", clavisZoraz: "ABCD", peerId: "p", peerName: "P" });
    raw.fail();
    await expect(opened).rejects.toThrow("Signaling connection failed");
    expect(onError).toHaveBeenCalledTimes(1);
    expect(onClose).toHaveBeenCalledTimes(1);

    const broken = new SignalingSocket({ onMessage: async () => {}, onError, onClose }, () => {
      throw new SyntaxError("Invalid URL");
    });
    await expect(
      broken.open("nope", { type: "join-session", clavisZoraz: "ABCD", peerId: "p", peerName: "P" }),
    ).rejects.toThrow("Invalid URL");
  });
});

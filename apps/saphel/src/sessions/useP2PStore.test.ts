import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NO_WEBRTC_MESSAGE } from "./PeerSessionManager";
import { FakePeerConnection, fakeConnections } from "./testing/fakeRtc";
import { FakeRelay, FakeSocket } from "./testing/fakeRelay";
import { makeSession, testEnvironment } from "./testing/sessionHarness";
import { setSessionEnvironment, useP2PStore } from "./useP2PStore";

const build = vi.hoisted(() => ({ upToDate: true }));
vi.mock("../frame/update/runUpdateCheck", () => ({ isBuildUpToDate: () => build.upToDate }));

const store = () => useP2PStore.getState();
const initial = useP2PStore.getState();

beforeEach(() => {
  for (const level of ["log", "warn", "error"] as const) vi.spyOn(console, level).mockImplementation(() => {});
  useP2PStore.setState(initial, true);
});

afterEach(() => {
  build.upToDate = true;
  store().disconnect();
  setSessionEnvironment(undefined);
  vi.restoreAllMocks();
  FakePeerConnection.registry.clear();
});

describe("useP2PStore", () => {
  it("starts with a random peer id and the name Player, and takes the signed-in user's", () => {
    expect(store().peerId).toMatch(/^[0-9a-f-]{36}$/);
    expect(store().peerName).toBe("Player");
    store().setPeerInfo("u1", "Mira");
    expect([store().peerId, store().peerName]).toEqual(["u1", "Mira"]);
  });

  it("hosts, lists a player once however often it is announced, and chats with it", async () => {
    const relay = new FakeRelay();
    setSessionEnvironment(testEnvironment(relay.factory, fakeConnections()));
    store().setPeerInfo("gm", "Game Master");
    await store().host("ABCD");
    expect(store()).toMatchObject({ role: "host", clavisZoraz: "ABCD", status: "connecting", error: null });
    await vi.waitFor(() => expect(store().status).toBe("connected"));

    const player = makeSession(relay, "client", "ann", "Ann");
    await player.manager.connect();
    await vi.waitFor(() => expect(store().manager!.getConnectedPeers().length).toBe(1));
    await store().manager!.handleSignalingMessage({ type: "peer-joined", peerId: "zed", peerName: "Zed" });
    await store().manager!.handleSignalingMessage({ type: "peer-joined", peerId: "bob", peerName: "Bob" });
    await store().manager!.handleSignalingMessage({ type: "peer-joined", peerId: "zed", peerName: "Zed 2" });
    expect(store().peers.map((p) => [p.id, p.name])).toEqual([
      ["ann", "Ann"],
      ["bob", "Bob"],
      ["zed", "Zed 2"],
    ]);

    store().sendChat("hello");
    expect(store().messages.map((m) => m.text)).toEqual(["hello"]);
    await vi.waitFor(() => expect(player.seen.chats.map((m) => m.text)).toEqual(["hello"]));
    player.manager.sendChat("hi");
    await vi.waitFor(() =>
      expect(store().messages.map((m) => [m.from, m.text])).toEqual([
        ["gm", "hello"],
        ["ann", "hi"],
      ]),
    );
  });

  it("adds its own line at once even with no open channel, and disconnect keeps the lines", async () => {
    const relay = new FakeRelay();
    setSessionEnvironment(testEnvironment(relay.factory, fakeConnections()));
    await store().host("ABCD");
    store().sendChat("anyone?");
    expect(store().messages.map((m) => m.text)).toEqual(["anyone?"]);
    store().disconnect();
    expect(store()).toMatchObject({
      manager: null,
      status: "disconnected",
      role: null,
      clavisZoraz: null,
      peers: [],
      error: null,
    });
    expect(store().messages.map((m) => m.text)).toEqual(["anyone?"]);
  });

  it("disconnects the first manager when hosting again and starts empty", async () => {
    const relay = new FakeRelay();
    setSessionEnvironment(testEnvironment(relay.factory, fakeConnections()));
    await store().host("ABCD");
    const first = store().manager!;
    store().sendChat("old");
    useP2PStore.setState({ peers: [{ id: "x", name: "X", role: "client" }] });
    await store().host("EFGH");
    expect(first.status).toBe("disconnected");
    expect(first.signaling).toBeNull();
    expect(store().manager).not.toBe(first);
    expect(store().messages).toEqual([]);
    expect(store().peers).toEqual([]);
    // The old manager's late reports do not reach the store.
    first.callbacks.onChat?.({ id: "1", from: "x", fromName: "X", text: "late", timestamp: 0 });
    expect(store().messages).toEqual([]);
  });

  it.each([
    ["host", "Update required - please restart the app to host sessions"],
    ["join", "Update required - please restart the app to join sessions"],
  ] as const)("an outdated build refuses to %s and keeps the running session", async (action, text) => {
    const relay = new FakeRelay();
    setSessionEnvironment(testEnvironment(relay.factory, fakeConnections()));
    await store().host("ABCD");
    await vi.waitFor(() => expect(store().status).toBe("connected"));
    const running = store().manager!;
    build.upToDate = false;
    await store()[action]("EFGH");
    expect(store()).toMatchObject({
      error: text,
      manager: running,
      clavisZoraz: "ABCD",
      role: "host",
      status: "connected",
    });
    expect(running.status).toBe("connected");
  });

  it("does nothing for sends without a manager", () => {
    expect(() => {
      store().sendChat("x");
      store().sendData("map:clear", {});
    }).not.toThrow();
    expect(store().messages).toEqual([]);
  });

  it.each([
    ["the relay socket fails", false, "Error: Signaling connection failed"],
    ["the page has no WebRTC", true, `Error: ${NO_WEBRTC_MESSAGE}`],
  ])("shows the failure when %s", async (_name, noWebRTC, text) => {
    const socket = new FakeSocket(null);
    const failing = () => {
      setTimeout(() => socket.fail(), 0);
      return socket;
    };
    setSessionEnvironment(testEnvironment(failing, fakeConnections(), !noWebRTC));
    await store().join("ABCD");
    expect(store().status).toBe("failed");
    expect(store().error).toBe(text);
  });

  it("shows a relay error and fails only when it is fatal", async () => {
    const relay = new FakeRelay();
    setSessionEnvironment(testEnvironment(relay.factory, fakeConnections()));
    await store().host("ABCD");
    await vi.waitFor(() => expect(store().status).toBe("connected"));
    await store().manager!.handleSignalingMessage({ type: "error", message: "Busy", fatal: false });
    expect([store().error, store().status]).toEqual(["Busy", "connected"]);
    await store().manager!.handleSignalingMessage({ type: "error", message: "Gone", fatal: true });
    expect([store().error, store().status]).toEqual(["Gone", "failed"]);
  });
});

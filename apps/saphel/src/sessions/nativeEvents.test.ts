import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installHost } from "../host/testing/fakeHost";
import { readWebRtcEvent, routeConnectionEvents, type WebRtcEvent } from "./nativeEvents";
import { NativePeerConnection } from "./NativePeerConnection";
import { createFakeBridge, type FakeBridge } from "./testing/fakeBridge";

const message = (connection: string, channel: string, data: string) => ({
  connection_id: connection,
  event_type: "data-channel-message",
  payload: { channel, data },
});

describe("readWebRtcEvent", () => {
  it.each([
    ["no record", null, null],
    ["a text", "{}", null],
    ["no connection", { event_type: "connection-state", payload: {} }, null],
    ["a connection that is no text", { connection_id: 1, event_type: "connection-state", payload: {} }, null],
    ["no type", { connection_id: "c1", payload: {} }, null],
    ["a message", message("c1", "data", "hi"), message("c1", "data", "hi")],
    [
      "a payload that is no record",
      { connection_id: "c1", event_type: "connection-state", payload: "connected" },
      { connection_id: "c1", event_type: "connection-state", payload: {} },
    ],
  ])("reads a record with %s", (_name, record, expected) => {
    expect(readWebRtcEvent(record)).toEqual(expected);
  });
});

describe("events the host hands over together", () => {
  let bridge: FakeBridge;
  let uninstall: () => void;
  beforeEach(() => {
    for (const level of ["log", "error"] as const) vi.spyOn(console, level).mockImplementation(() => {});
    bridge = createFakeBridge();
    uninstall = installHost(bridge.host);
  });
  afterEach(() => {
    uninstall();
    vi.restoreAllMocks();
  });

  async function routed(...ids: string[]) {
    const seen: Array<[string, string, unknown]> = [];
    for (const id of ids)
      await routeConnectionEvents(id, (event: WebRtcEvent) => seen.push([id, event.event_type, event.payload]));
    return seen;
  }

  it("reach each connection's handler one by one, in order across connections; a malformed one is told and skipped", async () => {
    const seen = await routed("c1", "c2");
    bridge.emitAll([
      message("c1", "a", "1"),
      message("c1", "a", "2"),
      { connection_id: "c2", event_type: "data-channel-open", payload: { channel: "a" } },
      { event_type: "data-channel-message", payload: { channel: "a", data: "lost" } },
      message("c1", "b", "3"),
      { connection_id: "elsewhere", event_type: "connection-state", payload: { state: "connected" } },
      message("c1", "a", "4"),
    ]);
    expect(seen).toEqual([
      ["c1", "data-channel-message", { channel: "a", data: "1" }],
      ["c1", "data-channel-message", { channel: "a", data: "2" }],
      ["c2", "data-channel-open", { channel: "a" }],
      ["c1", "data-channel-message", { channel: "b", data: "3" }],
      ["c1", "data-channel-message", { channel: "a", data: "4" }],
    ]);
    expect(console.error).toHaveBeenCalledWith(
      '[WebRTC-Native] Ignored a "webrtc-event" without its connection or type:',
      expect.objectContaining({ payload: { channel: "a", data: "lost" } }),
    );
  });

  it("reach a channel each in order, also past a message whose handler throws", async () => {
    const connection = new NativePeerConnection();
    await connection.init();
    const received: unknown[] = [];
    connection.ondatachannel = ({ channel }) => {
      channel.onmessage = (event) => {
        if (event.data === "bad") throw new Error("the handler failed");
        received.push(event.data);
      };
    };
    const id = connection.connectionId;
    bridge.emitAll([
      message(id, "late", "early"),
      { connection_id: id, event_type: "data-channel-open", payload: { channel: "late" } },
      message(id, "late", "1"),
      message(id, "late", "bad"),
      message(id, "late", "2"),
      { connection_id: id, event_type: "data-channel-open", payload: { channel: "other" } },
      message(id, "late", "3"),
    ]);
    expect(received).toEqual(["early", "1", "2", "3"]);
    expect(console.error).toHaveBeenCalledWith(
      expect.stringMatching(/listener of "webrtc-event" failed/),
      expect.objectContaining({ message: "the handler failed" }),
    );
  });
});

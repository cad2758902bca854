import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installHost } from "../host/testing/fakeHost";
import { CHANNEL_MESSAGES, readWebRtcBatch, routeConnectionEvents, type WebRtcEvent } from "./nativeEvents";
import { NativePeerConnection } from "./NativePeerConnection";
import { createFakeBridge, type FakeBridge } from "./testing/fakeBridge";

describe("readWebRtcBatch", () => {
  const good = { connection_id: "c1", event_type: "data-channel-open", payload: { channel: "data" } };
  it.each([
    ["no record", null, /holds no list of events/],
    ["a text", "[]", /holds no list of events/],
    ["no list", { events: { 0: good } }, /holds no list of events/],
    ["an entry that is no record", { events: [good, 7] }, /event 1 is not a record/],
    [
      "an entry without its connection",
      { events: [good, { event_type: "x", payload: {} }] },
      /event 1 names no connection/,
    ],
    ["an entry without its type", { events: [{ connection_id: "c1", payload: {} }] }, /event 0 has no type/],
    [
      "messages without their channel",
      { events: [good, { connection_id: "c1", event_type: CHANNEL_MESSAGES, payload: { data: ["a"] } }] },
      /event 1 names no channel/,
    ],
    [
      "messages that are not a list",
      { events: [{ connection_id: "c1", event_type: CHANNEL_MESSAGES, payload: { channel: "data", data: "a" } }] },
      /event 0 holds messages that are not texts/,
    ],
    [
      "a message that is not a text",
      {
        events: [{ connection_id: "c1", event_type: CHANNEL_MESSAGES, payload: { channel: "data", data: ["a", 2] } }],
      },
      /event 0 holds messages that are not texts/,
    ],
  ])("refuses a record with %s, naming what is wrong", (_name, record, error) => {
    expect(() => readWebRtcBatch(record)).toThrow(error);
  });

  it("reads every entry in order, an entry without a payload as an empty one", () => {
    const messages = { connection_id: "c2", event_type: CHANNEL_MESSAGES, payload: { channel: "d", data: ["x", "y"] } };
    expect(readWebRtcBatch({ events: [good, { connection_id: "c1", event_type: "closed" }, messages] })).toEqual([
      good,
      { connection_id: "c1", event_type: "closed", payload: {} },
      messages,
    ]);
  });
});

describe("a record from the host", () => {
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

  it("reaches each connection's handler in the order of the record, across connections", async () => {
    const seen = await routed("c1", "c2");
    bridge.deliverRecord({
      events: [
        { connection_id: "c1", event_type: CHANNEL_MESSAGES, payload: { channel: "a", data: ["1", "2"] } },
        { connection_id: "c2", event_type: "data-channel-open", payload: { channel: "a" } },
        { connection_id: "c1", event_type: CHANNEL_MESSAGES, payload: { channel: "b", data: ["3"] } },
        { connection_id: "elsewhere", event_type: "connection-state", payload: { state: "connected" } },
        { connection_id: "c1", event_type: CHANNEL_MESSAGES, payload: { channel: "a", data: ["4"] } },
      ],
    });
    expect(seen).toEqual([
      ["c1", CHANNEL_MESSAGES, { channel: "a", data: ["1", "2"] }],
      ["c2", "data-channel-open", { channel: "a" }],
      ["c1", CHANNEL_MESSAGES, { channel: "b", data: ["3"] }],
      ["c1", CHANNEL_MESSAGES, { channel: "a", data: ["4"] }],
    ]);
  });

  it("that is malformed delivers none of its events and says why", async () => {
    const seen = await routed("c1");
    bridge.deliverRecord({
      events: [
        { connection_id: "c1", event_type: CHANNEL_MESSAGES, payload: { channel: "a", data: ["1"] } },
        { connection_id: "c1", event_type: CHANNEL_MESSAGES, payload: { channel: "a", data: [2] } },
      ],
    });
    expect(seen).toEqual([]);
    expect(console.error).toHaveBeenCalledWith(
      "[WebRTC-Native]",
      expect.stringMatching(/"webrtc-events" record: event 1 holds messages that are not texts/),
    );
  });

  it("hands a channel each of its messages in order, also past a message whose handler throws", async () => {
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
    bridge.deliverRecord({
      events: [
        { connection_id: id, event_type: CHANNEL_MESSAGES, payload: { channel: "late", data: ["early"] } },
        { connection_id: id, event_type: "data-channel-open", payload: { channel: "late" } },
        { connection_id: id, event_type: CHANNEL_MESSAGES, payload: { channel: "late", data: ["1", "bad", "2"] } },
        { connection_id: id, event_type: "data-channel-open", payload: { channel: "other" } },
        { connection_id: id, event_type: CHANNEL_MESSAGES, payload: { channel: "late", data: ["3"] } },
      ],
    });
    expect(received).toEqual(["early", "1", "2", "3"]);
    expect(console.error).toHaveBeenCalledWith(expect.objectContaining({ message: "the handler failed" }));
  });
});

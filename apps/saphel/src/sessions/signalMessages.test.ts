import { describe, expect, it } from "vitest";
import { readIncomingSignal } from "./signalMessages";

describe("readIncomingSignal", () => {
  it.each([
    [{ type: "session-ready", extra: 1 }, { type: "session-ready" }],
    [
      { type: "peer-joined", peerId: "p", peerName: "Ann" },
      { type: "peer-joined", peerId: "p", peerName: "Ann" },
    ],
    [
      { type: "peer-joined", peerId: "p" },
      { type: "peer-joined", peerId: "p", peerName: "" },
    ],
    [
      { type: "host-info", hostId: "h", hostName: "GM" },
      { type: "host-info", hostId: "h", hostName: "GM" },
    ],
    [
      { type: "forwarded-offer", from: "h", payload: { type: "offer", sdp: "v=0", junk: true } },
      { type: "forwarded-offer", from: "h", payload: { type: "offer", sdp: "v=0" } },
    ],
    [
      {
        type: "forwarded-ice-candidate",
        from: "h",
        payload: { candidate: "c", sdpMid: "0", sdpMLineIndex: 0, usernameFragment: "u" },
      },
      {
        type: "forwarded-ice-candidate",
        from: "h",
        payload: { candidate: "c", sdpMid: "0", sdpMLineIndex: 0, usernameFragment: "u" },
      },
    ],
    [
      { type: "peer-left", peerId: "p" },
      { type: "peer-left", peerId: "p" },
    ],
    [
      { type: "error", message: "No such session", fatal: true },
      { type: "error", message: "No such session", fatal: true },
    ],
    [
      { type: "error", fatal: "yes" },
      { type: "error", message: "Relay error", fatal: false },
    ],
    [{ type: "something-new" }, { type: "unknown", originalType: "something-new" }],
  ])("reads %j", (raw, expected) => {
    expect(readIncomingSignal(raw)).toEqual(expected);
  });

  it.each([
    null,
    "text",
    [1],
    { noType: true },
    { type: "peer-joined", peerId: "" },
    { type: "peer-joined", peerId: 5 },
    { type: "host-info" },
    { type: "forwarded-offer", from: "h", payload: { type: "offer" } },
    { type: "forwarded-answer", payload: { type: "answer", sdp: "v=0" } },
    { type: "forwarded-ice-candidate", from: "h", payload: { sdpMid: "0" } },
    { type: "peer-left" },
  ])("refuses %j", (raw) => {
    expect(readIncomingSignal(raw)).toBeNull();
  });
});

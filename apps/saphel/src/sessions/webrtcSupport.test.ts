import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeHost, installHost } from "../host/testing/fakeHost";
import { initWebRTC, resetWebRTCDetection, useNativeWebRTC } from "./webrtcSupport";

let uninstall: (() => void) | null = null;
let warn: ReturnType<typeof vi.fn<(...args: unknown[]) => void>>;
const g = globalThis as { RTCPeerConnection?: unknown };

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  warn = vi.fn<(...args: unknown[]) => void>();
  vi.spyOn(console, "warn").mockImplementation(warn);
});

afterEach(() => {
  uninstall?.();
  uninstall = null;
  delete g.RTCPeerConnection;
  resetWebRTCDetection();
  vi.restoreAllMocks();
});

describe("initWebRTC", () => {
  it("uses the web view's own WebRTC without asking the host", async () => {
    g.RTCPeerConnection = function RTCPeerConnection() {};
    const host = createFakeHost({ webrtc_is_available: () => true });
    uninstall = installHost(host);
    resetWebRTCDetection();
    expect(await initWebRTC()).toBe(true);
    expect(useNativeWebRTC()).toBe(false);
    expect(host.calls).toEqual([]);
  });

  it("uses the native bridge when the host has it, deciding once", async () => {
    const host = createFakeHost({ webrtc_is_available: () => true });
    uninstall = installHost(host);
    resetWebRTCDetection();
    const answers = await Promise.all([initWebRTC(), initWebRTC()]);
    expect(await initWebRTC()).toBe(true);
    expect(answers).toEqual([true, true]);
    expect(useNativeWebRTC()).toBe(true);
    expect(host.calls.map((c) => c.command)).toEqual(["webrtc_is_available"]);
  });

  it.each([
    ["outside the host", undefined],
    ["in a host without the bridge", createFakeHost({})],
    ["in a host whose bridge says no", createFakeHost({ webrtc_is_available: () => false })],
  ])("answers false and warns once %s", async (_name, host) => {
    uninstall = installHost(host);
    resetWebRTCDetection();
    expect(await initWebRTC()).toBe(false);
    expect(await initWebRTC()).toBe(false);
    expect(useNativeWebRTC()).toBe(false);
    expect(warn.mock.calls).toEqual([["[WebRTC] No WebRTC support available. P2P connections will not work."]]);
  });
});

import { afterEach, describe, expect, it, vi } from "vitest";
import { invoke, NOT_IN_HOST } from "./invoke";
import { isDesktop } from "./isDesktop";
import { listen } from "./listen";
import { createFakeHost, installHost } from "./testing/fakeHost";

let restore: (() => void) | null = null;
afterEach(() => {
  restore?.();
  restore = null;
  vi.restoreAllMocks();
});

describe("invoke", () => {
  it("is unavailable and says so outside the host", async () => {
    restore = installHost(undefined);
    expect(isDesktop()).toBe(false);
    await expect(invoke("webrtc_is_available")).rejects.toThrow(NOT_IN_HOST);
  });

  it("passes command and arguments through and resolves with the answer", async () => {
    const host = createFakeHost({ "plugin:fs|exists": (args) => args.path === "/home/u/x" });
    restore = installHost(host);
    expect(isDesktop()).toBe(true);
    await expect(invoke("plugin:fs|exists", { path: "/home/u/x" })).resolves.toBe(true);
    await expect(invoke("plugin:fs|exists", { path: "/elsewhere" })).resolves.toBe(false);
    expect(host.calls.map((c) => c.args)).toEqual([{ path: "/home/u/x" }, { path: "/elsewhere" }]);
  });

  it("rejects with the host's error text unchanged", async () => {
    restore = installHost(createFakeHost({}));
    await expect(invoke("nope")).rejects.toBe("Command nope not found");
  });
});

describe("listen", () => {
  it("subscribes with a callback id, receives only its event, and unsubscribes once", async () => {
    const host = createFakeHost({
      "plugin:event|listen": (args) => (args.event === "webrtc-event" ? 41 : 0),
      "plugin:event|unlisten": () => null,
    });
    restore = installHost(host);
    const received: unknown[] = [];
    const unlisten = await listen<{ kind: string }>("webrtc-event", (m) => received.push(m.payload));
    const listenCall = host.calls[0];
    expect(listenCall.command).toBe("plugin:event|listen");
    expect(typeof listenCall.args.handler).toBe("number");
    expect(host.callbackCount()).toBe(1);

    host.deliver({ event: "webrtc-event", id: 41, payload: { kind: "open" } });
    host.deliver({ event: "other-event", id: 7, payload: { kind: "ignored" } });
    host.deliver("not a message");
    expect(received).toEqual([{ kind: "open" }]);

    await unlisten();
    await unlisten();
    expect(host.calls.filter((c) => c.command === "plugin:event|unlisten")).toEqual([
      { command: "plugin:event|unlisten", args: { event: "webrtc-event", eventId: 41 } },
    ]);
    expect(host.callbackCount()).toBe(0);
    host.deliver({ event: "webrtc-event", id: 41, payload: { kind: "late" } });
    expect(received).toHaveLength(1);
  });

  it("drops its callback when the subscription is refused", async () => {
    const host = createFakeHost({});
    restore = installHost(host);
    await expect(listen("webrtc-event", () => {})).rejects.toBe("Command plugin:event|listen not found");
    expect(host.callbackCount()).toBe(0);
  });

  // What reaches the handler for each message the host hands over: a handler
  // that throws on "bad" loses that event only.
  it.each([
    ["a single payload", { payload: "a" }, ["a"], null],
    ["a single payload whose handler throws", { payload: "bad" }, [], /listener of "webrtc-event" failed/],
    ["several payloads, in order", { payloads: ["a", "b", { c: 1 }] }, ["a", "b", { c: 1 }], null],
    ["an empty crossing", { payloads: [] }, [], null],
    [
      "payloads past one whose handler throws",
      { payloads: ["a", "bad", "b"] },
      ["a", "b"],
      /listener of "webrtc-event" failed/,
    ],
    ["payloads that are not a list", { payloads: { 0: "a" } }, [], /"webrtc-event": its payloads are not a list/],
    ["payloads that are a text", { payloads: "ab" }, [], /"webrtc-event": its payloads are not a list/],
  ])("hands over %s", async (_name, delivery, expected, error) => {
    const host = createFakeHost({ "plugin:event|listen": () => 41 });
    restore = installHost(host);
    vi.spyOn(console, "error").mockImplementation(() => {});
    const received: unknown[] = [];
    await listen("webrtc-event", (m) => {
      expect(m).toMatchObject({ event: "webrtc-event", id: 41 });
      if (m.payload === "bad") throw new Error("the handler failed");
      received.push(m.payload);
    });
    host.deliver({ event: "webrtc-event", id: 41, ...delivery });
    expect(received).toEqual(expected);
    const errors = vi.mocked(console.error).mock.calls.map(([first]) => String(first));
    expect(errors).toEqual(error ? [expect.stringMatching(error)] : []);
  });

  it("stops handing over a crossing's payloads once unsubscribed", async () => {
    const host = createFakeHost({ "plugin:event|listen": () => 41, "plugin:event|unlisten": () => null });
    restore = installHost(host);
    const received: unknown[] = [];
    const unlisten = await listen("webrtc-event", (m) => {
      received.push(m.payload);
      if (m.payload === "last wanted") void unlisten();
    });
    host.deliver({ event: "webrtc-event", id: 41, payloads: ["first", "last wanted", "unwanted"] });
    expect(received).toEqual(["first", "last wanted"]);
  });
});

// The sketch map's pointer mapping, its checks of what peers send, the
// grid, and the session's picture that a player's handler keeps.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PeerSessionManager } from "../../sessions/PeerSessionManager";
import type { MessageHandler, PeerMessage } from "../../sessions/peerMessage";
import { useP2PStore } from "../../sessions/useP2PStore";
import {
  EMPTY_PICTURE,
  followSketchMap,
  keptDotCount,
  MAX_KEPT_DOTS,
  newestDots,
  sketchHistoryHandler,
  useSketchHistory,
} from "./sketchHistory";
import type { SketchContext } from "./sketchPainting";
import { paintBackground } from "./sketchPainting";
import { canvasPoint, readSketchStroke } from "./sketchStroke";

/** A drawing context that writes down what is drawn. */
function recordingContext() {
  const calls: string[] = [];
  const ctx = {
    fillStyle: "",
    strokeStyle: "",
    lineWidth: 0,
    fillRect: (x: number, y: number, w: number, h: number) => calls.push(`fillRect ${x},${y},${w},${h}`),
    beginPath: () => calls.push("beginPath"),
    moveTo: (x: number, y: number) => calls.push(`moveTo ${x},${y}`),
    lineTo: (x: number, y: number) => calls.push(`lineTo ${x},${y}`),
    stroke: () => calls.push("stroke"),
    arc: (x: number, y: number, r: number) => calls.push(`arc ${x},${y},${r}`),
    fill: () => calls.push(`fill ${ctx.fillStyle}`),
  } as SketchContext & { fillStyle: string };
  return { ctx, calls };
}

const message = (type: string, payload: unknown): PeerMessage => ({ type, from: "host", payload });

describe("the pointer on the shown canvas", () => {
  it.each([
    ["400 × 300 shown", { left: 0, top: 0, width: 400, height: 300 }, [100, 50], { x: 200, y: 100 }],
    ["offset and stretched", { left: 10, top: 20, width: 1600, height: 300 }, [810, 170], { x: 400, y: 300 }],
    ["the bottom right corner", { left: 0, top: 0, width: 800, height: 600 }, [800, 600], { x: 800, y: 600 }],
  ])("%s", (_, shown, [clientX, clientY], expected) => {
    expect(canvasPoint({ clientX, clientY }, shown)).toEqual(expected);
  });

  it("maps nothing on a canvas that is not shown", () => {
    expect(canvasPoint({ clientX: 5, clientY: 5 }, { left: 0, top: 0, width: 0, height: 300 })).toBeNull();
  });
});

describe("a stroke from a peer", () => {
  it.each([
    ["a dot", { x: 10.5, y: 20.25, color: "#c9a227", size: 4 }, true],
    ["the corners and the size limits", { x: 0, y: 600, color: "#FFF", size: 20 }, true],
    ["a colour with alpha", { x: 800, y: 0, color: "#11223344", size: 2 }, true],
    ["x beyond the canvas", { x: 800.5, y: 1, color: "#fff", size: 4 }, false],
    ["a negative y", { x: 1, y: -1, color: "#fff", size: 4 }, false],
    ["NaN", { x: Number.NaN, y: 1, color: "#fff", size: 4 }, false],
    ["an infinite coordinate", { x: 1, y: Number.POSITIVE_INFINITY, color: "#fff", size: 4 }, false],
    ["a number as text", { x: "1", y: 1, color: "#fff", size: 4 }, false],
    ["a size too small", { x: 1, y: 1, color: "#fff", size: 1 }, false],
    ["a size too large", { x: 1, y: 1, color: "#fff", size: 1e6 }, false],
    ["a colour that is not hexadecimal", { x: 1, y: 1, color: "url(x)", size: 4 }, false],
    ["a very long colour", { x: 1, y: 1, color: `#${"f".repeat(100_000)}`, size: 4 }, false],
    ["no colour", { x: 1, y: 1, size: 4 }, false],
    ["a list", [1, 2, "#fff", 4], false],
    ["null", null, false],
  ])("%s", (_, payload, usable) => {
    const dot = readSketchStroke(payload);
    if (usable) expect(dot).toEqual(payload);
    else expect(dot).toBeNull();
  });
});

const p2pInitial = useP2PStore.getState();
beforeEach(() => useSketchHistory.setState(EMPTY_PICTURE));
const kept = () => newestDots(useSketchHistory.getState(), Infinity);
afterEach(() => {
  vi.restoreAllMocks();
  useP2PStore.setState(p2pInitial, true);
});

const dot = (x: number) => ({ x, y: 6, color: "#fff", size: 3 });

describe("the session's picture", () => {
  it("keeps each stroke's dot, empties on clear, and ignores other types", () => {
    const handler = sketchHistoryHandler();
    handler(message("map:stroke", { x: 0, y: 0, color: "#c9a227", size: 20 }));
    handler(message("mundus:fabrica-moved", dot(1)));
    expect(kept()).toEqual([{ x: 0, y: 0, color: "#c9a227", size: 20 }]);
    expect(useSketchHistory.getState()).toMatchObject({ added: 1, clears: 0 });
    handler(message("map:clear", { width: 1, height: 1 }));
    expect(kept()).toEqual([]);
    expect(useSketchHistory.getState()).toMatchObject({ added: 1, clears: 1 });
  });

  it("drops a malformed stroke with a warning, and keeps what follows", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const handler = sketchHistoryHandler();
    expect(() => handler(message("map:stroke", { x: "a", y: 0, color: "#fff", size: 4 }))).not.toThrow();
    expect(() => handler(message("map:stroke", undefined))).not.toThrow();
    expect(warn).toHaveBeenCalledTimes(2);
    handler(message("map:stroke", dot(5)));
    expect(kept()).toEqual([dot(5)]);
  });

  it(`keeps at most ${MAX_KEPT_DOTS} dots, the newest, in order`, () => {
    const handler = sketchHistoryHandler();
    const total = MAX_KEPT_DOTS + 3000;
    for (let i = 0; i < total; i++) handler(message("map:stroke", dot(i % 800)));
    const state = useSketchHistory.getState();
    const count = keptDotCount(state);
    expect(count).toBeLessThanOrEqual(MAX_KEPT_DOTS);
    expect(count).toBeGreaterThan(MAX_KEPT_DOTS - 1100);
    expect(state.added).toBe(total);
    expect(newestDots(state, 3)).toEqual([total - 3, total - 2, total - 1].map((i) => dot(i % 800)));
  });

  it("follows every joined session whatever is shown, and starts each new session empty", () => {
    const handlers: MessageHandler[] = [];
    const manager = () =>
      ({
        addMessageHandler: (handler: MessageHandler) => {
          handlers.push(handler);
          return () => handlers.splice(handlers.indexOf(handler), 1);
        },
      }) as unknown as PeerSessionManager;
    const stop = followSketchMap();
    useP2PStore.setState({ manager: manager(), role: "client" });
    expect(handlers).toHaveLength(1);
    handlers[0](message("map:stroke", dot(1)));
    expect(kept()).toEqual([dot(1)]);
    // The session ends: its picture stays; the next one starts empty.
    useP2PStore.setState({ manager: null, role: null });
    expect(handlers).toHaveLength(0);
    expect(kept()).toEqual([dot(1)]);
    useP2PStore.setState({ manager: manager(), role: "host" });
    expect(handlers).toHaveLength(0);
    expect(kept()).toEqual([]);
    stop();
  });
});

describe("the grid", () => {
  it("paints 26 vertical and 19 horizontal grid lines over the whole canvas", () => {
    const { ctx, calls } = recordingContext();
    paintBackground(ctx);
    expect(calls[0]).toBe("fillRect 0,0,800,600");
    const lines = calls.filter((c) => c.startsWith("moveTo"));
    expect(lines.filter((c) => c.endsWith(",0") && !c.startsWith("moveTo 0,0"))).toHaveLength(25);
    expect(lines).toHaveLength(26 + 19);
    expect(lines.at(-1)).toBe("moveTo 0,576");
  });
});

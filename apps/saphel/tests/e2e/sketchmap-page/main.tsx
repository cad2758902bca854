// Test-only page for the sketch map's browser tests and benchmark: the
// sessions test page (hosting, joining, raw sends) with the SCAENA scene
// viewport beside it, which shows the host's or a player's sketch map.
// Built by those tests themselves; never part of the app bundle.
import { createRoot } from "react-dom/client";
import "../sessions-page/main";
import { SceneViewport } from "../../../src/characters/scaena/SceneViewport";
import { followSketchMap } from "../../../src/characters/sketchmap/sketchHistory";
import type { PeerMessage } from "../../../src/sessions/peerMessage";
import { useP2PStore } from "../../../src/sessions/useP2PStore";

const canvas = () => document.querySelector<HTMLCanvasElement>("[data-sketch-canvas]");

/** Messages seen by a handler registered after the sketch map's own. */
const after: PeerMessage[] = [];
/** The dots of the strokes this page got (a player) or sent (the host), in order, as "x,y". */
const strokes: string[] = [];
const dotKey = (payload: unknown) => {
  const { x, y } = payload as { x: number; y: number };
  return `${x},${y}`;
};

const api = {
  /** The colour of one pixel of the sketch canvas, as [r, g, b, a]. */
  pixel(x: number, y: number): number[] {
    const ctx = canvas()?.getContext("2d");
    if (!ctx) return [];
    return Array.from(ctx.getImageData(x, y, 1, 1).data);
  },
  /** Where a canvas point is on the screen. */
  clientPoint(x: number, y: number): { x: number; y: number } | null {
    const shown = canvas()?.getBoundingClientRect();
    if (!shown) return null;
    return { x: shown.left + (x * shown.width) / 800, y: shown.top + (y * shown.height) / 600 };
  },
  /** Registers a handler after the sketch map's, as other parts of the page do. */
  listenAfter(): void {
    useP2PStore.getState().manager?.addMessageHandler((message) => after.push(message));
  },
  after,
  /** Benchmark: records every stroke as it arrives. */
  recordStrokes(): void {
    useP2PStore.getState().manager?.addMessageHandler((message) => {
      if (message.type === "map:stroke") strokes.push(dotKey(message.payload));
    });
  },
  /** Benchmark: records every stroke the host sends. */
  recordSent(): void {
    const send = useP2PStore.getState().sendData;
    useP2PStore.setState({
      sendData: (type, payload, to) => {
        if (type === "map:stroke") strokes.push(dotKey(payload));
        return send(type, payload, to);
      },
    });
  },
  strokes,
  /** Benchmark: paints `count` dots with real mouse events, one every `everyMs`; resolves with the longest task seen. */
  async paint(count: number, everyMs: number): Promise<{ sent: number; longestTaskMs: number }> {
    const target = canvas();
    if (!target) throw new Error("no sketch canvas");
    let longestTaskMs = 0;
    const observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) longestTaskMs = Math.max(longestTaskMs, entry.duration);
    });
    observer.observe({ type: "longtask", buffered: false });
    // Tasks under 50 ms are not reported as long tasks: the page's own timing measures them too.
    let longestTimer = 0;
    const shown = target.getBoundingClientRect();
    const at = (i: number) => ({
      clientX: shown.left + ((i % 780) + 10) * (shown.width / 800),
      clientY: shown.top + (((Math.floor(i / 780) * 37) % 560) + 20) * (shown.height / 600),
    });
    target.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button: 0, ...at(0) }));
    const start = performance.now();
    for (let i = 0; i < count; i++) {
      const due = start + i * everyMs;
      const wait = due - performance.now();
      if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
      const begin = performance.now();
      target.dispatchEvent(new MouseEvent("mousemove", { bubbles: true, button: 0, ...at(i) }));
      longestTimer = Math.max(longestTimer, performance.now() - begin);
    }
    target.dispatchEvent(new MouseEvent("mouseup", { bubbles: true, button: 0 }));
    await new Promise((resolve) => setTimeout(resolve, 100));
    observer.disconnect();
    return { sent: count, longestTaskMs: Math.max(longestTaskMs, longestTimer) };
  },
};

declare global {
  interface Window {
    __sketch: typeof api;
  }
}
window.__sketch = api;

// As the shell does: the session's picture is kept whatever is shown.
followSketchMap();

const viewport = document.getElementById("viewport");
if (viewport) createRoot(viewport).render(<SceneViewport />);

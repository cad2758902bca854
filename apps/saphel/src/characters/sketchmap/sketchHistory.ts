// The sketch map's picture for the whole session, beside its canvases: the
// dots drawn since the last clearing. A player takes the host's dots
// whatever the player has open, so a canvas shown later draws every dot so
// far; the host keeps its own, so its canvas shown again agrees with the
// players'. Each new session starts with an empty grid.
import { create } from "zustand";
import { type MessageHandler, forEachSession } from "../../sessions";
import { MAP_CLEAR, MAP_STROKE, readSketchStroke, type SketchStroke } from "./sketchStroke";

/** Dots kept at most; past it the oldest go, a chunk at a time (about 5 MB of dots). */
export const MAX_KEPT_DOTS = 100_000;
/** Dots of one chunk: a new dot copies only the last chunk, never the whole picture. */
const CHUNK = 1024;

export interface SketchHistoryState {
  /** The dots since the last clearing, oldest first, in chunks of at most 1024. */
  chunks: readonly (readonly SketchStroke[])[];
  /** Counts clearings (and new sessions): a canvas repaints its grid when it changes. */
  clears: number;
  /** Counts dots ever added, so a canvas knows which dots it has not drawn yet. */
  added: number;
}

export const EMPTY_PICTURE: SketchHistoryState = { chunks: [], clears: 0, added: 0 };

export const useSketchHistory = create<SketchHistoryState>()(() => EMPTY_PICTURE);

export function keptDotCount(state: SketchHistoryState): number {
  return state.chunks.reduce((sum, chunk) => sum + chunk.length, 0);
}

/** The newest `count` dots kept, oldest first. */
export function newestDots(state: SketchHistoryState, count: number): SketchStroke[] {
  const dots: SketchStroke[] = [];
  for (let c = state.chunks.length - 1; c >= 0 && dots.length < count; c--) {
    const chunk = state.chunks[c];
    for (let i = chunk.length - 1; i >= 0 && dots.length < count; i--) dots.push(chunk[i]);
  }
  return dots.reverse();
}

export function addSketchDot(dot: SketchStroke): void {
  useSketchHistory.setState((s) => {
    const last = s.chunks.at(-1);
    let chunks = last && last.length < CHUNK ? [...s.chunks.slice(0, -1), [...last, dot]] : [...s.chunks, [dot]];
    const next = { chunks, clears: s.clears, added: s.added + 1 };
    if (keptDotCount(next) > MAX_KEPT_DOTS) chunks = chunks.slice(1);
    return { chunks, added: next.added };
  });
}

export function clearSketchDots(): void {
  useSketchHistory.setState((s) => ({ chunks: [], clears: s.clears + 1 }));
}

/** A player's receiver of the host's "map:stroke" and "map:clear"; what it cannot use is dropped with a warning. */
export function sketchHistoryHandler(): MessageHandler {
  return (message) => {
    if (message.type === MAP_CLEAR) {
      // The size in the payload is the host's canvas, which is every canvas's.
      clearSketchDots();
      return;
    }
    if (message.type !== MAP_STROKE) return;
    const dot = readSketchStroke(message.payload);
    if (!dot) {
      console.warn("[SketchMap] Dropped a malformed stroke from", message.from);
      return;
    }
    addSketchDot(dot);
  };
}

/** Keeps the picture with the page's session; answers the function that stops it. */
export function followSketchMap(): () => void {
  return forEachSession((manager, role) => {
    clearSketchDots();
    if (role === "client") return manager.addMessageHandler(sketchHistoryHandler());
  });
}

// When the world view draws: a frame is drawn only when something it shows
// may have changed (the store, the camera, the pointer over the view, a
// stroke or drag under way, a picture that finished loading), and now and
// then besides, for anything that changes the scene without telling: every
// KEEPALIVE_MS, or less often where a frame takes long to draw, and never
// while the user types (a key pushes it back). A view that redraws an
// unchanged scene sixty times a second keeps the page thread from answering
// keys on a slow machine. Its frame loop stops too while nothing is asked:
// whatever asks for a frame wakes it (`askRedraw`), and a timer wakes it for
// the keepalive, so a key typed beside an idle view costs the page one
// display frame, not every one until the next key.
import { DefaultLoadingManager } from "three";
import type { StoreApi } from "zustand";
import type { MundusState } from "../store/mundusState";

export const KEEPALIVE_MS = 1000;
/** The keepalive takes at most this share of the page thread (a frame that takes 100 ms: one every 2 s). */
const KEEPALIVE_SHARE = 0.05;

export interface RedrawDemand {
  /** Something may have changed since the last frame drawn. */
  wanted: boolean;
  /** When the last frame was drawn (performance.now()). */
  lastDrawn: number;
  /** How long the last frame took to draw (ms). */
  drawMs: number;
  /** When a key was last pressed (performance.now()). */
  lastKey: number;
  /** Starts the view's frame loop again if it stopped (set by the view while it runs). */
  wake: () => void;
}

/**
 * What wakes no view: a demand's `wake` while no view runs. Made here, once,
 * so that it holds nothing; a function made inside a view's set-up would keep
 * that view's whole scope (its renderer, canvas and scene) for as long as
 * the demand lives.
 */
export const WAKE_NO_VIEW = (): void => {};

export function createRedrawDemand(): RedrawDemand {
  return { wanted: true, lastDrawn: -Infinity, drawMs: 0, lastKey: -Infinity, wake: WAKE_NO_VIEW };
}

/** Asks for a frame: the next display frame draws, the view's loop woken for it if it stopped. */
export function askRedraw(demand: RedrawDemand): void {
  demand.wanted = true;
  demand.wake();
}

/**
 * Fields of the store the view shows nothing of: the timer of the next
 * combined solid of a prop edited in place, and whether that solid is being
 * made (the view changes when the solid arrives, not when it is asked for).
 */
const UNSEEN: ReadonlySet<keyof MundusState> = new Set(["_editingCSGDebounce", "editingCSGPending"]);

/** Whether the edited prop's preview stands as it stood: the same group, in the same place. */
function samePreview(state: MundusState, previous: MundusState): boolean {
  const now = state.editingPreview;
  const before = previous.editingPreview;
  if (now === before) return true;
  if (!now || !before) return false;
  return (
    now.mesh === before.mesh &&
    now.position === before.position &&
    now.rotation === before.rotation &&
    now.scale === before.scale
  );
}

/**
 * Whether a change of the store shows nothing: only the edited prop's record
 * (its preview, the same group in the same place, is moved by the editing
 * itself, which asks for a frame when it does) or a field the view never shows.
 */
function changesNothingShown(state: MundusState, previous: MundusState): boolean {
  if (!samePreview(state, previous)) return false;
  for (const key of Object.keys(state) as (keyof MundusState)[])
    if (key !== "editingPreview" && !UNSEEN.has(key) && state[key] !== previous[key]) return false;
  return true;
}

/** Every change of the store asks for a frame, but one that shows nothing (see changesNothingShown). */
export function watchStore(store: StoreApi<MundusState>, demand: RedrawDemand): () => void {
  return store.subscribe((state, previous) => {
    if (!changesNothingShown(state, previous)) askRedraw(demand);
  });
}

const INPUTS = ["pointerdown", "pointermove", "pointerup", "pointerleave", "wheel"] as const;

/**
 * The pointer over the view (gizmos light up, strokes are drawn), a resized
 * window and a picture that finished loading (a paper prop's sides) ask for
 * a frame; a key pressed anywhere in the page pushes the keepalive back.
 */
export function watchInput(container: HTMLElement, demand: RedrawDemand): () => void {
  const want = () => askRedraw(demand);
  for (const type of INPUTS) container.addEventListener(type, want, { passive: true });
  window.addEventListener("resize", want);
  const typed = () => {
    demand.lastKey = performance.now();
  };
  window.addEventListener("keydown", typed, { capture: true, passive: true });
  const loaded = DefaultLoadingManager.onProgress;
  DefaultLoadingManager.onProgress = (...args) => {
    want();
    loaded?.(...args);
  };
  return () => {
    for (const type of INPUTS) container.removeEventListener(type, want);
    window.removeEventListener("resize", want);
    window.removeEventListener("keydown", typed, { capture: true });
    DefaultLoadingManager.onProgress = loaded;
  };
}

/** Whether this display frame draws; `busy` is a camera that moved or a stroke or drag under way. */
export function redrawDue(demand: RedrawDemand, now: number, busy: boolean): boolean {
  if (!busy && !demand.wanted && keepaliveIn(demand, now) > 0) return false;
  demand.wanted = false;
  demand.lastDrawn = now;
  return true;
}

/** How long from `now` until the keepalive draws a frame unasked (0: it is due). */
export function keepaliveIn(demand: RedrawDemand, now: number): number {
  const keepalive = Math.max(KEEPALIVE_MS, demand.drawMs / KEEPALIVE_SHARE);
  const quietSince = Math.max(demand.lastDrawn, demand.lastKey);
  return Math.max(0, quietSince + keepalive - now);
}

/** Notes how long the frame just drawn took. */
export function frameDrawn(demand: RedrawDemand, startedAt: number, now: number): void {
  demand.drawMs = now - startedAt;
}

// The page's one keyboard router. Everything that answers keys registers a
// scope here instead of listening on the window itself, and the router asks
// the scopes in a fixed order of layers:
//
//   1. "dialog":  open questions and dialogs,
//   2. "overlay": editor overlays (the prop editors, a drawing plane) and floating panels,
//   3. "screen":  the app screen (DUDEZI's own keys, the prop editor as ZUZUDAVEDO's screen),
//   4. "view":    the 3D view (the fly keys).
//
// Within a layer a deeper scope (a drawing plane inside its editor) is asked
// before a shallower one, and of equal depth the one registered last first.
// A scope that takes a key ends the press: no scope after it sees it. A modal
// scope (a question, the full-screen prop editor) also keeps every key from
// the layers below it while it is registered, whether or not it took it.
//
// Keys typed into a text field are the field's: they reach only the scopes
// that ask for that key from fields (a question's Escape). A key whose
// default a control has already prevented was used by that control and is
// routed nowhere. While a canvas view or a modal scope is shown, Ctrl+A
// (select the whole page) and Backspace (go back) never act on the page
// unless the key was typed into a field.
import { isTextEntryTarget } from "./textEntry";

export type KeyLayer = "dialog" | "overlay" | "screen" | "view";

const LAYER_ORDER: Readonly<Record<KeyLayer, number>> = { dialog: 0, overlay: 1, screen: 2, view: 3 };

export interface KeyScope {
  layer: KeyLayer;
  /** A key press that reached this scope; true when the scope took it. */
  keyDown?(event: KeyboardEvent): boolean;
  /** Every key release, whatever took the press: a held key always learns of its release. */
  keyUp?(event: KeyboardEvent): void;
  /** The page lost the keyboard: releases of held keys will not come. */
  blur?(): void;
  /** Keys (`KeyboardEvent.key`) that still reach this scope when typed into a text field. */
  fieldKeys?: readonly string[];
  /** Keeps every key from the layers below while registered. */
  modal?: boolean;
  /** A canvas view: the page's own Ctrl+A and Backspace are kept from acting while it is shown. */
  canvas?: boolean;
  /** Within its layer, a greater depth is asked first (0 when absent). */
  depth?: number;
}

interface Entry {
  scope: KeyScope;
  order: number;
}

const entries: Entry[] = [];
let registrations = 0;
let listening = false;

function byPrecedence(a: Entry, b: Entry): number {
  return (
    LAYER_ORDER[a.scope.layer] - LAYER_ORDER[b.scope.layer] ||
    (b.scope.depth ?? 0) - (a.scope.depth ?? 0) ||
    b.order - a.order
  );
}

/** Ctrl+A and a bare Backspace: what the page itself would do with them outside a field. */
function isPageDefault(event: KeyboardEvent): boolean {
  if (event.altKey) return false;
  if (event.ctrlKey || event.metaKey) return event.key.toLowerCase() === "a";
  return event.key === "Backspace";
}

/** The window's key-press listener: routes one press through the scopes. */
function routeKeyDown(event: KeyboardEvent): void {
  if (event.defaultPrevented) return;
  const typing = event.isComposing || isTextEntryTarget(event.target);
  const ordered = [...entries].sort(byPrecedence);
  let floor = Number.POSITIVE_INFINITY;
  for (const entry of ordered) {
    // A scope that an earlier one closed during this press is gone.
    if (!entries.includes(entry)) continue;
    const { scope } = entry;
    const layer = LAYER_ORDER[scope.layer];
    if (layer > floor) break;
    if (scope.modal) floor = Math.min(floor, layer);
    if (typing && !scope.fieldKeys?.includes(event.key)) continue;
    if (scope.keyDown?.(event)) break;
  }
  if (!typing && !event.defaultPrevented && isPageDefault(event)) {
    if (entries.some(({ scope }) => scope.canvas || scope.modal)) event.preventDefault();
  }
}

function routeKeyUp(event: KeyboardEvent): void {
  for (const { scope } of [...entries]) scope.keyUp?.(event);
}

function routeBlur(): void {
  for (const { scope } of [...entries]) scope.blur?.();
}

function listen(on: boolean): void {
  if (on === listening || typeof window === "undefined") return;
  listening = on;
  const method = on ? window.addEventListener : window.removeEventListener;
  method.call(window, "keydown", routeKeyDown as EventListener);
  method.call(window, "keyup", routeKeyUp as EventListener);
  method.call(window, "blur", routeBlur);
}

/** Adds a scope; returns its removal (safe to call more than once). */
export function registerKeyScope(scope: KeyScope): () => void {
  const entry: Entry = { scope, order: ++registrations };
  entries.push(entry);
  listen(true);
  return () => {
    const at = entries.indexOf(entry);
    if (at < 0) return;
    entries.splice(at, 1);
    if (entries.length === 0) listen(false);
  };
}

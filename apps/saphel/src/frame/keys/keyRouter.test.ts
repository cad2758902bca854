// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { registerKeyScope, type KeyScope } from "./keyRouter";
import { isTextEntryTarget } from "./textEntry";

const removers: (() => void)[] = [];
afterEach(() => {
  while (removers.length) removers.pop()!();
  document.body.innerHTML = "";
});

/** A scope that records the keys it sees and takes the ones it is given. */
function scope(name: string, log: string[], takes: readonly string[], extra: Partial<KeyScope> = {}): void {
  removers.push(
    registerKeyScope({
      layer: "screen",
      ...extra,
      keyDown(event) {
        log.push(`${name}:${event.key}`);
        return takes.includes(event.key);
      },
    }),
  );
}

/** Presses a key on a target (the page's body unless given); gives the event afterwards. */
function press(key: string, init: KeyboardEventInit = {}, target: HTMLElement = document.body): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

function field(html = '<input type="text">'): HTMLElement {
  document.body.insertAdjacentHTML("beforeend", html);
  return document.body.lastElementChild as HTMLElement;
}

describe("key router", () => {
  it("asks dialogs, then overlays, then the screen, then the 3D view, whatever the order they came in", () => {
    const log: string[] = [];
    scope("view", log, [], { layer: "view" });
    scope("screen", log, [], { layer: "screen" });
    scope("dialog", log, [], { layer: "dialog" });
    scope("overlay", log, [], { layer: "overlay" });
    press("x");
    expect(log).toEqual(["dialog:x", "overlay:x", "screen:x", "view:x"]);
  });

  it.each([
    { taker: "dialog", seen: ["dialog:Delete"] },
    { taker: "overlay", seen: ["dialog:Delete", "overlay:Delete"] },
    { taker: "screen", seen: ["dialog:Delete", "overlay:Delete", "screen:Delete"] },
  ])("a key taken by the $taker reaches no lower scope", ({ taker, seen }) => {
    const log: string[] = [];
    for (const layer of ["dialog", "overlay", "screen", "view"] as const)
      scope(layer, log, layer === taker ? ["Delete"] : [], { layer });
    press("Delete");
    expect(log).toEqual(seen);
  });

  it("a modal scope keeps every key from the layers below, taken or not; its own layer is still asked", () => {
    const log: string[] = [];
    scope("world", log, ["Delete"], { layer: "screen" });
    scope("fly", log, ["w"], { layer: "view" });
    scope("panel", log, [], { layer: "overlay" });
    const remove = registerKeyScope({ layer: "overlay", modal: true });
    press("Delete");
    press("w");
    expect(log).toEqual(["panel:Delete", "panel:w"]);
    remove();
    press("Delete");
    expect(log.slice(2)).toEqual(["panel:Delete", "world:Delete"]);
  });

  it("within a layer a deeper scope comes first, and of equal depth the newest", () => {
    const log: string[] = [];
    scope("plane", log, [], { layer: "overlay", depth: 1 });
    scope("editor", log, [], { layer: "overlay" });
    scope("panel", log, [], { layer: "overlay" });
    press("Enter");
    expect(log).toEqual(["plane:Enter", "panel:Enter", "editor:Enter"]);
  });

  it.each([
    { what: "a text field", html: '<input type="text">' },
    { what: "a number field", html: '<input type="number">' },
    { what: "a text area", html: "<textarea></textarea>" },
    { what: "rich text", html: '<div contenteditable="true">x</div>' },
  ])("keys typed into $what reach only the scopes that ask for that key from fields", ({ html }) => {
    const log: string[] = [];
    scope("question", log, ["Escape"], { layer: "dialog", fieldKeys: ["Escape"] });
    scope("editor", log, ["Enter", "r", "Delete"], { layer: "overlay" });
    scope("world", log, ["Delete", "z"], { layer: "screen" });
    const target = field(html);
    for (const key of ["r", "2", "Delete", "Backspace", "Enter"]) press(key, {}, target);
    press("z", { ctrlKey: true }, target);
    expect(log).toEqual([]);
    press("Escape", {}, target);
    expect(log).toEqual(["question:Escape"]);
  });

  it("keys typed during composition belong to the field's input method", () => {
    const log: string[] = [];
    scope("world", log, ["Delete"]);
    press("Delete", { isComposing: true });
    expect(log).toEqual([]);
  });

  it("a key whose default a control already prevented is routed nowhere", () => {
    const log: string[] = [];
    scope("world", log, ["Delete"]);
    const button = field("<button>x</button>");
    button.addEventListener("keydown", (event) => event.preventDefault());
    press("Delete", {}, button);
    expect(log).toEqual([]);
  });

  it("a scope closed by an earlier one during the same press is not asked", () => {
    const log: string[] = [];
    let removeLower = () => {};
    removers.push(
      registerKeyScope({
        layer: "overlay",
        keyDown: () => {
          removeLower();
          return false;
        },
      }),
    );
    removeLower = registerKeyScope({ layer: "screen", keyDown: () => (log.push("lower"), true) });
    press("Escape");
    expect(log).toEqual([]);
  });

  it.each([
    { what: "Ctrl+A over a canvas view", key: "a", init: { ctrlKey: true }, canvas: true, kept: true },
    { what: "Cmd+A over a canvas view", key: "A", init: { metaKey: true }, canvas: true, kept: true },
    { what: "Backspace over a canvas view", key: "Backspace", init: {}, canvas: true, kept: true },
    {
      what: "Ctrl+A in a field over a canvas view",
      key: "a",
      init: { ctrlKey: true },
      canvas: true,
      inField: true,
      kept: false,
    },
    { what: "Ctrl+A over a screen of text", key: "a", init: { ctrlKey: true }, canvas: false, kept: false },
    { what: "Ctrl+A with a question open", key: "a", init: { ctrlKey: true }, canvas: false, modal: true, kept: true },
    { what: "a plain a over a canvas view", key: "a", init: {}, canvas: true, kept: false },
  ])("$what: the page's own action is kept away: $kept", ({ key, init, canvas, modal, inField, kept }) => {
    removers.push(registerKeyScope({ layer: "screen", canvas }));
    if (modal) removers.push(registerKeyScope({ layer: "dialog", modal: true }));
    const event = press(key, init, inField ? field() : document.body);
    expect(event.defaultPrevented).toBe(kept);
  });

  it("every scope hears every key release and the loss of focus, even below a question", () => {
    const released: string[] = [];
    let blurred = 0;
    removers.push(
      registerKeyScope({ layer: "view", keyUp: (event) => released.push(event.key), blur: () => blurred++ }),
      registerKeyScope({ layer: "dialog", modal: true, keyDown: () => true }),
    );
    window.dispatchEvent(new KeyboardEvent("keyup", { key: "w" }));
    window.dispatchEvent(new Event("blur"));
    expect(released).toEqual(["w"]);
    expect(blurred).toBe(1);
  });

  it("listens on the window only while a scope is registered", () => {
    const log: string[] = [];
    const remove = registerKeyScope({ layer: "screen", canvas: true, keyDown: () => (log.push("x"), true) });
    remove();
    remove();
    const event = press("Backspace");
    expect(log).toEqual([]);
    expect(event.defaultPrevented).toBe(false);
  });
});

describe("isTextEntryTarget", () => {
  function make(html: string): Element {
    document.body.innerHTML = html;
    return document.querySelector("#t")!;
  }
  it.each([
    { html: '<input id="t">', typing: true },
    { html: '<input id="t" type="search">', typing: true },
    { html: '<input id="t" type="number">', typing: true },
    { html: '<input id="t" type="checkbox">', typing: false },
    { html: '<input id="t" type="range">', typing: false },
    { html: '<textarea id="t"></textarea>', typing: true },
    { html: '<select id="t"><option>a</option></select>', typing: true },
    { html: '<div contenteditable="true"><span id="t">x</span></div>', typing: true },
    { html: '<div id="t" contenteditable="">x</div>', typing: true },
    { html: '<div id="t" tabindex="0">x</div>', typing: false },
    { html: '<button id="t">x</button>', typing: false },
  ])("$html → $typing", ({ html, typing }) => {
    expect(isTextEntryTarget(make(html))).toBe(typing);
  });
  it("treats the window and no target as not typing", () => {
    expect(isTextEntryTarget(window)).toBe(false);
    expect(isTextEntryTarget(null)).toBe(false);
  });
});

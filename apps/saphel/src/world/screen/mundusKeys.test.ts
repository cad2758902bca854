// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { handleMundusKey, type KeyPress, type MundusKeyTarget } from "./mundusKeys";

function world(overrides: Partial<MundusKeyTarget> = {}): MundusKeyTarget & { calls: string[] } {
  const calls: string[] = [];
  const note =
    (name: string) =>
    (...args: unknown[]) =>
      calls.push([name, ...args].join(" "));
  return {
    editing: false,
    selectedFabricaId: null,
    selectedObjectId: null,
    worldTransformMode: "none",
    canEdit: true,
    undo: note("undo"),
    redo: note("redo"),
    removeFabrica: note("removeFabrica"),
    removeObject: note("removeObject"),
    setWorldTransformMode: note("mode"),
    setEditingTool: note("tool"),
    commitEditing: note("commit"),
    cancelEditing: note("cancel"),
    ...overrides,
    calls,
  };
}

function press(key: string, extra: Partial<KeyPress> = {}): KeyPress {
  return {
    key,
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    target: document.body,
    defaultPrevented: false,
    preventDefault: vi.fn(),
    ...extra,
  };
}

const input = (type: string) => Object.assign(document.createElement("input"), { type });

describe("handleMundusKey", () => {
  it.each([
    // state, key (with modifiers), what it calls
    [{ editing: true }, press("Escape"), ["cancel"]],
    [{ editing: true }, press("Enter"), ["commit"]],
    [{ editing: true, selectedFabricaId: "p" }, press("g"), ["tool move"]],
    [{ editing: true }, press("T"), ["tool scale"]],
    [{}, press("z", { ctrlKey: true }), ["undo"]],
    [{}, press("Z", { ctrlKey: true, shiftKey: true }), ["redo"]],
    [{}, press("z", { metaKey: true }), ["undo"]],
    [{ selectedFabricaId: "p", selectedObjectId: "o" }, press("Delete"), ["removeFabrica p"]],
    [{ selectedObjectId: "o" }, press("Backspace"), ["removeObject o"]],
    [{}, press("Delete"), []],
    [{ selectedFabricaId: "p" }, press("r"), ["mode rotate"]],
    [{ selectedFabricaId: "p", worldTransformMode: "rotate" as const }, press("r"), ["mode none"]],
    [{ selectedFabricaId: "p", worldTransformMode: "move" as const }, press("t"), ["mode scale"]],
    [{}, press("g"), []],
    [{ selectedFabricaId: "p" }, press("w"), []],
    // A joined player views only: no undo, no removal, no transform.
    [{ canEdit: false, selectedFabricaId: "p" }, press("Delete"), []],
    [{ canEdit: false }, press("z", { ctrlKey: true }), []],
    [{ canEdit: false, selectedFabricaId: "p" }, press("g"), []],
  ] as [Partial<MundusKeyTarget>, KeyPress, string[]][])("%j %s → %j", (state, event, calls) => {
    const target = world(state);
    expect(handleMundusKey(event, target)).toBe(calls.length > 0);
    expect(target.calls).toEqual(calls);
  });

  it.each([
    ["text", true],
    ["number", true],
    ["search", true],
    ["range", false],
    ["checkbox", false],
  ])("keys typed into an input of type %s reach the map: %s", (type, ignored) => {
    for (const [key, extra] of [
      ["Backspace", {}],
      ["Delete", {}],
      ["z", { ctrlKey: true }],
      ["g", {}],
      ["Enter", {}],
    ] as const) {
      const target = world({ selectedFabricaId: "p", editing: key === "Enter" });
      handleMundusKey(press(key, { target: input(type), ...extra }), target);
      expect(target.calls.length === 0).toBe(ignored);
    }
  });

  it("leaves a key that another handler already took", () => {
    const target = world({ editing: true });
    expect(handleMundusKey(press("Enter", { defaultPrevented: true }), target)).toBe(false);
    expect(target.calls).toEqual([]);
  });
});

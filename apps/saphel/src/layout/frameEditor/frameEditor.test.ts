// @vitest-environment jsdom
import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { frameEditorExtensions } from "./frameEditorExtensions";
import { filterMentionItems, mentionItems } from "./mentionItems";
import { fontSizeFromStyle } from "./styleValues";

const editors: Editor[] = [];
function editorWith(content: string | object) {
  const editor = new Editor({ extensions: frameEditorExtensions(), content });
  editors.push(editor);
  return editor;
}
afterEach(() => editors.splice(0).forEach((e) => e.destroy()));

describe("font sizes read from inline styles", () => {
  it.each([
    ["'14pt'", "14pt"],
    ['"1.5em"', "1.5em"],
    ["12px", "12px"],
    ["expression(alert(1))", null],
    ["14pt; color: red", null],
    ["0pt", null],
    ["large", null],
    ["", null],
  ])("%s gives %s", (raw, expected) => {
    expect(fontSizeFromStyle(raw)).toBe(expected);
  });

  it("stores a pasted size without quotes and drops a size that is no length", () => {
    const editor = editorWith(
      `<p><span style="font-size:'14pt'">big</span> <span style="font-size: calc(1px + url(x))">odd</span></p>`,
    );
    const marks = (editor.getJSON().content?.[0].content ?? []).map((n) => n.marks?.[0]?.attrs?.fontSize ?? null);
    expect(marks).toEqual(["14pt", null, null]);
    editor.commands.selectAll();
    editor.commands.setFontSize("url(evil)");
    editor.commands.setFontSize("18pt");
    expect(editor.getHTML()).toMatch(/style="font-size: 18pt;?"/);
    editor.commands.unsetFontSize();
    expect(editor.getHTML()).not.toContain("font-size");
  });
});

describe("the mention chip", () => {
  const mention = (attrs: Record<string, unknown>) => ({
    type: "doc",
    content: [{ type: "paragraph", content: [{ type: "manuscriptaMention", attrs }] }],
  });

  it("writes and reads its HTML form with the four attributes", () => {
    const first = editorWith(mention({ id: "v1", label: "Courage", type: "virtus", color: "#ff0000" }));
    const html = first.getHTML();
    expect(html).toContain('data-manuscripta-mention=""');
    expect(html).toContain('data-color="#ff0000"');
    expect(html).toMatch(/style="color: [^";]+; font-weight: 600;"/);
    expect(html).toContain(">Courage</span>");
    const second = editorWith("<p></p>");
    second.view.pasteHTML(html, new Event("paste") as ClipboardEvent);
    expect(second.getJSON().content?.[0].content?.[0]).toEqual({
      type: "manuscriptaMention",
      attrs: { id: "v1", label: "Courage", type: "virtus", color: "#ff0000" },
    });
  });

  it.each([
    ["red; background: url(https://example.test/x)", "#6366f1"],
    ["javascript:alert(1)", "#6366f1"],
    ["#0f0", "#6366f1"],
    ["#00FF00", "#00ff00"],
  ])("keeps only a colour code from pasted HTML: %s", (color, expected) => {
    const span = document.createElement("span");
    span.setAttribute("data-manuscripta-mention", "");
    span.setAttribute("data-color", color);
    span.setAttribute("data-label", "X");
    span.textContent = "X";
    const editor = editorWith("<p></p>");
    editor.view.pasteHTML(`<p>${span.outerHTML}</p>`, new Event("paste") as ClipboardEvent);
    expect(JSON.stringify(editor.getJSON())).toContain(`"color":"${expected}"`);
    expect(editor.view.dom.querySelector<HTMLElement>(".term-mention")?.getAttribute("style")).not.toContain("url(");
  });

  it("inserts with the command, a gambit taking the default colour", () => {
    const editor = editorWith("<p>a</p>");
    editor.commands.focus("end");
    editor.commands.insertManuscriptaMention({ id: "g1", label: "Strike", type: "gambit" });
    const chip = editor.view.dom.querySelector<HTMLElement>("span.term-mention");
    expect(chip?.className).toBe("term-mention cursor-default select-none");
    expect(chip?.contentEditable).toBe("false");
    expect(editor.getJSON().content?.[0].content?.[1]).toMatchObject({
      attrs: {
        id: "g1",
        label: "Strike",
        type: "gambit",
        color: "#6366f1",
      },
    });
  });
});

describe("mention items", () => {
  const record = (id: string, name: string, color?: string) => ({ id, name, ...(color ? { color } : {}) });
  const indexes = {
    allTags: Array.from({ length: 8 }, (_, i) => record(`t${i}`, `Tag ${i}`, "#111111")),
    allDictionary: [record("d1", "Virulence")],
    allGambits: [record("g1", "Strike", "#222222")],
    allVirtutes: [record("v1", "Courage", "#ff0000"), record("v2", "Wisdom")],
    allArtes: [record("a1", "Swordplay")],
    allModules: [record("m1", "Engine", "#333333")],
  };
  const items = mentionItems(indexes as never);

  it("lists every kind in order, gambits without a colour", () => {
    expect(items.map((i) => i.type)).toEqual([
      ...Array(8).fill("tag"),
      "dict",
      "gambit",
      "virtus",
      "virtus",
      "ars",
      "module",
    ]);
    expect(items.find((i) => i.type === "gambit")).toEqual({ id: "g1", label: "Strike", type: "gambit" });
  });

  it.each([
    ["", 10, "t0"],
    ["vir", 3, "d1"],
    ["VIR", 3, "d1"],
    ["sword", 1, "a1"],
    ["zzz", 0, undefined],
  ])("query %j keeps %i items, first %s", (query, count, first) => {
    const found = filterMentionItems(items, query);
    expect(found).toHaveLength(count);
    expect(found[0]?.id).toBe(first);
  });
});

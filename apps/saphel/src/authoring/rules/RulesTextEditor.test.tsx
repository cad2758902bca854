// @vitest-environment jsdom
import type { Editor } from "@tiptap/core";
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { FIRE_TAG, UNKNOWN_ID, sampleAggregates } from "../testing/sampleTerms";
import { RulesTextEditor } from "./RulesTextEditor";
import { currentEditorTermLookup } from "./useEditorTermLookup";

const initial = useWorkspaceStore.getState();

beforeEach(() => useWorkspaceStore.setState(sampleAggregates()));
afterEach(() => {
  cleanup();
  useWorkspaceStore.setState(initial, true);
});

function mount(value: string) {
  const sent: string[] = [];
  const onChange = (text: string) => sent.push(text);
  const view = render(<RulesTextEditor value={value} onChange={onChange} placeholder="Say something" />);
  const dom = view.container.querySelector(".ProseMirror") as HTMLElement & { editor: Editor };
  const setValue = async (next: string) => {
    view.rerender(<RulesTextEditor value={next} onChange={onChange} placeholder="Say something" />);
    await act(async () => {
      await Promise.resolve();
    });
  };
  return { view, editor: dom.editor, dom, sent, setValue };
}

describe("RulesTextEditor", () => {
  it("shows known tokens as chips with their tooltip and unknown ones as their characters", () => {
    const { dom } = mount(`Burn {{tag:${FIRE_TAG.id}}} or {{tag:${UNKNOWN_ID}}}`);
    const chip = dom.querySelector(".term-mention") as HTMLElement;
    expect(chip.textContent).toBe("FIRE");
    expect(chip.title).toBe("Tag: FIRE");
    expect(chip.style.color).toBe("rgb(255, 0, 0)");
    expect(dom.textContent).toBe(`Burn FIRE or {{tag:${UNKNOWN_ID}}}`);
  });

  it("keeps newer text while its own older texts come back, and follows a change from outside", async () => {
    const { editor, sent, setValue } = mount("");
    act(() => {
      editor.commands.insertContent("a");
      editor.commands.insertContent("b");
      editor.commands.insertContent("c");
    });
    expect(sent).toEqual(["a", "ab", "abc"]);
    // The store hands back the field's own texts one by one, late.
    for (const echo of ["a", "ab"]) {
      await setValue(echo);
      expect(editor.getText()).toBe("abc");
    }
    act(() => void editor.commands.insertContent("d"));
    await setValue("abc");
    expect(editor.getText()).toBe("abcd");
    await setValue("abcd");
    // Another record, or another writer: the field takes the new text without reporting it.
    await setValue(`new {{tag:${FIRE_TAG.id}}}`);
    expect(editor.getText()).toBe("new FIRE");
    expect(sent).toEqual(["a", "ab", "abc", "abcd"]);
  });

  it("keeps newer text when the lookup changes while its own older text is still the value", async () => {
    const { editor, setValue } = mount("");
    act(() => {
      editor.commands.insertContent("a");
      editor.commands.insertContent("b");
    });
    await setValue("a");
    // Another record's write changes the aggregates; the value is still the field's older text.
    await act(async () => {
      useWorkspaceStore.setState({ allGambits: [] });
      await Promise.resolve();
    });
    expect(editor.getText()).toBe("ab");
  });

  it("turns texts into chips with the names as they are when the text arrives, the lookup built once for all fields", async () => {
    const first = currentEditorTermLookup();
    expect(currentEditorTermLookup()).toBe(first);
    const { dom, setValue } = mount(`Burn {{tag:${FIRE_TAG.id}}}`);
    expect(dom.querySelector(".term-mention")!.textContent).toBe("FIRE");
    // A rename elsewhere: the next text the field takes shows the new name.
    act(() => {
      useWorkspaceStore.setState((s) => ({
        allTags: s.allTags.map((t) => (t.id === FIRE_TAG.id ? { ...t, name: "IGNIS" } : t)),
      }));
    });
    expect(currentEditorTermLookup()).not.toBe(first);
    await setValue(`Scorch {{tag:${FIRE_TAG.id}}}`);
    expect(dom.querySelector(".term-mention")!.textContent).toBe("IGNIS");
    expect(dom.textContent).toBe("Scorch IGNIS");
  });

  it("turns a hard line break into a paragraph break, so nothing joins on save", () => {
    const { editor, sent } = mount("one");
    act(() => {
      editor.commands.focus("end");
      editor.commands.setHardBreak();
      editor.commands.insertContent("two");
    });
    expect(sent.at(-1)).toBe("one\ntwo");
    expect(editor.getJSON().content).toHaveLength(2);
  });

  it("inserts a chip through insertTermMention and reports its token", () => {
    const { editor, sent } = mount("x");
    act(() => {
      editor.commands.focus("end");
      editor.commands.insertTermMention({ type: "dict", id: "abc-1", name: "Term", color: "javascript:alert(1)" });
    });
    expect(sent.at(-1)).toBe("x{{dict:abc-1}}");
    const chip = editor.view.dom.querySelector(".term-mention") as HTMLElement;
    // A colour that is not a colour code never reaches the style.
    expect(chip.style.color).toBe("rgb(99, 102, 241)");
  });

  it("reads a pasted chip back from its clipboard form", () => {
    const { editor, sent } = mount("");
    act(() => {
      editor.commands.insertContent(
        `<p>see <span data-term-mention="" data-type="tag" data-id="${FIRE_TAG.id}" data-name="FIRE" data-color="#ff0000">FIRE</span><br>next</p>`,
      );
    });
    expect(sent.at(-1)).toBe(`see {{tag:${FIRE_TAG.id}}}\nnext`);
    const html = editor.getHTML();
    expect(html).toContain('data-term-mention=""');
    // (the test DOM writes the colour back in rgb() form)
    expect(html).toMatch(/style="color: (#ff0000|rgb\(255, 0, 0\)); font-weight: 600;">FIRE</);
  });

  it.each([
    ["an unknown kind", "spell", FIRE_TAG.id],
    ["an inherited member as its kind", "constructor", FIRE_TAG.id],
    ["an unknown id", "tag", UNKNOWN_ID],
    ["the id of a record of another kind", "gambit", FIRE_TAG.id],
  ])("pastes a chip of %s as its plain text, never as a chip", (_, type, id) => {
    const { editor, sent } = mount("");
    act(() => {
      editor.commands.insertContent(
        `<p>see <span data-term-mention="" data-type="${type}" data-id="${id}" data-name="ICE" data-color="#00ffff">ICE</span></p>`,
      );
    });
    expect(sent.at(-1)).toBe("see ICE");
    expect(editor.view.dom.querySelector(".term-mention")).toBeNull();
  });

  it("shows a pasted chip with the name of the record it names, not the name it carries", () => {
    const { editor, sent } = mount("");
    act(() => {
      editor.commands.insertContent(
        `<p><span data-term-mention="" data-type="tag" data-id="${FIRE_TAG.id}" data-name="ICE" data-color="#00ffff">ICE</span></p>`,
      );
    });
    expect(sent.at(-1)).toBe(`{{tag:${FIRE_TAG.id}}}`);
    expect(editor.view.dom.querySelector(".term-mention")?.textContent).toBe("FIRE");
  });

  it("shows the placeholder only while the field is empty", () => {
    const { view, editor } = mount("");
    expect(view.container.querySelector(".rules-editor-placeholder")?.textContent).toBe("Say something");
    act(() => void editor.commands.insertContent("a"));
    expect(view.container.querySelector(".rules-editor-placeholder")).toBeNull();
    expect(view.container.querySelector(".rules-editor-hint")?.textContent).toBe(
      "Type @ to insert Tags or Dictionary terms",
    );
  });
});

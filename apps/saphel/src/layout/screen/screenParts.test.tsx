// @vitest-environment jsdom
import type { Editor } from "@tiptap/core";
import { act, cleanup, render, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { ActiveEditorProvider, releaseActiveEditor, useActiveEditor } from "../frameEditor/ActiveEditorContext";
import { reorderedIds } from "./LayersPanel";
import { renderDocNode } from "./renderDocNode";
import { fitScale } from "./SpreadCanvas";

afterEach(cleanup);

describe("renderDocNode", () => {
  const doc = {
    type: "doc" as const,
    content: [
      { type: "heading", attrs: { level: 3 }, content: [{ type: "text", text: "Title" }] },
      { type: "heading", content: [{ type: "text", text: "Plain" }] },
      {
        type: "paragraph",
        content: [
          { type: "text", text: "<img src=x onerror=alert(1)>", marks: [{ type: "bold" }, { type: "italic" }] },
          { type: "mention", attrs: { id: "m1", label: "Tag", color: "#ff0000" } },
          { type: "termMention", attrs: { id: "only-id", color: "red;background:url(x)" } },
          { type: "hardBreak" },
          { type: "text", text: "end", marks: [{ type: "link", attrs: { href: "javascript:alert(1)" } }] },
        ],
      },
      { type: "paragraph" },
      { type: "table", content: [{ type: "text", text: "skipped" }] },
      {
        type: "bulletList",
        content: [{ type: "listItem", content: [{ type: "paragraph", content: [{ type: "text", text: "one" }] }] }],
      },
    ],
  };

  it("builds elements, never markup, and skips what it does not know", () => {
    const { container } = render(<>{renderDocNode(doc)}</>);
    expect(container.querySelector("h3")?.textContent).toBe("Title");
    expect(container.querySelector("h1")?.textContent).toBe("Plain");
    expect(container.querySelector("em > strong")?.textContent).toBe("<img src=x onerror=alert(1)>");
    expect(container.querySelector("img")).toBeNull();
    expect(container.querySelector("a")).toBeNull();
    const chips = [...container.querySelectorAll<HTMLElement>(".term-mention")];
    expect(chips.map((c) => c.textContent)).toEqual(["Tag", "only-id"]);
    expect(chips[0].style.color).toBe("rgb(255, 0, 0)");
    expect(chips[0].style.background).toContain("rgba(255, 0, 0");
    expect(chips[1].getAttribute("style")).not.toContain("url(");
    expect(container.textContent).not.toContain("skipped");
    expect(container.querySelectorAll("p")[1].innerHTML).toBe("<br>");
    expect(container.querySelector("ul > li > p")?.textContent).toBe("one");
  });
});

describe("the active editor", () => {
  it("is cleared by a frame only while it still holds that frame's editor", () => {
    const wrapper = ({ children }: { children: ReactNode }) => <ActiveEditorProvider>{children}</ActiveEditorProvider>;
    const { result } = renderHook(() => useActiveEditor(), { wrapper });
    const oldFrame = { name: "old" } as unknown as Editor;
    const newFrame = { name: "new" } as unknown as Editor;
    act(() => result.current.setActiveEditor(oldFrame));
    act(() => result.current.setActiveEditor(newFrame));
    act(() => releaseActiveEditor(result.current.setActiveEditor, oldFrame));
    expect(result.current.activeEditor).toBe(newFrame);
    act(() => releaseActiveEditor(result.current.setActiveEditor, newFrame));
    expect(result.current.activeEditor).toBeNull();
  });

  it("outside a provider is null and setting it does nothing", () => {
    const { result } = renderHook(() => useActiveEditor());
    act(() => result.current.setActiveEditor({} as Editor));
    expect(result.current.activeEditor).toBeNull();
  });
});

describe("screen arithmetic", () => {
  it.each([
    [["c", "b", "a"], "a", "c", ["b", "c", "a"]],
    [["c", "b", "a"], "c", "a", ["c", "a", "b"]],
    [["c", "b", "a"], "b", "b", null],
    [["c", "b", "a"], "x", "a", null],
  ] as const)("dragging in %j: %s onto %s gives bottom-first %j", (topFirst, dragged, target, expected) => {
    expect(reorderedIds(topFirst, dragged, target)).toEqual(expected);
  });

  it("fits a letter spread to the area and never above 1", () => {
    expect(fitScale(1776, 1176, 612, 792)).toBeCloseTo(1656 / (2 * 612 * (96 / 72) + 24), 9);
    expect(fitScale(5000, 5000, 612, 792)).toBe(1);
  });
});

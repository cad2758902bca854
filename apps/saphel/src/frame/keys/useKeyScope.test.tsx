// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { registerKeyScope } from "./keyRouter";
import { useKeyScope, useQuestionKeys } from "./useKeyScope";

afterEach(cleanup);

function Question({ onCancel }: { onCancel: () => void }) {
  useQuestionKeys(onCancel);
  return (
    <div role="alertdialog">
      <input aria-label="Answer" />
      <button type="button">Keep Editing</button>
    </div>
  );
}

describe("question keys", () => {
  it("take every key from the scopes below; Escape cancels, from its field too; Enter is left to the focused button", () => {
    const below = vi.fn(() => true);
    const remove = registerKeyScope({ layer: "overlay", keyDown: below });
    const onCancel = vi.fn();
    render(<Question onCancel={onCancel} />);
    const keep = screen.getByRole("button", { name: "Keep Editing" });
    keep.focus();
    const enter = new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true });
    keep.dispatchEvent(enter);
    expect(enter.defaultPrevented).toBe(false);
    fireEvent.keyDown(keep, { key: "Delete" });
    expect(below).not.toHaveBeenCalled();
    expect(onCancel).not.toHaveBeenCalled();
    fireEvent.keyDown(screen.getByLabelText("Answer"), { key: "Escape" });
    expect(onCancel).toHaveBeenCalledOnce();
    cleanup();
    fireEvent.keyDown(document.body, { key: "Delete" });
    expect(below).toHaveBeenCalledOnce();
    remove();
  });

  it("an inactive question registers nothing", () => {
    const below = vi.fn(() => true);
    const remove = registerKeyScope({ layer: "screen", keyDown: below });
    function Guard() {
      useQuestionKeys(() => {}, false);
      return null;
    }
    render(<Guard />);
    fireEvent.keyDown(document.body, { key: "Enter" });
    expect(below).toHaveBeenCalledOnce();
    remove();
  });
});

describe("a component's scope", () => {
  it("calls the handler of the latest render and keeps its place among newer scopes", () => {
    const seen: string[] = [];
    function Editor() {
      const [tool, setTool] = useState("move");
      useKeyScope({
        layer: "overlay",
        keyDown(event) {
          seen.push(`${tool}:${event.key}`);
          if (event.key !== "r") return false;
          setTool("rotate");
          return true;
        },
      });
      return <span>{tool}</span>;
    }
    render(<Editor />);
    const newer = vi.fn(() => false);
    const remove = registerKeyScope({ layer: "overlay", keyDown: newer });
    fireEvent.keyDown(document.body, { key: "r" });
    screen.getByText("rotate");
    fireEvent.keyDown(document.body, { key: "g" });
    expect(seen).toEqual(["move:r", "rotate:g"]);
    // The newer scope of the same layer is asked first, before and after the re-render.
    expect(newer).toHaveBeenCalledTimes(2);
    remove();
  });
});

// @vitest-environment jsdom
// Dropping a persona's token on the map view: only this page's own token
// drags are taken, and a value that does not check out places nothing.
import { act, cleanup, createEvent, fireEvent, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createFabricaRecord, fabricaData } from "../../props/fabricaRecord";
import { samplePersona } from "../testing/samplePersona";
import { beginPageDrag, endPageDrag, meepleDragText, PERSONA_ID_TYPE, PERSONA_MEEPLE_TYPE } from "./dragData";
import { TokenDropTarget } from "./TokenDropTarget";

afterEach(() => {
  cleanup();
  endPageDrag();
  vi.restoreAllMocks();
});

/** The drop handler of the view inside. */
const inner = vi.fn();
const token = { ...createFabricaRecord("sculpted-meeple"), name: "Token" };
const rook = samplePersona({
  name: { nomen: "Rook" },
  meeple: { fabricaId: token.id, fabricaData: fabricaData(token) },
});

/** A drag event carrying these values, at this pointer position. */
function fire(target: Element, type: "dragOver" | "drop", values: Record<string, string>) {
  const event = createEvent[type](target);
  Object.defineProperties(event, {
    dataTransfer: {
      value: { types: Object.keys(values), getData: (t: string) => values[t] ?? "", dropEffect: "none" },
    },
    clientX: { value: 40 },
    clientY: { value: 30 },
  });
  act(() => void fireEvent(target, event));
  return event;
}

function show() {
  const onPlace = vi.fn();
  inner.mockReset();
  render(
    <TokenDropTarget onPlace={onPlace}>
      <div data-map="" onDrop={inner} />
    </TokenDropTarget>,
  );
  return { onPlace, target: document.querySelector("[data-map]") as HTMLElement };
}

describe("dropping a token on the map", () => {
  it("highlights while this page's token is over it, and places the token named after the persona", () => {
    const { onPlace, target } = show();
    const value = meepleDragText(rook) as string;
    beginPageDrag(PERSONA_MEEPLE_TYPE, value);
    const over = fire(target, "dragOver", { [PERSONA_MEEPLE_TYPE]: value });
    expect(over.defaultPrevented).toBe(true);
    const viewport = document.querySelector("[data-scene-viewport='map']") as HTMLElement;
    expect(viewport.className).toContain("is-drop-target");
    expect(document.querySelector("[data-viewport-drop]")?.textContent).toBe(" Drop to place meeple");
    fire(target, "drop", { [PERSONA_MEEPLE_TYPE]: value });
    expect(viewport.className).not.toContain("is-drop-target");
    expect(onPlace).toHaveBeenCalledTimes(1);
    expect(onPlace.mock.calls[0][0].record).toEqual({ ...token, name: "Rook" });
    expect(onPlace.mock.calls[0][1]).toEqual({ clientX: 40, clientY: 30 });
    expect(onPlace.mock.calls[0][2]).toBe(value);
    // The view inside never sees a token drop: it is placed once.
    expect(inner).not.toHaveBeenCalled();
  });

  it("refuses drags from outside the page, other drags, and a value other than the one dragged", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { onPlace, target } = show();
    const value = meepleDragText(rook) as string;
    // Nothing of this page is being dragged: a drag from another window.
    expect(fire(target, "dragOver", { [PERSONA_MEEPLE_TYPE]: value }).defaultPrevented).toBe(false);
    fire(target, "drop", { [PERSONA_MEEPLE_TYPE]: value });
    // A move between parties is no token.
    beginPageDrag(PERSONA_ID_TYPE, rook.id);
    expect(fire(target, "dragOver", { [PERSONA_ID_TYPE]: rook.id }).defaultPrevented).toBe(false);
    beginPageDrag(PERSONA_MEEPLE_TYPE, value);
    fire(target, "drop", { [PERSONA_MEEPLE_TYPE]: value.replace("Rook", "Crow") });
    expect(onPlace).not.toHaveBeenCalled();
    expect(warn).toHaveBeenCalledTimes(2);
    // Refused token drops never reach the view inside either.
    expect(inner).not.toHaveBeenCalled();
  });

  it("logs a value that does not check out and places nothing", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { onPlace, target } = show();
    const broken = JSON.stringify({ personaId: rook.id, personaName: "Rook", fabricaData: "{" });
    beginPageDrag(PERSONA_MEEPLE_TYPE, broken);
    fire(target, "drop", { [PERSONA_MEEPLE_TYPE]: broken });
    expect(onPlace).not.toHaveBeenCalled();
    expect(error).toHaveBeenCalledWith("Failed to place meeple:", "the token is not a prop record");
  });
});

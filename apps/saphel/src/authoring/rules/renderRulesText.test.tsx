// @vitest-environment jsdom
import { cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { FIRE_TAG, PLAIN_TAG, TERM, UNKNOWN_ID, VIVORUM, sampleAggregates } from "../testing/sampleTerms";
import { renderRulesText } from "./renderRulesText";
import { findTermRecord, termLookupFromAggregates } from "./termLookup";

afterEach(cleanup);

const lookup = termLookupFromAggregates(sampleAggregates());

function shown(text: string, onTermClick?: (type: string, id: string) => void, withLookup = lookup) {
  const { container } = render(<div>{renderRulesText(text, withLookup, onTermClick)}</div>);
  return container.firstElementChild as HTMLElement;
}

describe("renderRulesText", () => {
  it("renders nothing for an empty text and one break per line feed", () => {
    expect(renderRulesText("", lookup)).toEqual([]);
    expect(renderRulesText(undefined, lookup)).toEqual([]);
    expect(shown("a\n\nb").innerHTML).toBe("a<br><br>b");
  });

  it("resolves mentions with their colour, name and tooltip, and marks missing ones", () => {
    const out = shown(`{{tag:${FIRE_TAG.id}}}{{tag:${PLAIN_TAG.id}}} {{tag:${UNKNOWN_ID}}} {{vivorum:${VIVORUM.id}}}`);
    const spans = [...out.querySelectorAll("span")];
    expect(spans.map((s) => [s.textContent, s.title, s.style.color])).toEqual([
      ["FIRE", "FIRE / Fire", "rgb(255, 0, 0)"],
      ["PLAIN", "PLAIN", "rgb(59, 130, 246)"],
      ["[tag?]", `Unknown tag: ${UNKNOWN_ID}`, ""],
      // The previews' lookup has no vivora: vivorum mentions show unresolved.
      ["[vivorum?]", `Unknown vivorum: ${VIVORUM.id}`, ""],
    ]);
  });

  it("resolves vivorum mentions when the lookup has them, in the vivorum colour", () => {
    const out = shown(`{{vivorum:${VIVORUM.id}}}`, undefined, { ...lookup, vivora: [VIVORUM] });
    const span = out.querySelector("span") as HTMLElement;
    expect([span.textContent, span.style.color]).toEqual(["Salamandra", "rgb(16, 185, 129)"]);
  });

  it("calls the click handler with the type and id, and without one shows help only", () => {
    const onTermClick = vi.fn();
    fireEvent.click(shown(`see {{dict:${TERM.id}}}`, onTermClick).querySelector("span")!);
    expect(onTermClick).toHaveBeenCalledWith("dict", TERM.id);
    expect(shown(`{{dict:${TERM.id}}}`).querySelector("span")!.className).toBe("term-resolved");
  });

  it("keeps a colour that is not a colour code out of the style", () => {
    const hostile = { ...lookup, tags: [{ id: "abc", name: "X", color: "red; background: url(x)" }] };
    const span = shown("{{tag:abc}}", undefined, hostile).querySelector("span") as HTMLElement;
    expect(span.getAttribute("style")).toBe("color: rgb(59, 130, 246);");
  });

  it("finds records by type and id, and nothing for other types", () => {
    expect(findTermRecord(lookup, "dict", TERM.id)).toBe(TERM);
    expect(findTermRecord(lookup, "vivorum", VIVORUM.id)).toBeUndefined();
    expect(findTermRecord(lookup, "loculus", TERM.id)).toBeUndefined();
    expect(findTermRecord(lookup, "toString", TERM.id)).toBeUndefined();
  });
});

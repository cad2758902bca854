import { getSchema } from "@tiptap/core";
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import {
  FIRE_TAG,
  PLAIN_TAG,
  TERM,
  GAMBIT,
  MODULE,
  UNKNOWN_ID,
  VIVORUM,
  sampleAggregates,
} from "../testing/sampleTerms";
import { documentToRulesText, rulesTextToDocument } from "./rulesDocument";
import { rulesEditorExtensions } from "./rulesEditorExtensions";
import { buildEditorTermLookup } from "./termLookup";

const lookup = buildEditorTermLookup(sampleAggregates());
const schema = getSchema(rulesEditorExtensions());

/** The document as the editor's schema builds it: throws on anything the editor could not hold. */
function pmDocument(text: string) {
  const doc = schema.nodeFromJSON({ type: "doc", content: rulesTextToDocument(text, lookup) });
  doc.check();
  return doc;
}

describe("rules text and the field's document", () => {
  // Characters and pieces that stress the token pattern: braces, colons,
  // "@", line ends, tabs, hex digits, token types, known and unknown ids.
  const piece = fc.constantFrom(
    "{",
    "}",
    "{{",
    "}}",
    ":",
    "@",
    "\n",
    "\r",
    "\r\n",
    "\t",
    " ",
    "a",
    "f",
    "0",
    "9",
    "-",
    "A",
    "x",
    "tag",
    "dict",
    "gambit",
    "module",
    "vivorum",
    FIRE_TAG.id,
    UNKNOWN_ID,
    `{{tag:${FIRE_TAG.id}}}`,
    `{{tag:${PLAIN_TAG.id}}}`,
    `{{dict:${TERM.id}}}`,
    `{{gambit:${GAMBIT.id}}}`,
    `{{module:${MODULE.id}}}`,
    `{{tag:${UNKNOWN_ID}}}`,
    `{{vivorum:${VIVORUM.id}}}`,
    `{{tag:${FIRE_TAG.id.toUpperCase()}}}`,
    "{{tag:}}",
  );
  const rulesText = fc.array(piece, { maxLength: 40 }).map((pieces) => pieces.join(""));

  it("gives the same text back for every text, through the editor's schema", () => {
    fc.assert(
      fc.property(rulesText, (text) => {
        const doc = pmDocument(text);
        expect(documentToRulesText(doc)).toBe(text);
        expect(documentToRulesText(doc.toJSON())).toBe(text);
      }),
      { numRuns: 2000 },
    );
  });

  it.each([
    ["", [{ type: "paragraph" }]],
    ["a\n", [{ type: "paragraph", content: [{ type: "text", text: "a" }] }, { type: "paragraph" }]],
  ])("builds %j as its paragraphs", (text, paragraphs) => {
    expect(rulesTextToDocument(text, lookup)).toEqual(paragraphs);
    expect(documentToRulesText({ type: "doc", content: paragraphs })).toBe(text);
  });

  it("makes known tokens chips in their colour and leaves unknown or malformed tokens as text", () => {
    const text = `{{tag:${FIRE_TAG.id}}}{{tag:${PLAIN_TAG.id}}}|{{gambit:${GAMBIT.id}}}|{{tag:${FIRE_TAG.id.toUpperCase()}}}|{{vivorum:${VIVORUM.id}}}`;
    const [paragraph] = rulesTextToDocument(text, lookup);
    expect(paragraph.content).toEqual([
      { type: "termMention", attrs: { type: "tag", id: FIRE_TAG.id, name: "FIRE", color: "#ff0000" } },
      { type: "termMention", attrs: { type: "tag", id: PLAIN_TAG.id, name: "PLAIN", color: "#3b82f6" } },
      { type: "text", text: "|" },
      // A gambit file's own colour is never used: gambit mentions are green.
      { type: "termMention", attrs: { type: "gambit", id: GAMBIT.id, name: "Fireball", color: "#22c55e" } },
      { type: "text", text: `|{{tag:${FIRE_TAG.id.toUpperCase()}}}|{{vivorum:${VIVORUM.id}}}` },
    ]);
  });

  it("drops formatting and other inline content but keeps their characters", () => {
    const doc = {
      type: "doc",
      content: [
        {
          type: "paragraph",
          content: [
            { type: "text", text: "bold", marks: [{ type: "bold" }] },
            { type: "hardBreak" },
            { type: "termMention", attrs: { type: "dict", id: TERM.id, name: "Renamed", color: "#000000" } },
          ],
        },
        { type: "paragraph" },
      ],
    };
    expect(documentToRulesText(doc)).toBe(`bold{{dict:${TERM.id}}}\n`);
    expect(documentToRulesText({ type: "doc" })).toBe("");
  });
});

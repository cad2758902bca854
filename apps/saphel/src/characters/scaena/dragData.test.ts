// The token drag's value: made from a persona's token, and checked on drop
// before anything is placed; drops that this page did not start are refused.
import { describe, expect, it } from "vitest";
import { createFabricaRecord, fabricaData } from "../../props/fabricaRecord";
import { samplePersona } from "../testing/samplePersona";
import {
  beginPageDrag,
  endPageDrag,
  isPageDrop,
  meepleDragText,
  PERSONA_MEEPLE_TYPE,
  readMeepleDrop,
} from "./dragData";

const token = { ...createFabricaRecord("sculpted-meeple"), name: "Token" };
const rook = samplePersona({
  name: { nomen: "Rook", cognomen: "of the Wind" },
  meeple: { fabricaId: token.id, fabricaData: fabricaData(token) },
});

describe("the token drag", () => {
  it("carries the persona, its display name and the token, and places the token under the persona's name", () => {
    const text = meepleDragText(rook);
    expect(text).not.toBeNull();
    const read = readMeepleDrop(text as string);
    expect(read).toEqual({
      ok: true,
      drop: { personaId: rook.id, personaName: "Rook, of the Wind", record: { ...token, name: "Rook, of the Wind" } },
    });
  });

  it("has no value for a persona without a usable token", () => {
    expect(meepleDragText(samplePersona())).toBeNull();
    expect(meepleDragText(samplePersona({ meeple: { fabricaId: "x", fabricaData: "{broken" } }))).toBeNull();
  });

  it.each([
    ["text that is not JSON", "{", /^not JSON/],
    ["a list", "[]", /^not an object$/],
    ["no persona id", JSON.stringify({ personaName: "A", fabricaData: fabricaData(token) }), /^no persona id$/],
    [
      "a blank name",
      JSON.stringify({ personaId: rook.id, personaName: " ", fabricaData: fabricaData(token) }),
      /^no persona name$/,
    ],
    [
      "a token that is no prop record",
      JSON.stringify({ personaId: rook.id, personaName: "A", fabricaData: "{}" }),
      /prop record/,
    ],
    [
      "a token given as an object",
      JSON.stringify({ personaId: rook.id, personaName: "A", fabricaData: token }),
      /prop record/,
    ],
  ])("refuses %s", (_, text, reason) => {
    const read = readMeepleDrop(text);
    expect(read.ok).toBe(false);
    if (!read.ok) expect(read.error).toMatch(reason);
  });

  it("takes a drop only while this page's own drag of that value runs", () => {
    const text = meepleDragText(rook) as string;
    expect(isPageDrop(PERSONA_MEEPLE_TYPE, text)).toBe(false);
    beginPageDrag(PERSONA_MEEPLE_TYPE, text);
    expect(isPageDrop(PERSONA_MEEPLE_TYPE, text)).toBe(true);
    expect(isPageDrop(PERSONA_MEEPLE_TYPE, text.replace("Rook", "Crow"))).toBe(false);
    endPageDrag();
    expect(isPageDrop(PERSONA_MEEPLE_TYPE, text)).toBe(false);
  });
});

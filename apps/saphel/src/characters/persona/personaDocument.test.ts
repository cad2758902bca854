import { describe, expect, it } from "vitest";
import { createFabricaRecord, fabricaData } from "../../props/fabricaRecord";
import { samplePersona } from "../testing/personaWorkspace";
import { parsePersonaFile, personaExportFileName, serializePersona } from "./personaDocument";
import { personaUuidOf } from "./personaRecord";

const doc = (persona: unknown, version: unknown = "1.0") => JSON.stringify({ version, persona });
const failure = (text: string) => {
  try {
    parsePersonaFile(text);
  } catch (error) {
    return (error as Error).message;
  }
  return "parsed";
};

describe("the .per document", () => {
  it("writes {version, persona} as two-space JSON without a newline at the end and reads it back", () => {
    const persona = samplePersona({ backstory: "Born at sea", name: { nomen: "Rook", cognomen: "of the Wind" } });
    const text = serializePersona(persona);
    expect(text).toBe(JSON.stringify({ version: "1.0", persona }, null, 2));
    expect(parsePersonaFile(text)).toEqual(persona);
  });

  it.each([
    ["a newer version", doc(samplePersona(), "2.0"), "Unsupported .per file version: 2.0"],
    ["no version", JSON.stringify({ persona: samplePersona() }), "Unsupported .per file version: undefined"],
    ["a number for the version", doc(samplePersona(), 1), "Unsupported .per file version: 1"],
    ["text that is not JSON", "{ persona", "The file is not valid JSON"],
    ["a persona of null", doc(null), "The file holds no persona"],
    ["a persona without a name", doc({ ...samplePersona(), name: undefined }), "The persona has no name"],
    ["a name without a nomen", doc({ ...samplePersona(), name: { cognomen: "x" } }), "The persona has no name"],
    ["a list for a persona", doc([]), "The file holds no persona"],
  ])("refuses %s", (_, text, expected) => {
    expect(failure(text)).toContain(expected);
  });

  it("fills what is missing with defaults and makes every number whole", () => {
    const persona = parsePersonaFile(
      doc({
        name: { nomen: "Ash", cognomen: "" },
        sparkle: { strength: { generalized: "2", specialized: { brute: "1", athletic: -4, flying: 3 } }, luck: null },
        points: { sparklePoints: "3", skillPoints: Number.NaN },
        creation: { budget: "-5", spent: "2" },
        skills: { Swords: { level: "2" }, Broken: 7 },
        equipment: {
          equipped: [{ loculusId: "l1", installedModules: [{ moduleId: "m1" }, 5] }, { nope: 1 }],
          inventory: ["rope", 3],
        },
        mtm: -2,
      }),
    );
    expect(persona).toMatchObject({
      name: { nomen: "Ash" },
      race: "hearthkin",
      points: { abilityPoints: 0, skillPoints: 0, sparklePoints: 3 },
      creation: { type: "complexity-buy", budget: 0, spent: 2 },
      skills: { Swords: { level: 2 } },
      equipment: { equipped: [{ loculusId: "l1", installedModules: [{ moduleId: "m1" }] }], inventory: ["rope"] },
      mtm: 0,
      momentvm: 0,
    });
    expect(persona.name).not.toHaveProperty("cognomen");
    expect(persona.sparkle.strength).toEqual({ generalized: 2, specialized: { brute: 1, athletic: 0 } });
    expect(persona.sparkle.luck).toEqual({ generalized: 0, specialized: {} });
    expect(Object.keys(persona.sparkle)).toHaveLength(7);
  });

  it("reads a missing MTM as 1 and a missing MOMENTVM as 0", () => {
    const { mtm: _m, momentvm: _v, ...old } = samplePersona();
    expect(parsePersonaFile(doc(old))).toMatchObject({ mtm: 1, momentvm: 0 });
  });

  it.each([
    ["a data: image", "data:image/png;base64,iVBORw0KGgo=", true],
    ["an http address", "http://tracker.example/p.png", false],
    ["a file path", "file:///etc/passwd", false],
    ["data that is not an image", "data:text/html,<script>alert(1)</script>", false],
    ["javascript", "javascript:alert(1)", false],
  ])("keeps a portrait only when it is a data: image: %s", (_, portrait, kept) => {
    const persona = parsePersonaFile(doc({ ...samplePersona(), portrait }));
    expect(persona.portrait).toBe(kept ? portrait : undefined);
  });

  it("keeps a token only when its data is a prop record", () => {
    const record = createFabricaRecord("sculpted-meeple");
    const token = { fabricaId: record.id, fabricaData: fabricaData(record) };
    expect(parsePersonaFile(doc({ ...samplePersona(), meeple: token })).meeple).toEqual(token);
    const notAProp = JSON.stringify({ ...record, size: { length: "big" } });
    for (const fabricaData of ["not json", "[1]", 42, "null", notAProp]) {
      expect(parsePersonaFile(doc({ ...samplePersona(), meeple: { ...token, fabricaData } }))).not.toHaveProperty(
        "meeple",
      );
    }
  });

  it("keeps fields it does not know, and a __proto__ key changes no prototype", () => {
    const text = `{"version":"1.0","persona":{"name":{"nomen":"X"},"title":"Reeve","__proto__":{"polluted":true}}}`;
    const persona = parsePersonaFile(text) as unknown as Record<string, unknown>;
    expect(persona.title).toBe("Reeve");
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(Object.getPrototypeOf(persona)).toBe(Object.prototype);
  });
});

describe("persona ids", () => {
  it.each([
    ["local-player:0e7d8c52-1b2a-4c3d-9e8f-0123456789ab", "0e7d8c52-1b2a-4c3d-9e8f-0123456789ab"],
    ["0e7d8c52-1b2a-4c3d-9e8f-0123456789ab", null],
    ["local-player:../../x", null],
    ["local-player:0E7D8C52-1B2A-4C3D-9E8F-0123456789AB", null],
    ["local-player:0e7d8c52-1b2a-4c3d-9e8f-0123456789ab/../../x", null],
    ["a:b:0e7d8c52-1b2a-4c3d-9e8f-0123456789ab", null],
    ["local-player:", null],
  ])("%s names the file %s", (id, uuid) => {
    expect(personaUuidOf(id)).toBe(uuid);
  });
});

describe("the export file name", () => {
  it.each([
    [{ nomen: "Rook" }, "Rook.per"],
    [{ nomen: "Rook", cognomen: "of the Wind" }, "Rook-of-the-Wind.per"],
    [{ nomen: "Rook", cognomen: "the  Bold" }, "Rook-the-Bold.per"],
    [{ nomen: "Anna Maria", cognomen: "the\tWise" }, "Anna Maria-the-Wise.per"],
  ])("%o gives %s", (name, expected) => {
    expect(personaExportFileName({ name })).toBe(expected);
  });
});

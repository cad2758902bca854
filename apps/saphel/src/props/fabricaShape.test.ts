import { describe, expect, it } from "vitest";
import { createFabricaRecord, fabricaData } from "./fabricaRecord";
import { parseFabricaData, parseFabricaDocument } from "./fabricaShape";
import { samplePrimitive } from "./testing/samplePrimitive";

function sample() {
  const record = createFabricaRecord("sculpted-meeple");
  record.description = "A crate";
  record.tags = ["wood"];
  record.sculpted!.primitives.push(
    samplePrimitive("teddy", "smoothunion", {
      position: [0, 0.5, 0],
      rotation: [0, 1, 0],
      scale: [1, 2, 1],
      color: "#12ab9F",
      teddyPath: "M0.0000 0.0000 L1.0000 0.0000 L0.0000 1.0000 Z",
      smoothness: 0.5,
    }),
  );
  return record;
}

describe("prop data from outside", () => {
  it("reads a record back exactly as it was sent", () => {
    const record = sample();
    expect(parseFabricaData(fabricaData(record))).toEqual(record);
    const paper = createFabricaRecord("paper-object");
    paper.paper = { front: "data:image/png;base64,AAAA", back: null };
    expect(parseFabricaData(fabricaData(paper))).toEqual(paper);
  });

  it("fills the flags and base fields that a record leaves out", () => {
    const text = fabricaData(sample()).replace('"opacity":1,', "").replace('"baseHeight":0.1', '"baseShape":"oval"');
    const record = parseFabricaData(text);
    expect(record.properties.opacity).toBe(1);
    expect(record.meeple).toEqual({ baseShape: "oval", baseColor: "#333333", baseHeight: 0.1 });
  });

  const edit = (change: (r: Record<string, unknown>) => void) => {
    const r = JSON.parse(fabricaData(sample()));
    change(r);
    return JSON.stringify(r);
  };
  const prim = (r: Record<string, unknown>) => (r.sculpted as { primitives: Record<string, unknown>[] }).primitives[0];
  it.each([
    ["not JSON", "{", "fabrica data is not valid JSON"],
    ["a list", "[]", "fabrica is not an object"],
    ["an id that leaves the folder", edit((r) => (r.id = "../../etc")), "fabrica.id is not a fabrica id"],
    ["an unknown type", edit((r) => (r.type = "paper")), "fabrica.type is not one of"],
    ["no size", edit((r) => delete r.size), "fabrica.size is not an object"],
    [
      "an overflowing number",
      fabricaData(sample()).replace('"height":2', '"height":1e999'),
      "fabrica.size.height is not a finite number",
    ],
    ["a number as text", edit((r) => (r.createdAt = "5")), "fabrica.createdAt is not a finite number"],
    ["no primitive list", edit((r) => (r.sculpted = {})), "fabrica.sculpted.primitives is not a list"],
    [
      "too many primitives",
      edit((r) => (r.sculpted = { primitives: Array(257).fill(prim(r)) })),
      "holds more than 256 primitives",
    ],
    ["a short position", edit((r) => (prim(r).position = [1, 2])), "primitives[0].position is not a list of three"],
    ["a scale as text", edit((r) => (prim(r).scale = [1, "2", 1])), "primitives[0].scale[1] is not a finite number"],
    ["a colour name", edit((r) => (prim(r).color = "red")), "primitives[0].color is not a colour"],
    ["a sketch with a bad point", edit((r) => (prim(r).teddyPath = "M0 0 L1 x L0 1 Z")), "has a point that is not"],
    [
      "a sketch of too many points",
      edit((r) => (prim(r).teddyPath = "M0 0" + " L1 1".repeat(10_000))),
      "has more than 10000 points",
    ],
    ...[
      ["a web address", "http://x/y.png"],
      ["a secure web address", "https://example.com/y.png"],
      ["a data URL that is no picture", "data:text/html;base64,PHNjcmlwdD4="],
      ["an SVG picture", "data:image/svg+xml;base64,PHN2Zz4="],
      ["a picture that is not base64", "data:image/png,abc"],
      ["base64 with a foreign character", 'data:image/png;base64,AA"AA'],
    ].map(([what, image]) => [
      `a paper side that is ${what}`,
      edit((r) => Object.assign(r, { type: "paper-meeple", paper: { front: image } })),
      "is neither null nor a data URL",
    ]),
    ["tags that are not text", edit((r) => (r.tags = [1])), "fabrica.tags[0] is not text"],
    [
      "a sketch path too long to read",
      edit((r) => (prim(r).teddyPath = "M0 0 " + " ".repeat(400_000))),
      "is longer than",
    ],
  ])("refuses %s", (_, text, message) => {
    expect(() => parseFabricaData(text)).toThrow(message);
  });

  it("tells a prop file of another version from a damaged one", () => {
    const record = sample();
    expect(parseFabricaDocument(JSON.stringify({ version: 1, fabrica: record }))).toEqual(record);
    expect(parseFabricaDocument(JSON.stringify({ version: 2, fabrica: record }))).toBeNull();
    expect(parseFabricaDocument(JSON.stringify({ version: "1", fabrica: record }))).toBeNull();
    expect(() => parseFabricaDocument(JSON.stringify({ version: 1 }))).toThrow("fabrica is not an object");
    expect(() => parseFabricaDocument("nope")).toThrow(SyntaxError);
  });
});

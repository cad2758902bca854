import { describe, expect, it } from "vitest";
import { isFabricaId, newFabricaId, newPrimitiveId, requireFabricaId } from "./fabricaIds";
import { fabricaFileName, fabricaLongFileName, slugifyFabricaName } from "./fabricaFileNames";
import { createFabricaRecord, fabricaData, type FabricaPrimitive } from "./fabricaRecord";
import { sizeFromPrimitives } from "./fabricaSize";

describe("a new record", () => {
  it.each([
    ["paper-meeple", ["paper", "meeple"]],
    ["sculpted-meeple", ["sculpted", "meeple"]],
    ["paper-object", ["paper"]],
    ["sculpted-object", ["sculpted"]],
  ] as const)("%s has its parts in the file's key order", (type, parts) => {
    const record = createFabricaRecord(type, 1700000000000);
    expect(Object.keys(record)).toEqual([
      "id",
      "name",
      "createdAt",
      "updatedAt",
      "type",
      "size",
      "properties",
      ...parts,
    ]);
    expect(record).toMatchObject({
      name: "Untitled Fabrica",
      createdAt: 1700000000000,
      updatedAt: 1700000000000,
      type,
      size: { length: 1, width: 1, height: 2 },
      properties: {
        gravityMode: "static",
        shrinkwrap: true,
        opacity: 1,
        collidable: true,
        castShadow: true,
        receiveShadow: true,
      },
    });
    if (parts.includes("paper" as never)) expect(record.paper).toEqual({ front: null });
    else expect(record.sculpted).toEqual({ primitives: [] });
    if (parts.includes("meeple" as never))
      expect(record.meeple).toEqual({ baseShape: "circle", baseColor: "#333333", baseHeight: 0.1 });
  });

  it("owns its size and properties, and travels as compact JSON", () => {
    const a = createFabricaRecord("sculpted-object");
    const b = createFabricaRecord("sculpted-object");
    a.size.height = 5;
    a.properties.opacity = 0.5;
    expect(b.size.height).toBe(2);
    expect(b.properties.opacity).toBe(1);
    expect(fabricaData(a)).toBe(JSON.stringify(a));
    expect(fabricaData(a)).not.toContain("\n");
  });
});

describe("ids", () => {
  it("are the prefix, the time and nine base-36 characters, all different", () => {
    const ids = new Set(Array.from({ length: 500 }, () => newFabricaId(42)));
    expect(ids.size).toBe(500);
    for (const id of ids) expect(id).toMatch(/^fabrica_42_[0-9a-z]{9}$/);
    expect(newPrimitiveId(7)).toMatch(/^prim_7_[0-9a-z]{9}$/);
  });

  it.each([
    ["fabrica_1700000000000_k3j9x0q2m", true],
    ["fabrica_1700000000000_abc", true],
    ["fabrica_1700000000000_", true],
    ["fabrica_1_../../../evil", false],
    ["fabrica_1_ABC", false],
    ["fabrica_1_abc/def", false],
    ["prim_1_abc", false],
    ["", false],
    [42, false],
    [null, false],
  ])("%j is a prop id: %s", (id, ok) => {
    expect(isFabricaId(id)).toBe(ok);
    if (ok) expect(requireFabricaId(id)).toBe(id);
    else expect(() => requireFabricaId(id)).toThrow(/Invalid fabrica id/);
  });
});

describe("file names", () => {
  it.each([
    ["My  Big Prop!", "my-big-prop"],
    ["!!!", ""],
    [" padded ", "-padded-"],
    ["Zoë's Café", "zos-caf"],
    ["a_b-c\td", "a_b-c-d"],
    ["X".repeat(60), "x".repeat(50)],
    ["A".repeat(48) + " !B C", "a".repeat(48) + "-b"],
  ])("%j slugs to %j", (name, slug) => {
    expect(slugifyFabricaName(name)).toBe(slug);
  });

  it("end in the id's last eight characters, or the whole id for the long form", () => {
    expect(fabricaFileName("My  Big Prop!", "fabrica_1700000000000_k3j9x0q2m")).toBe("my-big-prop-3j9x0q2m.fabrica");
    expect(fabricaFileName("!!!", "fabrica_1700000000000_k3j9x0q2m")).toBe("-3j9x0q2m.fabrica");
    expect(fabricaLongFileName("Prop", "fabrica_1_k3j9x0q2m")).toBe("prop-fabrica_1_k3j9x0q2m.fabrica");
    expect(() => fabricaFileName("Prop", "fabrica_1_../../x")).toThrow(/Invalid fabrica id/);
  });
});

describe("size of a sculpted prop", () => {
  const prim = (type: string, position: number[], scale: number[]): FabricaPrimitive => ({
    id: "prim_1_a",
    type,
    operation: "union",
    position: position as [number, number, number],
    rotation: [0.3, 1, 2],
    scale: scale as [number, number, number],
    color: "#ffffff",
  });
  it.each([
    ["no primitives", [], { length: 1, width: 1, height: 1 }],
    ["one cube", [prim("cube", [0, 0.5, 0], [1, 1, 1])], { length: 1, width: 1, height: 1 }],
    ["a torus scaled 2", [prim("torus", [0, 0, 0], [2, 2, 2])], { length: 2.2, width: 2.2, height: 0.6 }],
    ["a capsule", [prim("capsule", [0, 0, 0], [1, 1, 1])], { length: 0.6, width: 0.6, height: 1 }],
    ["a tiny sphere", [prim("sphere", [3, 3, 3], [0.01, 0.01, 0.01])], { length: 0.1, width: 0.1, height: 0.1 }],
    ["a mirrored cube", [prim("cube", [0, 0, 0], [-2, 1, 1])], { length: 2, width: 1, height: 1 }],
    // Type texts from a file or a peer that name inherited members are unknown types: a unit box.
    ["a constructor", [prim("constructor", [0, 0, 0], [2, 1, 1])], { length: 2, width: 1, height: 1 }],
    ["a toString", [prim("toString", [0, 0, 0], [1, 3, 1])], { length: 1, width: 1, height: 3 }],
    [
      "two apart",
      [prim("cube", [-1, 0, 0], [1, 1, 1]), prim("cylinder", [1, 2, 0.5], [1, 3, 1])],
      { length: 3, width: 1.5, height: 4 },
    ],
  ])("%s", (_, primitives, size) => {
    const got = sizeFromPrimitives(primitives);
    expect(got.length).toBeCloseTo(size.length, 9);
    expect(got.width).toBeCloseTo(size.width, 9);
    expect(got.height).toBeCloseTo(size.height, 9);
  });
});

import { describe, expect, it } from "vitest";
import { codexPackList, officialDescriptor } from "../officialPacks";
import type { ContentPackDescriptor } from "../../workspace/records";
import { IDS, samplePack } from "../testing/codexSamples";
import { findLinkedItem, itemKey, lookupFromItems, packItems, TOKEN_TYPE_TO_ITEM_TYPE } from "./codexItems";

describe("packItems", () => {
  const items = packItems(samplePack(), "/ws/localfrag/core");

  it("yields gambits, virtutes, artes, modules, tags, dictionary, vivora, each in pack order", () => {
    expect(items.map((i) => `${i.type}:${i.name}`)).toEqual([
      "gambit:Ictus",
      "gambit:Flamma",
      "virtus:Favilla",
      "ars:Ars Armorum",
      "module:Cor Igneum",
      "tag:IGNIS",
      "tag:MELEE",
      "dictionary:Impetus",
      "vivorum:Lupus",
    ]);
    expect(items.every((i) => i.fragmentum === "/ws/localfrag/core")).toBe(true);
  });

  it("carries no common name or colour for gambits, and only colour codes otherwise", () => {
    const [ictus] = items;
    expect(ictus).toEqual({
      id: IDS.ictus,
      name: "Ictus",
      type: "gambit",
      fragmentum: "/ws/localfrag/core",
      description: "A plain blow.",
      data: samplePack().gambits[0],
    });
    const fire = items.find((i) => i.id === IDS.fire)!;
    expect([fire.lowConsensus, fire.color]).toEqual(["Fire", "#f97316"]);
    const odd = packItems(
      { tags: [{ id: "x", name: 7, color: "red; background: url(x)", lowConsensus: 3 } as never] },
      "p",
    );
    expect(odd).toEqual([{ id: "x", name: "", type: "tag", fragmentum: "p", data: odd[0].data }]);
  });

  it("leaves out records without a text id and ignores characters and loculi", () => {
    const pack = { ...samplePack(), characters: [{ id: "c", name: "C" }], loculi: [{ id: "l", name: "L" }] };
    expect(packItems(pack as never, "p")).toHaveLength(9);
    expect(packItems({ tags: [{ name: "NO ID" } as never, { id: "t", name: "T" }] }, "p").map((i) => i.id)).toEqual([
      "t",
    ]);
  });
});

describe("links and the lookup", () => {
  const items = [...packItems(samplePack(), "a"), ...packItems(samplePack(), "b")];

  it("maps token types to item types, dict to dictionary", () => {
    expect(TOKEN_TYPE_TO_ITEM_TYPE).toEqual({
      gambit: "gambit",
      virtus: "virtus",
      ars: "ars",
      module: "module",
      tag: "tag",
      dict: "dictionary",
      vivorum: "vivorum",
    });
    expect(findLinkedItem(items, "dict", IDS.momentum)).toBe(items[7]);
    expect(findLinkedItem(items, "dictionary", IDS.momentum)).toBeUndefined();
    expect(findLinkedItem(items, "constructor", IDS.momentum)).toBeUndefined();
    expect(findLinkedItem(items, "tag", IDS.missing)).toBeUndefined();
  });

  it("keys items by pack, type and id", () => {
    const keys = new Set(items.map(itemKey));
    expect(keys.size).toBe(items.length);
  });

  it("sorts the listed records by type into the lookup", () => {
    const lookup = lookupFromItems(items.slice(0, 9));
    expect(Object.fromEntries(Object.entries(lookup).map(([k, v]) => [k, v.map((r) => r.name)]))).toEqual({
      tags: ["IGNIS", "MELEE"],
      dictionary: ["Impetus"],
      gambits: ["Ictus", "Flamma"],
      virtutes: ["Favilla"],
      artes: ["Ars Armorum"],
      modules: ["Cor Igneum"],
      vivora: ["Lupus"],
    });
  });
});

describe("the pack list", () => {
  const local = (id: string, path: string): ContentPackDescriptor => ({
    path,
    name: path,
    manifest: { id, name: id, version: "0.1.0", tovrinVersion: "1.0.0" },
    source: "local",
  });

  it("lists the workspace packs, then each official pack that no workspace pack stands for", () => {
    const packs = codexPackList(
      [local("com.a", "/w/localfrag/a"), local("com.tovrin.core", "/w/frag/core")],
      [
        { id: "com.tovrin.core", name: "Core", version: "1.0.0" },
        { id: "com.tovrin.beasts", name: "Beasts", version: "0.3.0" },
      ],
    );
    expect(packs.map((p) => p.path)).toEqual(["/w/localfrag/a", "/w/frag/core", "official:com.tovrin.beasts"]);
    expect(packs[2]).toEqual({
      path: "official:com.tovrin.beasts",
      manifest: { id: "com.tovrin.beasts", name: "Beasts", version: "0.3.0", tovrinVersion: "1.0.0" },
      isOfficial: true,
    });
    expect(
      officialDescriptor({ id: "x", name: "X", version: "2", tovrinVersion: "2.0.0" }).manifest.tovrinVersion,
    ).toBe("2.0.0");
  });
});

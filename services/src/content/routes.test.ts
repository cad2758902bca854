import assert from "node:assert/strict";
import { describe, test } from "node:test";
import JSZip from "jszip";
import { call } from "../testing/service.ts";
import { serviceForTests } from "../testing/serviceForTests.ts";

const service = serviceForTests();

const KIND_FOLDERS = [
  "tags",
  "dictionary",
  "gambits",
  "virtutes",
  "artes",
  "modules",
  "characters",
  "loculi",
  "vivora",
] as const;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const COLOUR = /^#[0-9a-f]{6}$/;
const TAG_CLASSES = [
  "Form",
  "Category",
  "Proficiency",
  "Element",
  "Range",
  "Modifier",
  "Source",
  "Condition",
  "Other",
  "",
];
const VIVORUM_CATEGORIES = ["tovrinborn", "construct", "beast", "eldritch", "undead", "celestial", "other"];

type Rec = Record<string, unknown>;
const isText = (v: unknown): boolean => typeof v === "string";
const isObject = (v: unknown): v is Rec => typeof v === "object" && v !== null && !Array.isArray(v);
const optional = (r: Rec, key: string, check: (v: unknown) => boolean): boolean => !(key in r) || check(r[key]);
const textList = (v: unknown): boolean => Array.isArray(v) && v.every(isText);
/** A list that an editor removes when it becomes empty: present means non-empty. */
const filledTextList = (v: unknown): boolean => textList(v) && (v as unknown[]).length > 0;
const tagRefs = (v: unknown): boolean =>
  Array.isArray(v) &&
  v.every((t) => isObject(t) && isText(t.tagId) && optional(t, "value", isText)) &&
  new Set(v.map((t: Rec) => t.tagId)).size === v.length;
const texts = (r: Rec, keys: string[]): boolean => keys.every((k) => optional(r, k, isText));
const OUTCOMES = ["calamitas", "clades", "successus", "triumphus"];

// The record shapes of each kind folder, checked field by field.
const SHAPES: Record<string, (r: Rec) => boolean> = {
  tags: (r) =>
    String(r.name) === String(r.name).toUpperCase() &&
    texts(r, ["lowConsensus", "description"]) &&
    optional(r, "class", (v) => TAG_CLASSES.includes(String(v))) &&
    optional(r, "order", (v) => Number.isInteger(v) && (v as number) >= 0),
  dictionary: (r) => texts(r, ["lowConsensus", "description"]),
  gambits: (r) =>
    isText(r.addOnCost) &&
    isObject(r.outcomes) &&
    Object.keys(r.outcomes).sort().join() === OUTCOMES.join() &&
    OUTCOMES.every((k) => isObject((r.outcomes as Rec)[k]) && isText(((r.outcomes as Rec)[k] as Rec).text)) &&
    texts(r, ["description"]) &&
    optional(r, "tags", tagRefs),
  virtutes: (r) => texts(r, ["lowConsensus", "condition", "description"]),
  artes: (r) =>
    Array.isArray(r.abilities) &&
    r.abilities.every(
      (a: Rec) =>
        ["gambit", "virtus"].includes(String(a.type)) &&
        isText(a.referenceId) &&
        Number.isInteger(a.peritia) &&
        (a.peritia as number) >= 1 &&
        (a.peritia as number) <= 100 &&
        optional(a, "postulata", isText),
    ) &&
    texts(r, ["lowConsensus", "insigne", "description"]) &&
    optional(r, "parent", (v) => isText(v) && v !== r.id),
  modules: (r) =>
    isText(r.complexitas) &&
    tagRefs(r.tags) &&
    texts(r, ["lowConsensus", "description"]) &&
    optional(r, "grantsVirtutes", filledTextList) &&
    optional(r, "grantsGambits", filledTextList),
  characters: () => true,
  loculi: (r) => isText(r.type) && typeof r.mass === "number",
  vivora: (r) =>
    VIVORUM_CATEGORIES.includes(String(r.category)) &&
    texts(r, ["lowConsensus", "description", "lore"]) &&
    optional(r, "playable", (v) => typeof v === "boolean") &&
    optional(r, "gambits", textList) &&
    optional(r, "virtutes", textList) &&
    optional(
      r,
      "equipment",
      (v) => isObject(v) && optional(v, "loculi", textList) && optional(v, "modules", textList),
    ) &&
    optional(r, "tags", textList) &&
    optional(r, "baseSparkle", isObject),
};

const TOKEN_FOLDERS: Record<string, string> = {
  tag: "tags",
  dict: "dictionary",
  gambit: "gambits",
  virtus: "virtutes",
  ars: "artes",
  module: "modules",
  vivorum: "vivora",
};

/** Every record a record names, as [id, the kind folder it must lie in]. */
function referencesOf(folder: string, record: Rec): Array<[string, string]> {
  const found: Array<[string, string]> = [];
  const ids = (list: unknown, kind: string): void => {
    for (const id of Array.isArray(list) ? list : []) found.push([String(id), kind]);
  };
  for (const m of JSON.stringify(record).matchAll(/\{\{([a-z]+):([^}]+)\}\}/g)) {
    if (TOKEN_FOLDERS[m[1]!] !== undefined) found.push([m[2]!, TOKEN_FOLDERS[m[1]!]!]);
  }
  if (folder === "gambits" || folder === "modules")
    ids(
      ((record.tags as Rec[] | undefined) ?? []).map((t) => t.tagId),
      "tags",
    );
  if (folder === "artes") {
    for (const a of record.abilities as Rec[])
      found.push([String(a.referenceId), a.type === "gambit" ? "gambits" : "virtutes"]);
    if (record.parent !== undefined) found.push([String(record.parent), "artes"]);
  }
  if (folder === "modules") {
    ids(record.grantsVirtutes, "virtutes");
    ids(record.grantsGambits, "gambits");
  }
  if (folder === "vivora") {
    ids(record.gambits, "gambits");
    ids(record.virtutes, "virtutes");
    ids(record.tags, "tags");
    const equipment = (record.equipment as Rec | undefined) ?? {};
    ids(equipment.loculi, "loculi");
    ids(equipment.modules, "modules");
  }
  return found;
}

async function download(id: string): Promise<{ zip: JSZip; reply: Response }> {
  const reply = await fetch(`${service.baseUrl}/content/official/${encodeURIComponent(id)}`);
  const zip = await JSZip.loadAsync(Buffer.from(await reply.arrayBuffer()));
  return { zip, reply };
}

describe("official content", () => {
  test("the list names every pack with id, name, version and an optional tovrinVersion", async () => {
    const reply = await call(`${service.baseUrl}/content/official`);
    assert.equal(reply.status, 200);
    const { fragmenta } = reply.json as { fragmenta: Rec[] };
    assert.ok(fragmenta.length >= 2);
    for (const entry of fragmenta) {
      assert.ok(isText(entry.id) && isText(entry.name) && isText(entry.version));
      assert.ok(optional(entry, "tovrinVersion", isText));
    }
    assert.equal(new Set(fragmenta.map((e) => e.id)).size, fragmenta.length);
    assert.ok(
      fragmenta.some((e) => !("tovrinVersion" in e)),
      "one pack leaves tovrinVersion out",
    );
  });

  test("each archive holds valid records of several kinds, ids unique and every reference naming a record of the right kind", async () => {
    const { fragmenta } = (await call(`${service.baseUrl}/content/official`)).json as { fragmenta: Rec[] };
    let withManifest = 0;
    let withoutManifest = 0;
    for (const entry of fragmenta) {
      const { zip, reply } = await download(String(entry.id));
      assert.equal(reply.status, 200);
      assert.equal(reply.headers.get("content-type"), "application/zip");
      const manifestFile = zip.file("manifest.json");
      if (manifestFile === null) {
        withoutManifest += 1;
      } else {
        // The archive's manifest replaces the reader's default whole, so it carries all four fields.
        withManifest += 1;
        const manifest = JSON.parse(await manifestFile.async("string")) as Rec;
        for (const key of ["id", "name", "version", "tovrinVersion"])
          assert.ok(isText(manifest[key]), `${String(entry.id)} manifest ${key}`);
        assert.equal(manifest.id, entry.id);
        assert.equal(manifest.name, entry.name);
        assert.equal(manifest.version, entry.version);
        assert.ok(optional(entry, "tovrinVersion", (v) => v === manifest.tovrinVersion));
      }

      const kindOf = new Map<string, string>();
      const references: Array<[string, string, string]> = [];
      for (const file of Object.values(zip.files)) {
        assert.equal(file.dir, false, `${file.name} is a directory entry`);
        if (file.name === "manifest.json") continue;
        const folder = KIND_FOLDERS.find((k) => file.name.startsWith(`${k}/`));
        assert.ok(folder, `${file.name} lies in no kind folder`);
        const record = JSON.parse(await file.async("string")) as Rec;
        assert.match(String(record.id), UUID, file.name);
        assert.ok(file.name.endsWith(`${String(record.id)}.json`), `${file.name} is not named by its id`);
        assert.ok(isText(record.name), file.name);
        assert.ok(
          optional(record, "color", (v) => COLOUR.test(String(v))),
          `${file.name} colour`,
        );
        assert.ok(SHAPES[folder]!(record), `${file.name} does not have the shape of ${folder}`);
        assert.equal(kindOf.has(String(record.id)), false, `${file.name} repeats an id`);
        kindOf.set(String(record.id), folder);
        for (const [id, kind] of referencesOf(folder, record)) references.push([file.name, id, kind]);
      }
      assert.ok(new Set(kindOf.values()).size >= 3, `${String(entry.id)} holds records of fewer than three kinds`);
      for (const [from, id, kind] of references)
        assert.equal(kindOf.get(id), kind, `${from} names ${id}, which is no record of ${kind}`);
    }
    assert.ok(
      withManifest > 0 && withoutManifest > 0,
      "one archive carries manifest.json and one leaves it to the default",
    );
  });

  test("archives are the same bytes on every request", async () => {
    const a = await (await fetch(`${service.baseUrl}/content/official/com.tovrin.core-rules`)).arrayBuffer();
    const b = await (await fetch(`${service.baseUrl}/content/official/com.tovrin.core-rules`)).arrayBuffer();
    assert.deepEqual(Buffer.from(a), Buffer.from(b));
  });

  const missing: Array<[string, string, number]> = [
    ["an unknown id", "com.tovrin.nothing", 404],
    ["a path climbing out of the fixtures", "..%2F..%2Fpackage.json", 404],
    ["a malformed escape", "%E0%A4%A", 400],
  ];
  for (const [name, id, status] of missing) {
    test(`${name} answers ${status} with a message`, async () => {
      const reply = await call(`${service.baseUrl}/content/official/${id}`);
      assert.equal(reply.status, status);
      assert.equal(typeof (reply.json as { message: unknown }).message, "string");
    });
  }
});

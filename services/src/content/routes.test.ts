import assert from "node:assert/strict";
import { describe, test } from "node:test";
import JSZip from "jszip";
import { call } from "../testing/service.ts";
import { serviceForTests } from "../testing/serviceForTests.ts";

const service = serviceForTests();

const KIND_FOLDERS = ["tags", "dictionary", "gambits", "virtutes", "artes", "modules", "characters", "loculi", "vivora"] as const;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const COLOUR = /^#[0-9a-f]{6}$/;
const TAG_CLASSES = ["Form", "Category", "Proficiency", "Element", "Range", "Modifier", "Source", "Condition", "Other", ""];
const VIVORUM_CATEGORIES = ["tovrinborn", "construct", "beast", "eldritch", "undead", "celestial", "other"];

type Rec = Record<string, unknown>;
const isText = (v: unknown): boolean => typeof v === "string";
const optional = (r: Rec, key: string, check: (v: unknown) => boolean): boolean => !(key in r) || check(r[key]);
const textList = (v: unknown): boolean => Array.isArray(v) && v.every(isText);
const tagRefs = (v: unknown): boolean =>
  Array.isArray(v) && v.every((t) => typeof t === "object" && t !== null && isText((t as Rec).tagId) && optional(t as Rec, "value", isText));

// The record shapes of each kind folder, checked field by field.
const SHAPES: Record<string, (r: Rec) => boolean> = {
  tags: (r) => optional(r, "class", (v) => TAG_CLASSES.includes(String(v))) && optional(r, "order", (v) => Number.isInteger(v) && (v as number) >= 0),
  dictionary: () => true,
  gambits: (r) =>
    isText(r.addOnCost) &&
    typeof r.outcomes === "object" &&
    r.outcomes !== null &&
    ["triumphus", "successus", "clades", "calamitas"].every((k) => isText(((r.outcomes as Rec)[k] as Rec | undefined)?.text)) &&
    optional(r, "tags", tagRefs),
  virtutes: (r) => optional(r, "condition", isText),
  artes: (r) =>
    Array.isArray(r.abilities) &&
    r.abilities.every((a: Rec) => ["gambit", "virtus"].includes(String(a.type)) && isText(a.referenceId) && Number.isInteger(a.peritia) && (a.peritia as number) >= 1 && (a.peritia as number) <= 100) &&
    optional(r, "parent", (v) => isText(v) && v !== r.id),
  modules: (r) => isText(r.complexitas) && tagRefs(r.tags) && optional(r, "grantsVirtutes", textList) && optional(r, "grantsGambits", textList),
  characters: () => true,
  loculi: (r) => isText(r.type) && typeof r.mass === "number",
  vivora: (r) =>
    VIVORUM_CATEGORIES.includes(String(r.category)) &&
    optional(r, "playable", (v) => typeof v === "boolean") &&
    optional(r, "gambits", textList) &&
    optional(r, "virtutes", textList) &&
    optional(r, "tags", textList),
};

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
    assert.ok(fragmenta.some((e) => !("tovrinVersion" in e)), "one pack leaves tovrinVersion out");
  });

  test("each archive holds its manifest and valid records of several kinds, ids unique and references resolved", async () => {
    const { fragmenta } = (await call(`${service.baseUrl}/content/official`)).json as { fragmenta: Rec[] };
    for (const entry of fragmenta) {
      const { zip, reply } = await download(String(entry.id));
      assert.equal(reply.status, 200);
      assert.equal(reply.headers.get("content-type"), "application/zip");
      const manifest = JSON.parse(await zip.file("manifest.json")!.async("string")) as Rec;
      assert.equal(manifest.id, entry.id);
      assert.equal(manifest.name, entry.name);
      assert.equal(manifest.version, entry.version);

      const ids = new Set<string>();
      const kinds = new Set<string>();
      const references: string[] = [];
      for (const file of Object.values(zip.files)) {
        if (file.dir || file.name === "manifest.json") continue;
        const folder = KIND_FOLDERS.find((k) => file.name.startsWith(`${k}/`));
        assert.ok(folder, `${file.name} lies in no kind folder`);
        const record = JSON.parse(await file.async("string")) as Rec;
        assert.match(String(record.id), UUID, file.name);
        assert.ok(file.name.endsWith(`${String(record.id)}.json`), `${file.name} is not named by its id`);
        assert.ok(isText(record.name), file.name);
        assert.ok(optional(record, "color", (v) => COLOUR.test(String(v))), `${file.name} colour`);
        assert.ok(SHAPES[folder]!(record), `${file.name} does not have the shape of ${folder}`);
        assert.equal(ids.has(String(record.id)), false, `${file.name} repeats an id`);
        ids.add(String(record.id));
        kinds.add(folder);
        const text = JSON.stringify(record);
        for (const m of text.matchAll(/\{\{(?:tag|dict|gambit|virtus|ars|module|vivorum):([^}]+)\}\}/g)) references.push(m[1]!);
        for (const a of (record.abilities as Rec[] | undefined) ?? []) references.push(String(a.referenceId));
        for (const t of (record.tags as unknown[] | undefined) ?? []) references.push(typeof t === "string" ? t : String((t as Rec).tagId));
      }
      assert.ok(kinds.size >= 3, `${String(entry.id)} holds records of only ${kinds.size} kinds`);
      for (const id of references) assert.ok(ids.has(id), `${String(entry.id)} refers to a missing record ${id}`);
    }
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

// The workspace store on the host back-end, with a fake host whose fs,
// dialog and store commands work on a real temporary folder.
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { useSettingsStore } from "../frame/settings/useSettingsStore";
import { installHost } from "../host/testing/fakeHost";
import { KINDS, type KindKey } from "./kinds";
import { newManifest } from "./manifest";
import { tempWorkspaceForEachTest, writePackFiles, type TempWorkspace } from "./testing/tempWorkspace";
import { initialWorkspaceFields, TYPING_PAUSE_MS, useWorkspaceStore } from "./useWorkspaceStore";

const ws = tempWorkspaceForEachTest("saphel-store-");
let home: string;
let root: string;
let host: TempWorkspace["host"];
const settingsInitial = useSettingsStore.getState();
const s = () => useWorkspaceStore.getState();
const readJson = (...parts: string[]) => JSON.parse(readFileSync(join(...parts), "utf8"));

const writePack = (name: string, files: Record<string, unknown>) => writePackFiles(root, "localfrag", name, files);

async function openNewPack(name = "Core") {
  await s().openWorkspace();
  await s().createFragmentum(name, { name });
  return join(root, "localfrag", name);
}

beforeEach(() => {
  ({ home, root, host } = ws);
  useSettingsStore.setState(settingsInitial, true);
  useWorkspaceStore.setState(initialWorkspaceFields());
});

describe("opening and restoring a workspace", () => {
  it("opens a picked folder, records it in the settings, and indexes every pack in scan order", async () => {
    writePack("A", { "manifest.json": newManifest("A"), "tags/a1.json": { id: "a1", name: "MODVLVS" } });
    writePack("B", { "manifest.json": newManifest("B"), "tags/b1.json": { id: "b1", name: "FIRE" } });
    expect(s().isSupported).toBe(true);
    await s().openWorkspace();
    expect(s().workspacePath).toBe(root);
    expect(s().isLoading).toBe(false);
    expect(
      s()
        .fragmenta.map((p) => p.name)
        .sort(),
    ).toEqual(["A", "B"]);
    const order = s().fragmenta.map((p) => p.name);
    expect(s().allTags.map((t) => t.id)).toEqual(order.map((n) => (n === "A" ? "a1" : "b1")));
    expect(useSettingsStore.getState().workspacePath).toBe(root);
    expect(useSettingsStore.getState().recentWorkspaces[0].path).toBe(root);

    // A new module takes the MODVLVS tag of any pack.
    await s().openFragmentum(s().fragmenta.find((p) => p.name === "B")!);
    const moduleId = await s().addModule();
    expect(readJson(root, "localfrag", "B", "modules", `${moduleId}.json`).tags).toEqual([{ tagId: "a1" }]);
    // A tag added to the open pack goes to the end of the index, whatever its pack's place.
    const tagId = await s().addTag();
    expect(s().allTags.at(-1)!.id).toBe(tagId);
  });

  it("restores the workspace from the settings at start, leaving the open pack and error alone", async () => {
    writePack("A", { "manifest.json": newManifest("A"), "gambits/g.json": { id: "g", name: "G" } });
    await s().init();
    expect(s().workspacePath).toBeNull();
    useSettingsStore.setState({ workspacePath: root });
    await s().init();
    expect(s().workspacePath).toBe(root);
    expect(s().allGambits.map((g) => g.id)).toEqual(["g"]);
    expect(s().activePack).toBeNull();
  });

  it("only toggles loading when the picker is cancelled", async () => {
    await s().openWorkspace();
    ws.picked = null;
    const seen: boolean[] = [];
    const unsubscribe = useWorkspaceStore.subscribe((st) => seen.push(st.isLoading));
    await s().openWorkspace();
    unsubscribe();
    expect(seen).toEqual([true, false]);
    expect(s().workspacePath).toBe(root);
    expect(s().error).toBeNull();
  });

  it("shows the host's failure text when opening fails", async () => {
    host.handlers.set("plugin:dialog|open", () => {
      throw new Error("dialog broke");
    });
    await s().openWorkspace();
    expect(s().error).toBe("dialog broke");
    expect(s().isLoading).toBe(false);
  });

  it.each([
    [
      "outside the home folder",
      () => mkdtempSync(join(tmpdir(), "saphel-outside-")),
      /outside the folders this app may use.*forbidden path: /,
    ],
    ["a file, not a folder", () => join(home, "notes.txt"), /it is not a folder/],
  ])("refuses a picked folder %s with the reason, remembering and loading nothing", async (_what, folder, reason) => {
    writeFileSync(join(home, "notes.txt"), "x");
    await s().openWorkspace();
    ws.picked = folder();
    await s().openWorkspace();
    expect(s().error).toMatch(new RegExp(`^Cannot use "${ws.picked}" as the workspace: `));
    expect(s().error).toMatch(reason);
    expect(s().workspacePath).toBe(root);
    expect(useSettingsStore.getState().workspacePath).toBe(root);
    expect(useSettingsStore.getState().recentWorkspaces.map((r) => r.path)).toEqual([root]);
    if (!ws.picked.startsWith(home)) rmSync(ws.picked, { recursive: true, force: true });
  });

  it("forgets a remembered folder outside the file scope at start and says why", async () => {
    const outside = mkdtempSync(join(tmpdir(), "saphel-outside-"));
    try {
      vi.spyOn(console, "error").mockImplementation(() => {});
      useSettingsStore.setState({ workspacePath: outside });
      await s().init();
      expect(s().workspacePath).toBeNull();
      expect(s().error).toMatch(/outside the folders this app may use/);
      await vi.waitFor(() => expect(useSettingsStore.getState().workspacePath).toBeNull());
      expect(readdirSync(outside)).toEqual([]);
    } finally {
      rmSync(outside, { recursive: true, force: true });
    }
  });

  it("forgets everything but the selected kind when the workspace is closed", async () => {
    await openNewPack();
    s().select("tag", "x");
    s().closeWorkspace();
    expect(s()).toMatchObject({
      workspacePath: null,
      fragmenta: [],
      allTags: [],
      activePack: null,
      activeFragmentum: null,
      selectedId: null,
      selectedType: "tag",
    });
    await vi.waitFor(() => expect(useSettingsStore.getState().workspacePath).toBeNull());
    expect(useSettingsStore.getState().recentWorkspaces).toHaveLength(1);
  });
});

describe("packs", () => {
  it("does nothing without a workspace", async () => {
    await expect(s().createFragmentum("X")).resolves.toBeUndefined();
    expect(readdirSync(root)).toEqual([]);
  });

  it("creates and opens a pack with its manifest", async () => {
    const dir = await openNewPack("Deep Sea");
    expect(readJson(dir, "manifest.json")).toEqual({
      id: "com.tovrin.deep-sea",
      name: "Deep Sea",
      version: "0.1.0",
      tovrinVersion: "1.0.0",
    });
    expect(s().activeFragmentum?.name).toBe("Deep Sea");
    expect(s().fragmenta.map((p) => p.name)).toEqual(["Deep Sea"]);
    await s().updateManifest({ version: "0.2.0", author: "me" });
    expect(readJson(dir, "manifest.json")).toEqual({ ...newManifest("Deep Sea"), version: "0.2.0", author: "me" });
    expect(s().activePack?.manifest.version).toBe("0.2.0");
    expect(s().lastSaved).not.toBeNull();
  });

  it.each(["../x", "/", "", ".", ".."])(
    "refuses the hostile pack name %j, writing nothing and changing nothing",
    async (name) => {
      await s().openWorkspace();
      const before = JSON.stringify(readdirSync(home, { recursive: true }));
      await expect(s().createFragmentum(name)).rejects.toThrow(/Invalid fragmentum name/);
      expect(JSON.stringify(readdirSync(home, { recursive: true }))).toBe(before);
      expect(s().fragmenta).toEqual([]);
    },
  );

  it("keeps the open pack when another cannot be read, and says why", async () => {
    await openNewPack();
    const open = s().activeFragmentum;
    // Neither back-end: outside the host, and the descriptor has no handle.
    const backInHost = installHost(undefined);
    try {
      await s().openFragmentum({ path: "x", name: "x", manifest: newManifest("x"), source: "local" });
    } finally {
      backInHost();
    }
    expect(s().error).toBe("Error: No valid fragmentum handle");
    expect(s().activeFragmentum).toBe(open);
  });
});

describe("records", () => {
  const cases: [KindKey, string, string | null][] = [
    ["character", "Character", null],
    ["gambit", "Gambit", "allGambits"],
    ["module", "Module", "allModules"],
    ["loculus", "Loculus", null],
    ["tag", "Tag", "allTags"],
    ["dictionary", "Dictionary", "allDictionary"],
    ["virtus", "Virtus", "allVirtutes"],
    ["ars", "Ars", "allArtes"],
    ["vivorum", "Vivorum", "allVivora"],
  ];

  it.each(cases)(
    "adds, updates and deletes a %s through its file, the open pack and the index",
    async (kind, name, indexField) => {
      const dir = await openNewPack();
      const state = s() as unknown as Record<string, (...a: unknown[]) => Promise<unknown>>;
      const id = (await state[`add${name}`]({ color: "#123456" })) as string;
      const file = join(dir, KINDS[kind].folder, `${id}.json`);
      expect(readJson(file)).toMatchObject({ id, color: "#123456" });
      expect(s().selectedType).toBe(kind);
      expect(s().selectedId).toBe(id);
      const packList = () =>
        (s().activePack as unknown as Record<string, { id: string; name?: string }[]>)[KINDS[kind].packKey];
      const indexList = () =>
        indexField ? (s() as unknown as Record<string, { id: string; name?: string }[]>)[indexField] : [];
      expect(packList().map((r) => r.id)).toEqual([id]);
      if (indexField) expect(indexList().map((r) => r.id)).toEqual([id]);

      writeFileSync(file, JSON.stringify({ ...readJson(file), fromElsewhere: 1 }));
      await state[`update${name}`](id, { name: "Renamed", color: undefined });
      expect(readJson(file).name).toBe("Renamed");
      expect("color" in readJson(file)).toBe(false);
      expect(packList()[0].name).toBe("Renamed");
      if (indexField) expect(indexList()[0].name).toBe("Renamed");

      await state[`delete${name}`](id);
      expect(existsSync(file)).toBe(false);
      expect(packList()).toEqual([]);
      if (indexField) expect(indexList()).toEqual([]);
      expect(s().selectedId).toBeNull();
    },
  );

  it("fails every add but the dictionary's without an open pack", async () => {
    for (const [, name] of cases) {
      const add = (s() as unknown as Record<string, () => Promise<string>>)[`add${name}`];
      if (name === "Dictionary") await expect(add()).resolves.toBe("");
      else await expect(add()).rejects.toThrow("No active fragmentum");
    }
  });

  it("keeps edits of other names and writes nothing for an unknown id", async () => {
    const dir = await openNewPack();
    writePack("Core", { "gambits/g1.json": { id: "g1", name: "Old", addOnCost: "5", custom: { keep: true } } });
    await s().openFragmentum(s().activeFragmentum!);
    await s().updateGambit("g1", { addOnCost: "2x" });
    expect(readJson(dir, "gambits", "g1.json")).toEqual({
      id: "g1",
      name: "Old",
      addOnCost: "2x",
      custom: { keep: true },
    });
    const writes = host.calls.filter((c) => c.command === "plugin:fs|write_text_file").length;
    await s().updateGambit("missing", { name: "x" });
    expect(host.calls.filter((c) => c.command === "plugin:fs|write_text_file").length).toBe(writes);
  });

  it("never loses one of two quick edits of the same record", async () => {
    const dir = await openNewPack();
    const id = await s().addTag();
    await Promise.all([
      s().updateTag(id, { name: "FIRE" }),
      s().updateTag(id, { color: "#ff0000" }),
      s().updateTag(id, { order: 2 }),
    ]);
    expect(readJson(dir, "tags", `${id}.json`)).toEqual({ id, name: "FIRE", color: "#ff0000", order: 2 });
    expect(s().activePack!.tags[0]).toEqual({ id, name: "FIRE", color: "#ff0000", order: 2 });
    expect(s().allTags[0]).toEqual({ id, name: "FIRE", color: "#ff0000", order: 2 });
  });

  it("builds a change of nested values on the record as the earlier writes left it", async () => {
    const dir = await openNewPack();
    const id = await s().addGambit();
    const setOutcome = (key: "triumphus" | "clades", text: string) =>
      s().updateGambit(id, (stored) => ({ outcomes: { ...stored.outcomes, [key]: { text } } }));
    // Both start before either write is done; the second must see the first.
    await Promise.all([setOutcome("triumphus", "Win big"), setOutcome("clades", "Lose")]);
    const outcomes = readJson(dir, "gambits", `${id}.json`).outcomes;
    expect([outcomes.triumphus.text, outcomes.clades.text, outcomes.successus.text]).toEqual([
      "Win big",
      "Lose",
      "You succeed.",
    ]);
  });

  it("keeps the state as on disk when a write fails", async () => {
    await openNewPack();
    const id = await s().addVirtus({ name: "Calm" });
    host.handlers.set("plugin:fs|write_text_file", () => {
      throw new Error("forbidden path: somewhere");
    });
    await expect(s().updateVirtus(id, { name: "Storm" })).rejects.toBe("forbidden path: somewhere");
    await expect(s().addVirtus()).rejects.toBe("forbidden path: somewhere");
    expect(s().activePack!.virtutes.map((v) => v.name)).toEqual(["Calm"]);
    expect(s().allVirtutes.map((v) => v.name)).toEqual(["Calm"]);
  });

  it("does not report a delete as done when the file could not be removed", async () => {
    await openNewPack();
    const id = await s().addTag();
    const other = await s().addTag();
    host.handlers.set("plugin:fs|remove", () => {
      throw new Error("permission denied");
    });
    await expect(s().deleteTag(id)).rejects.toBe("permission denied");
    expect(s().activePack!.tags.map((t) => t.id)).toEqual([id, other]);
    expect(s().selectedId).toBe(other);
  });

  it("never writes a downloaded pack: every record action and the manifest are refused and nothing changes", async () => {
    const tag = { id: "t1", name: "FIRE" };
    const manifest = newManifest("Official");
    writePackFiles(root, "frag", "Official", { "manifest.json": manifest, "tags/t1.json": tag });
    await s().openWorkspace();
    const pack = s().fragmenta.find((p) => p.name === "Official")!;
    expect(pack.source).toBe("downloaded");
    await s().openFragmentum(pack);
    const folder = join(root, "frag", "Official");
    const before = JSON.stringify(readdirSync(folder, { recursive: true }));
    const refused = /"Official" was downloaded and is read-only/;

    await expect(s().addTag({ name: "NEW" })).rejects.toThrow(refused);
    await expect(s().updateTag("t1", { name: "WATER" })).rejects.toThrow(refused);
    await expect(s().deleteTag("t1")).rejects.toThrow(refused);
    await expect(s().addDictionary()).rejects.toThrow(refused);
    await expect(s().updateManifest({ version: "9.9.9" })).rejects.toThrow(refused);

    expect(JSON.stringify(readdirSync(folder, { recursive: true }))).toBe(before);
    expect(readJson(folder, "tags", "t1.json")).toEqual(tag);
    expect(readJson(folder, "manifest.json")).toEqual(manifest);
    expect(s().activePack!.tags).toEqual([tag]);
    expect(s().allTags).toEqual([tag]);
    expect(s().activePack!.manifest).toEqual(manifest);
    expect(s().lastSaved).toBeNull();
  });

  it("clears the selection only when the selected record is deleted", async () => {
    await openNewPack();
    const a = await s().addTag();
    const b = await s().addTag();
    await s().deleteTag(a);
    expect(s().selectedId).toBe(b);
    await s().deleteTag(b);
    expect(s().selectedId).toBeNull();
  });

  it("refuses a record id from a hostile file and writes nothing outside the pack", async () => {
    const dir = await openNewPack();
    writePack("Core", { "tags/evil.json": { id: "../../../../escape", name: "EVIL" } });
    await s().openFragmentum(s().activeFragmentum!);
    await expect(s().updateTag("../../../../escape", { name: "X" })).rejects.toThrow(/Invalid record id/);
    await expect(s().deleteTag("../../../../escape")).rejects.toThrow(/Invalid record id/);
    expect(existsSync(join(home, "escape.json"))).toBe(false);
    expect(existsSync(join(root, "escape.json"))).toBe(false);
    expect(readJson(dir, "tags", "evil.json").name).toBe("EVIL");
  });
});

describe("typed changes", () => {
  const writesOf = (file: string) =>
    host.calls.filter((c) => c.command === "plugin:fs|write_text_file" && JSON.stringify(c.args).includes(file)).length;
  const typeName = (id: string, text: string) => s().updateGambit(id, { name: text }, { typing: true });

  it("writes a burst of keys once, with the last text, and shows it in the pack only after the write", async () => {
    const dir = await openNewPack();
    const id = await s().addGambit({ name: "" });
    const file = `${id}.json`;
    const before = writesOf(file);
    const keys = ["I", "In", "Inf", "Infe", "Infer", "Infern", "Inferno"].map((text) => typeName(id, text));
    expect(s().activePack!.gambits[0].name).toBe("");
    await Promise.all(keys);
    expect(writesOf(file) - before).toBe(1);
    expect(readJson(dir, "gambits", file).name).toBe("Inferno");
    expect(s().activePack!.gambits[0].name).toBe("Inferno");
    expect(s().allGambits[0].name).toBe("Inferno");
  });

  it("writes typed changes in order, over nested values and before a change that is not typed", async () => {
    const dir = await openNewPack();
    const id = await s().addGambit();
    void typeName(id, "Storm");
    void s().updateGambit(id, (stored) => ({ outcomes: { ...stored.outcomes, clades: { text: "Lose" } } }), {
      typing: true,
    });
    await s().updateGambit(id, { name: "Storm!", addOnCost: "3" });
    const written = readJson(dir, "gambits", `${id}.json`);
    expect([written.name, written.addOnCost, written.outcomes.clades.text, written.outcomes.triumphus.text]).toEqual([
      "Storm!",
      "3",
      "Lose",
      "Critical success!",
    ]);
  });

  // Each way the typed record leaves: its file holds the last text without waiting for a pause.
  const leaving: [string, () => Promise<unknown>][] = [
    ["closing the pack", async () => s().closeFragmentum()],
    ["closing the workspace", async () => s().closeWorkspace()],
    ["choosing another record", async () => s().select("tag", null)],
    ["reading the pack again", () => s().openFragmentum(s().activeFragmentum!)],
    ["reading the workspace again", () => s().refreshBundles()],
  ];
  it.each(leaving)("writes what was typed at once on %s", async (_what, leave) => {
    const dir = await openNewPack();
    const id = await s().addGambit({ name: "Old" });
    const file = join(dir, "gambits", `${id}.json`);
    // The pause never comes: only the leaving can send the write.
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      const typed = typeName(id, "New name");
      await leave();
      await typed;
    } finally {
      vi.useRealTimers();
    }
    expect(readJson(file).name).toBe("New name");
  });

  it("reads a pack opened again only after the typed write, so it shows the typed text", async () => {
    await openNewPack();
    const id = await s().addGambit({ name: "Old" });
    void typeName(id, "Typed");
    await s().openFragmentum(s().activeFragmentum!);
    expect(s().activePack!.gambits.find((g) => g.id === id)!.name).toBe("Typed");
  });

  it("tells a failed typed write to the typing and, when sent on the way out, with the workspace's errors", async () => {
    const dir = await openNewPack();
    const id = await s().addGambit({ name: "Old" });
    host.handlers.set("plugin:fs|write_text_file", () => {
      throw new Error("disk full");
    });
    await expect(typeName(id, "Lost?")).rejects.toBe("disk full");
    expect(s().activePack!.gambits[0].name).toBe("Old");
    expect(s().error).toBeNull();

    const typed = typeName(id, "Still lost?");
    typed.catch(() => undefined);
    s().closeFragmentum();
    await expect(typed).rejects.toBe("disk full");
    await vi.waitFor(() => expect(s().error).toBe('Could not save the gambit "Still lost?": disk full'));
    expect(readJson(dir, "gambits", `${id}.json`).name).toBe("Old");
  });

  it("gives the screen that goes every failed typed write, waiting or under way, by record name, and leaves the workspace's errors alone", async () => {
    const dir = await openNewPack();
    const waitingId = await s().addGambit({ name: "Old" });
    const underWayId = await s().addTag({ name: "OLD" });
    let fail!: () => void;
    const held = new Promise<void>((_resolve, reject) => (fail = () => reject("disk full")));
    held.catch(() => undefined);
    host.handlers.set("plugin:fs|write_text_file", () => held);
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      // The tag's pause passes and its write starts, then the gambit is typed into and the screen goes.
      const tag = s().updateTag(underWayId, { name: "EMBER" }, { typing: true });
      tag.catch(() => undefined);
      await vi.advanceTimersByTimeAsync(TYPING_PAUSE_MS);
      void typeName(waitingId, "").catch(() => undefined);
      const leaving = s().flushRecordWrites({ leaving: true });
      fail();
      expect((await leaving).sort()).toEqual([
        "Could not save an unnamed gambit: disk full",
        'Could not save the tag "EMBER": disk full',
      ]);
    } finally {
      vi.useRealTimers();
    }
    expect(s().error).toBeNull();
    expect(readJson(dir, "gambits", `${waitingId}.json`).name).toBe("Old");
    expect(readJson(dir, "tags", `${underWayId}.json`).name).toBe("OLD");
  });

  it("tells a typed write under way once, to the screen that went, when the pack is closed while it is written", async () => {
    const dir = await openNewPack();
    const id = await s().addGambit({ name: "Old" });
    let fail!: () => void;
    const held = new Promise<void>((_resolve, reject) => (fail = () => reject("disk full")));
    held.catch(() => undefined);
    host.handlers.set("plugin:fs|write_text_file", () => held);
    void typeName(id, "Twice?").catch(() => undefined);
    // The screen goes and sends the write; the user comes back and closes the pack while it is written.
    const leaving = s().flushRecordWrites({ leaving: true });
    s().closeFragmentum();
    const closing = s().flushRecordWrites();
    fail();
    expect(await leaving).toEqual(['Could not save the gambit "Twice?": disk full']);
    expect(await closing).toEqual([]);
    expect(s().error).toBeNull();
    expect(readJson(dir, "gambits", `${id}.json`).name).toBe("Old");
  });
});

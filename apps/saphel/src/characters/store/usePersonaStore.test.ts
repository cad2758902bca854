// The persona store against a real workspace folder.
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";
import { answerLeave, useLeaveQuestion } from "../../frame/documents/leaveGuard";
import { useSettingsStore } from "../../frame/settings/useSettingsStore";
import { createFabricaRecord, fabricaData } from "../../props/fabricaRecord";
import { serializePersona } from "../persona/personaDocument";
import type { PersonaRecord } from "../persona/personaRecord";
import { defaultSparkle } from "../rules/sparkle";
import {
  personaeFolder,
  personaWorkspaceForEachTest,
  readPerFile,
  samplePersona,
  writePersona,
} from "../testing/personaWorkspace";
import { usePersonaStore } from "./usePersonaStore";

const ws = personaWorkspaceForEachTest("saphel-persona-store-");
const store = usePersonaStore.getState;
const CREATION = { type: "complexity-buy", budget: 50, spent: 0 } as const;
const fileOf = (text: string, size = new TextEncoder().encode(text).length) => ({ size, text: async () => text });
const perFiles = () =>
  existsSync(personaeFolder(ws.root)) ? readdirSync(personaeFolder(ws.root)).filter((n) => n.endsWith(".per")) : [];

describe("personae on the sheet", () => {
  it("creates, edits, saves, closes and reopens a persona through its file", async () => {
    const sparkle = defaultSparkle();
    sparkle.luck.generalized = 2;
    const created = await store().createPersona(
      { nomen: "Rook", cognomen: "of the Wind" },
      "tidekin",
      CREATION,
      sparkle,
    );
    expect(created.id).toBe(`local-player:${created.personaId}`);
    expect(created.personaId).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(Object.keys(created)).toEqual([
      "id",
      "playerId",
      "personaId",
      "name",
      "race",
      "sparkle",
      "skills",
      "points",
      "equipment",
      "creation",
      "createdAt",
      "updatedAt",
      "mtm",
      "momentvm",
    ]);
    sparkle.luck.generalized = 5; // the store keeps its own copy
    expect(store()).toMatchObject({
      view: "sheet",
      hasUnsavedChanges: false,
      activePersona: created,
      personae: [created],
    });
    expect(created.sparkle.luck.generalized).toBe(2);
    expect(readPerFile(ws.root, created.personaId)).toEqual({ version: "1.0", persona: created });

    store().updateBackstory("Born at sea");
    store().updateSparkle("strength", 3);
    store().updateSparkle("strength", 2, "brute");
    store().updateSparkle("strength", 9, "stealth"); // not a sub-attribute of strength
    store().setSparklePoints(4);
    expect(store().hasUnsavedChanges).toBe(true);
    expect(store().personae[0]).toBe(created); // edits touch only the sheet's persona
    expect(store().activePersona?.sparkle.strength).toEqual({ generalized: 3, specialized: { brute: 2 } });

    await store().savePersona();
    const saved = store().activePersona!;
    expect(store().hasUnsavedChanges).toBe(false);
    expect(store().personae).toEqual([saved]);
    expect(readPerFile(ws.root, created.personaId)?.persona).toEqual(saved);
    expect(saved.points).toEqual({ abilityPoints: 0, skillPoints: 0, sparklePoints: 4 });

    expect(await store().closePersona()).toBe(true);
    expect(store()).toMatchObject({ view: "list", activePersona: null });
    await store().openPersona(created.id);
    expect(store().activePersona).toEqual(saved);
  });

  it("says a persona is not found when its file is missing or unreadable", async () => {
    await store().openPersona(samplePersona().id);
    expect(store()).toMatchObject({ error: "Persona not found", activePersona: null, isLoading: false });
  });

  it("gives a create that cannot save to the caller and changes nothing", async () => {
    useSettingsStore.setState({ workspacePath: null });
    await expect(store().createPersona({ nomen: "Rook" }, "tidekin", CREATION)).rejects.toThrow("No workspace open");
    expect(store()).toMatchObject({ personae: [], activePersona: null, view: "list", error: null });
  });

  it("reports a save without a workspace and keeps the sheet unsaved", async () => {
    const persona = samplePersona();
    writePersona(ws.root, persona);
    await store().openPersona(persona.id);
    store().updateNotes("n");
    useSettingsStore.setState({ workspacePath: null });
    await store().savePersona();
    expect(store()).toMatchObject({ error: "Error: No workspace open", hasUnsavedChanges: true });
  });

  it("deletes a persona: its file goes, and the sheet closes only when it was the one shown", async () => {
    const [a, b] = [samplePersona(), samplePersona()];
    writePersona(ws.root, a);
    writePersona(ws.root, b);
    await store().loadPersonae();
    await store().openPersona(a.id);
    await store().deletePersona(b.id);
    expect(store()).toMatchObject({ view: "sheet", activePersona: a, personae: [a] });
    await store().deletePersona(a.id);
    expect(store()).toMatchObject({ view: "list", activePersona: null, personae: [], error: null });
    expect(perFiles()).toEqual([]);
    await store().deletePersona(a.id); // already gone: no failure
    expect(store().error).toBeNull();
  });

  it("gives a token to the sheet's persona only when its data is a prop record", async () => {
    const persona = samplePersona();
    writePersona(ws.root, persona);
    await store().openPersona(persona.id);
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const token = createFabricaRecord("paper-meeple");
    store().setMeeple(token.id, "{ broken");
    expect(store().activePersona).not.toHaveProperty("meeple");
    expect(error).toHaveBeenCalled();
    store().setMeeple(token.id, JSON.stringify({ id: token.id }));
    expect(store().activePersona).not.toHaveProperty("meeple");
    store().setMeeple(token.id, fabricaData(token));
    expect(store().activePersona?.meeple).toEqual({ fabricaId: token.id, fabricaData: fabricaData(token) });
    store().clearMeeple();
    expect(store().activePersona).not.toHaveProperty("meeple");
    expect(store().hasUnsavedChanges).toBe(true);
  });
});

describe("a token handed to the persona it was made for", () => {
  const token = createFabricaRecord("paper-meeple");
  const meeple = { fabricaId: token.id, fabricaData: fabricaData(token) };

  it.each([
    ["no sheet is open", null],
    ["another persona's sheet is open", "other"],
    ["that persona's sheet is open", "target"],
    ["that persona's sheet holds unsaved edits", "target-edited"],
  ] as const)("ends on its file when %s", async (_, sheet) => {
    const [target, other] = [samplePersona({ name: { nomen: "Aska" } }), samplePersona({ name: { nomen: "Brann" } })];
    writePersona(ws.root, target);
    writePersona(ws.root, other);
    await store().loadPersonae();
    if (sheet === "other") await store().openPersona(other.id);
    if (sheet?.startsWith("target")) await store().openPersona(target.id);
    if (sheet === "target-edited") store().updateNotes("not yet saved");

    await store().deliverMeeple(target.id, meeple.fabricaId, meeple.fabricaData);

    const onDisk = readPerFile(ws.root, target.personaId)?.persona as PersonaRecord;
    expect(onDisk.meeple).toEqual(meeple);
    // Only the token went into the file: unsaved sheet edits stay on the sheet, unsaved.
    expect(onDisk.notes).toBeUndefined();
    expect(readPerFile(ws.root, other.personaId)?.persona).not.toHaveProperty("meeple");
    expect(store().personae.find((p) => p.id === target.id)?.meeple).toEqual(meeple);
    if (sheet === "other") expect(store().activePersona).toMatchObject({ id: other.id });
    if (sheet === null) expect(store().activePersona).toBeNull();
    if (sheet?.startsWith("target")) expect(store().activePersona?.meeple).toEqual(meeple);
    expect(store().hasUnsavedChanges).toBe(sheet === "target-edited");
    if (sheet === "target-edited") expect(store().activePersona?.notes).toBe("not yet saved");
  });

  it("fails, writing nothing, for a persona whose file is gone", async () => {
    await expect(store().deliverMeeple(samplePersona().id, meeple.fabricaId, meeple.fabricaData)).rejects.toThrow(
      "The persona the token was made for is gone",
    );
    expect(perFiles()).toEqual([]);
  });
});

describe("opening another sheet over unsaved edits", () => {
  async function editedA() {
    const [a, b] = [samplePersona({ name: { nomen: "Aska" } }), samplePersona({ name: { nomen: "Brann" } })];
    writePersona(ws.root, a);
    writePersona(ws.root, b);
    await store().openPersona(a.id);
    store().updateNotes("edited");
    return { a, b };
  }
  const asked = () => useLeaveQuestion.getState().asked;
  const choice = (label: string) => asked()!.choices.find((c) => c.label === label)!;

  it("asks first; Keep Editing keeps A's sheet and its edits", async () => {
    const { a, b } = await editedA();
    const opening = store().openPersona(b.id);
    await vi.waitFor(() => expect(asked()?.title).toBe("Discard unsaved changes?"));
    await answerLeave(null);
    expect(await opening).toBe(false);
    expect(store()).toMatchObject({ activePersona: { id: a.id, notes: "edited" }, hasUnsavedChanges: true });
  });

  it.each([
    ["Discard", undefined],
    ["Save", "edited"],
  ])("%s writes A's file accordingly, then shows B", async (label, notesOnDisk) => {
    const { a, b } = await editedA();
    const opening = store().openPersona(b.id);
    await vi.waitFor(() => expect(asked()).not.toBeNull());
    await answerLeave(choice(label));
    expect(await opening).toBe(true);
    expect(store()).toMatchObject({ activePersona: { id: b.id }, hasUnsavedChanges: false });
    expect((readPerFile(ws.root, a.personaId)?.persona as PersonaRecord).notes).toBe(notesOnDisk);
  });

  it("reopening the sheet that holds the edits keeps them", async () => {
    const { a } = await editedA();
    expect(await store().openPersona(a.id)).toBe(true);
    expect(asked()).toBeNull();
    expect(store().activePersona?.notes).toBe("edited");
  });
});

describe("a sheet whose file cannot be opened", () => {
  it.each([
    ["no other sheet is open", false],
    ["another sheet is open", true],
  ])("is never shown nor written when %s", async (_, otherOpen) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const [kept, broken] = [samplePersona({ name: { nomen: "Kept" } }), samplePersona({ name: { nomen: "Broken" } })];
    writePersona(ws.root, kept);
    const path = join(personaeFolder(ws.root), `${broken.personaId}.per`);
    const damaged = '{"version":"1.0","persona":{"name":';
    writeFileSync(path, damaged);
    if (otherOpen) await store().openPersona(kept.id);

    expect(await store().openPersona(broken.id)).toBe(false);
    expect(store().error).toMatch(new RegExp(`^Persona not found: .*${broken.personaId}\\.per could not be opened`));
    expect(store().activePersona?.id ?? null).toBe(otherOpen ? kept.id : null);
    store().updateNotes("typed after the failure");
    expect(await store().savePersona()).toBe(otherOpen);
    expect(readFileSync(path, "utf8")).toBe(damaged);
    expect((readPerFile(ws.root, kept.personaId)?.persona as PersonaRecord).notes).toBe(
      otherOpen ? "typed after the failure" : undefined,
    );
  });
});

describe("closing a sheet with unsaved edits", () => {
  const asked = () => useLeaveQuestion.getState().asked;

  it.each([
    ["Keep Editing", false],
    ["Discard", true],
  ])("asks first; %s", async (label, closes) => {
    const persona = samplePersona({ name: { nomen: "Aska" } });
    writePersona(ws.root, persona);
    await store().openPersona(persona.id);
    store().updateNotes("edited");
    const closing = store().closePersona();
    await vi.waitFor(() => expect(asked()?.title).toBe("Discard unsaved changes?"));
    await answerLeave(asked()!.choices.find((c) => c.label === label) ?? null);
    expect(await closing).toBe(closes);
    expect(store().activePersona?.notes ?? null).toBe(closes ? null : "edited");
    expect(store().hasUnsavedChanges).toBe(!closes);
    expect((readPerFile(ws.root, persona.personaId)?.persona as PersonaRecord).notes).toBeUndefined();
  });
});

describe("importing", () => {
  it("imports the same exported file twice as two new personae, the first file untouched by the second", async () => {
    const original = samplePersona({ name: { nomen: "Rook" }, mtm: 3, momentvm: 12, backstory: "x" });
    const text = serializePersona(original);
    await store().importPersona(fileOf(text));
    const first = store().activePersona!;
    const firstFile = readFileSync(join(personaeFolder(ws.root), `${first.personaId}.per`), "utf8");
    await store().importPersona(fileOf(text));
    const second = store().activePersona!;

    expect(perFiles().sort()).toEqual([`${first.personaId}.per`, `${second.personaId}.per`].sort());
    expect(second.personaId).not.toBe(first.personaId);
    expect(first.personaId).not.toBe(original.personaId);
    expect(readFileSync(join(personaeFolder(ws.root), `${first.personaId}.per`), "utf8")).toBe(firstFile);
    for (const imported of [first, second]) {
      expect(imported).toEqual({
        ...original,
        id: `local-player:${imported.personaId}`,
        personaId: imported.personaId,
        updatedAt: imported.updatedAt,
      });
    }
    expect(store()).toMatchObject({ view: "sheet", hasUnsavedChanges: false, personae: [first, second], error: null });
  });

  it("re-keys a persona of another player to this one", async () => {
    await store().importPersona(fileOf(serializePersona(samplePersona({ playerId: "friend" }))));
    expect(store().activePersona).toMatchObject({ playerId: "local-player" });
    expect(store().activePersona!.id.startsWith("local-player:")).toBe(true);
  });

  it.each([
    [
      "a newer version",
      serializePersona(samplePersona()).replace('"1.0"', '"2.0"'),
      /^Import failed: Unsupported \.per file version: 2\.0$/,
    ],
    ["text that is not JSON", "not json", /^Import failed: The file is not valid JSON \(.+\)$/],
    ["a persona of null", '{"version":"1.0","persona":null}', /^Import failed: The file holds no persona$/],
    [
      "a persona without a name",
      '{"version":"1.0","persona":{"race":"tidekin"}}',
      /^Import failed: The persona has no name$/,
    ],
  ])("refuses %s and adds nothing", async (_, text, expected) => {
    await store().importPersona(fileOf(text));
    expect(store().error).toMatch(expected);
    expect(store().personae).toEqual([]);
    expect(store().activePersona).toBeNull();
    expect(perFiles()).toEqual([]);
  });

  it("refuses, without reading it, a file larger than the workspace would list again", async () => {
    const text = vi.fn(async () => serializePersona(samplePersona()));
    await store().importPersona({ size: 50 * 1024 * 1024, text });
    expect(store().error).toBe(
      "Import failed: The file holds 50.0 MiB, more than the 16.0 MiB a character file may hold",
    );
    expect(text).not.toHaveBeenCalled();
  });

  it("reports an import without a workspace", async () => {
    useSettingsStore.setState({ workspacePath: null });
    await store().importPersona(fileOf(serializePersona(samplePersona())));
    expect(store().error).toBe("Import failed: No workspace open");
  });
});

describe("parties, the scene and momentum", () => {
  async function listed(...personae: PersonaRecord[]) {
    for (const p of personae) writePersona(ws.root, p);
    await store().loadPersonae();
  }

  it("accrues everyone, readies at 20, and saves only the scene's momentum", async () => {
    const a = samplePersona({ mtm: 2, momentvm: 19 });
    const b = samplePersona({ mtm: 1, momentvm: 0 });
    await listed(a, b);
    vi.spyOn(console, "log").mockImplementation(() => {});
    await store().loadCohortes(ws.root, "fabulae/tale");
    await store().loadPersonaStates(ws.root, "fabulae/tale");
    store().addToScene(a.id);
    store().accrveAll();
    expect(store().getPersona(a.id)?.momentvm).toBe(21);
    expect(store().getPersona(b.id)?.momentvm).toBe(1);
    expect(
      store()
        .getReadyPersonae()
        .map((p) => p.id),
    ).toEqual([a.id]);
    await store().savePersonaStates(ws.root, "fabulae/tale");
    const file = JSON.parse(readFileSync(join(ws.root, "fabulae", "tale", "persona-state.json"), "utf8"));
    expect(file.states).toEqual({ [a.id]: { mtm: 2, momentvm: 21 } });
  });

  it("clamps momentum at 0 and counts text from files as numbers", async () => {
    const p = samplePersona({ momentvm: 7 });
    await listed(p);
    store().adjustMomentvm(p.id, -20);
    expect(store().getPersona(p.id)?.momentvm).toBe(0);
    store().setMtm(p.id, -3);
    expect(store().getPersona(p.id)?.mtm).toBe(0);
    store().setMtm(p.id, "1" as unknown as number);
    store().accrvePersona(p.id);
    store().accrvePersona(p.id);
    expect(store().getPersona(p.id)?.momentvm).toBe(2);
    store().setMomentvm(p.id, Number.NaN);
    expect(store().getPersona(p.id)?.momentvm).toBe(0);
  });

  it("moves personae between parties, the lone operatives and out of the scene", async () => {
    const [a, b, c] = [samplePersona(), samplePersona(), samplePersona()];
    await listed(a, b, c);
    const red = store().createCohors("Red", { type: "player", playerId: "local-player" });
    const blue = store().createCohors("Blue", { type: "dm" });
    for (const p of [a, b]) store().addToScene(p.id);
    store().addToScene(a.id);
    expect(store().scenePersonaIds).toEqual([a.id, b.id]);
    expect(
      store()
        .getLoneOperatives()
        .map((p) => p.id),
    ).toEqual([a.id, b.id]);

    store().moveToCohors(a.id, null, red); // a lone operative joins Red
    store().addToCohors(blue, a.id); // nothing stops a second party
    store().addToCohors(blue, a.id);
    store().addToCohors(blue, c.id); // a member need not be in the scene
    expect(store().getPersonaCohors(a.id)?.id).toBe(red);
    expect(
      store()
        .getCohorsMembers(blue)
        .map((p) => p.id),
    ).toEqual([a.id, c.id]);
    expect(
      store()
        .getAvailablePersonae()
        .map((p) => p.id),
    ).toEqual([c.id]);
    expect(
      store()
        .getLoneOperatives()
        .map((p) => p.id),
    ).toEqual([b.id]);

    store().reorderInCohors(blue, c.id, 0);
    expect(store().cohortes.find((x) => x.id === blue)?.members).toEqual([{ personaId: c.id }, { personaId: a.id }]);
    store().reorderInCohors(blue, c.id, 99);
    expect(
      store()
        .cohortes.find((x) => x.id === blue)
        ?.members.map((m) => m.personaId),
    ).toEqual([a.id, c.id]);
    store().reorderInCohors(blue, b.id, 0); // not a member: nothing
    expect(store().cohortes.find((x) => x.id === blue)?.members).toHaveLength(2);

    store().moveToCohors(a.id, red, null); // back to lone operative, still in the scene
    expect(
      store()
        .getLoneOperatives()
        .map((p) => p.id),
    ).toEqual([b.id]); // a is still in Blue
    store().removeFromScene(a.id);
    expect(store().cohortes.every((x) => x.members.every((m) => m.personaId !== a.id))).toBe(true);
    expect(
      store()
        .getAvailablePersonae()
        .map((p) => p.id),
    ).toEqual([a.id, c.id]);

    store().accrveCohors("no such party");
    store().resetCohortsMomentvm("no such party");
    store().selectCohors(blue);
    store().deleteCohors(blue);
    expect(store().activeCohorsId).toBeNull();
    expect(store().getCohorsMembers(blue)).toEqual([]);
  });

  it("gives a new party the first free colour and the icon of its controller", () => {
    store().createCohors("One", { type: "player", playerId: "p" }, "#4CAF50");
    const dm = store().createCohors("  Two  ", { type: "dm" });
    const shared = store().createCohors("Three", { type: "shared", playerIds: ["p"] }, undefined, "*");
    expect(store().cohortes.map((c) => [c.name, c.color, c.icon])).toEqual([
      ["One", "#4CAF50", "[!]"],
      ["Two", "#F44336", "[DM]"],
      ["Three", "#2196F3", "*"],
    ]);
    store().updateCohors(dm, { name: "Renamed", id: "stolen" } as never);
    expect(store().cohortes[1]).toMatchObject({ id: dm, name: "Renamed" });
    expect(store().cohortes[2].id).toBe(shared);
  });

  it("accrues and resets a party's members, and everyone", async () => {
    const [a, b] = [samplePersona({ mtm: 4, momentvm: 1 }), samplePersona({ mtm: 2, momentvm: 3 })];
    await listed(a, b);
    const party = store().createCohors("P", { type: "dm" });
    store().addToCohors(party, b.id);
    store().accrveCohors(party);
    expect(store().personae.map((p) => p.momentvm)).toEqual([1, 5]);
    store().resetCohortsMomentvm(party);
    expect(store().personae.map((p) => p.momentvm)).toEqual([1, 0]);
    store().resetAllMomentvm();
    expect(store().personae.map((p) => p.momentvm)).toEqual([0, 0]);
    store().resetMomentvm(a.id);
    expect(store().activePersona).toBeNull();
  });
});

describe("the chosen tab", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.resetModules();
  });

  it.each([
    ["scaena", "scaena"],
    ["sheet", "persona"],
    [null, "persona"],
  ])("a stored %s starts the page on %s", async (stored, expected) => {
    const values = new Map<string, string>();
    if (stored !== null) values.set("pda-active-tab", stored);
    vi.stubGlobal("localStorage", {
      getItem: (k: string) => values.get(k) ?? null,
      setItem: (k: string, v: string) => values.set(k, v),
    });
    vi.resetModules();
    const fresh = (await import("./usePersonaStore")).usePersonaStore;
    expect(fresh.getState().activeTab).toBe(expected);
  });

  it("keeps the tab chosen over a reload, and still changes it when storage fails", async () => {
    const values = new Map<string, string>();
    vi.stubGlobal("localStorage", {
      getItem: (k: string) => values.get(k) ?? null,
      setItem: (k: string, v: string) => values.set(k, v),
    });
    vi.resetModules();
    (await import("./usePersonaStore")).usePersonaStore.getState().setActiveTab("scaena");
    expect(values.get("pda-active-tab")).toBe("scaena");
    vi.resetModules();
    expect((await import("./usePersonaStore")).usePersonaStore.getState().activeTab).toBe("scaena");

    vi.stubGlobal("localStorage", {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("full");
      },
    });
    vi.resetModules();
    const broken = (await import("./usePersonaStore")).usePersonaStore;
    expect(broken.getState().activeTab).toBe("persona");
    broken.getState().setActiveTab("scaena");
    expect(broken.getState().activeTab).toBe("scaena");
  });
});

describe("views", () => {
  it("starts the wizard at step 0 and steps it, never below 0", () => {
    store().setCreationStep(3);
    store().setView("create");
    expect(store()).toMatchObject({ view: "create", creationStep: 0 });
    store().prevCreationStep();
    expect(store().creationStep).toBe(0);
    store().nextCreationStep();
    store().nextCreationStep();
    expect(store().creationStep).toBe(2);
  });
});

// The persona store while its files are slow: calls of the fake host are
// held until the test lets them through, so the store meets edits, saves
// and loads that overlap.
import { readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { holdCalls } from "../../host/testing/heldCalls";
import {
  personaWorkspaceForEachTest,
  readPerFile,
  samplePersona,
  writeCampaignFiles,
  writePerFile,
  writePersona,
} from "../testing/personaWorkspace";
import { usePersonaStore } from "./usePersonaStore";

const ws = personaWorkspaceForEachTest("saphel-persona-slow-");
const store = usePersonaStore.getState;
const CAMPAIGN = "fabulae/tale";
const statesFile = () => JSON.parse(readFileSync(join(ws.root, "fabulae", "tale", "persona-state.json"), "utf8"));
const pathEnds = (suffix: string) => (args: Record<string, unknown>) => String(args.path).endsWith(suffix);

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

describe("saving the sheet", () => {
  it("keeps an edit made during the save unsaved, and the list gets what was written", async () => {
    const persona = samplePersona({ name: { nomen: "Before" } });
    writePersona(ws.root, persona);
    await store().loadPersonae();
    await store().openPersona(persona.id);
    store().updateName({ nomen: "Written" });

    const writes = holdCalls(ws.host, "plugin:fs|write_text_file");
    const saving = store().savePersona();
    await writes.untilWaiting();
    store().updateBackstory("typed while saving");
    writes.release();
    await saving;

    expect(store().hasUnsavedChanges).toBe(true);
    expect(store().activePersona).toMatchObject({ name: { nomen: "Written" }, backstory: "typed while saving" });
    expect(store().personae[0].name.nomen).toBe("Written");
    expect(store().personae[0]).not.toHaveProperty("backstory");
    expect(readPerFile(ws.root, persona.personaId)?.persona).not.toHaveProperty("backstory");

    await store().savePersona();
    expect(store().hasUnsavedChanges).toBe(false);
    expect(readPerFile(ws.root, persona.personaId)?.persona.backstory).toBe("typed while saving");
  });

  it("closing and opening again wait for the save in flight, and show what it wrote", async () => {
    const persona = samplePersona({ name: { nomen: "Before" } });
    writePersona(ws.root, persona);
    await store().openPersona(persona.id);
    store().updateNotes("written while the sheet closed");
    const writes = holdCalls(ws.host, "plugin:fs|write_text_file");
    const saving = store().savePersona();
    await writes.untilWaiting();
    const closing = store().closePersona();
    const reopening = store().openPersona(persona.id);
    writes.release();
    expect(await Promise.all([saving, closing, reopening])).toEqual([true, true, true]);
    expect(store().activePersona?.notes).toBe("written while the sheet closed");
    expect(store().hasUnsavedChanges).toBe(false);
  });

  it("opens in turn: the persona opened last is shown once both reads are done", async () => {
    const [a, b] = [samplePersona({ name: { nomen: "A" } }), samplePersona({ name: { nomen: "B" } })];
    writePersona(ws.root, a);
    writePersona(ws.root, b);
    const reads = holdCalls(ws.host, "plugin:fs|read_text_file", pathEnds(`${a.personaId}.per`));
    const first = store().openPersona(a.id);
    await reads.untilWaiting();
    const second = store().openPersona(b.id);
    expect(store().isLoading).toBe(true);
    reads.release();
    expect(await Promise.all([first, second])).toEqual([true, true]);
    expect(store().activePersona?.name.nomen).toBe("B");
    expect(store().isLoading).toBe(false);
  });
});

describe("listing", () => {
  it("applies only the newest of two listings in flight", async () => {
    writePersona(ws.root, samplePersona({ name: { nomen: "Old" } }));
    let first = true;
    const listings = holdCalls(ws.host, "plugin:fs|read_dir", () => {
      const hold = first;
      first = false;
      return hold;
    });
    const older = store().loadPersonae();
    await listings.untilWaiting();
    writePersona(ws.root, samplePersona({ name: { nomen: "New" } }));
    await store().loadPersonae();
    expect(
      store()
        .personae.map((p) => p.name.nomen)
        .sort(),
    ).toEqual(["New", "Old"]);
    listings.release();
    await older;
    expect(
      store()
        .personae.map((p) => p.name.nomen)
        .sort(),
    ).toEqual(["New", "Old"]);
  });
});

describe("the scene files", () => {
  const [a, b, c] = [samplePersona({ mtm: 3 }), samplePersona({ mtm: 1 }), samplePersona({ mtm: 2 })];

  beforeEach(() => {
    writePersona(ws.root, a);
    writePersona(ws.root, b);
    writePerFile(ws.root, `${c.personaId}.per`, "{ damaged"); // in the scene, but unreadable
    writeCampaignFiles(ws.root, "tale", {
      "cohortes.json": { version: "1.1", cohortes: [], scenePersonaIds: [a.id, b.id, c.id] },
      "persona-state.json": {
        version: "1.0",
        states: { [a.id]: { mtm: 3, momentvm: 10 }, [b.id]: { mtm: 1, momentvm: 4 }, [c.id]: { mtm: 2, momentvm: 7 } },
      },
    });
  });

  async function loadScene() {
    await store().loadCohortes(ws.root, CAMPAIGN);
    await store().loadPersonaStates(ws.root, CAMPAIGN);
  }

  it("keeps every scene entry when the states are saved during a slow listing, and after it", async () => {
    await loadScene();
    const listing = holdCalls(ws.host, "plugin:fs|read_dir");
    const loading = store().loadPersonae();
    await listing.untilWaiting();
    await store().savePersonaStates(ws.root, CAMPAIGN);
    expect(statesFile().states).toEqual({
      [a.id]: { mtm: 3, momentvm: 10 },
      [b.id]: { mtm: 1, momentvm: 4 },
      [c.id]: { mtm: 2, momentvm: 7 },
    });

    listing.release();
    await loading;
    expect(store().personae.map((p) => [p.id, p.momentvm])).toEqual([
      [a.id, 10],
      [b.id, 4],
    ]);
    store().accrveAll();
    await store().savePersonaStates(ws.root, CAMPAIGN);
    expect(statesFile().states).toEqual({
      [a.id]: { mtm: 3, momentvm: 13 },
      [b.id]: { mtm: 1, momentvm: 5 },
      [c.id]: { mtm: 2, momentvm: 7 }, // unreadable persona: the file's entry stays
    });
  });

  it("never rolls momentum back when the personae are listed again after a save", async () => {
    await store().loadPersonae();
    await loadScene();
    store().accrvePersona(a.id);
    await store().savePersonaStates(ws.root, CAMPAIGN);
    await store().loadPersonae();
    expect(store().getPersona(a.id)?.momentvm).toBe(13);
  });

  it("saves neither file while its load runs, so a slow load is never overwritten with empty lists", async () => {
    const cohortesBefore = readFileSync(join(ws.root, "fabulae", "tale", "cohortes.json"), "utf8");
    const statesStamp = statSync(join(ws.root, "fabulae", "tale", "persona-state.json")).mtimeMs;
    const reads = holdCalls(ws.host, "plugin:fs|read_text_file", pathEnds("cohortes.json"));
    const loading = store().loadCohortes(ws.root, CAMPAIGN);
    await reads.untilWaiting();
    await store().loadPersonaStates(ws.root, CAMPAIGN);
    await store().saveCohortes(ws.root, CAMPAIGN);
    await store().savePersonaStates(ws.root, CAMPAIGN);
    expect(readFileSync(join(ws.root, "fabulae", "tale", "cohortes.json"), "utf8")).toBe(cohortesBefore);
    expect(statSync(join(ws.root, "fabulae", "tale", "persona-state.json")).mtimeMs).toBe(statesStamp);
    reads.release();
    await loading;
    expect(store().scenePersonaIds).toEqual([a.id, b.id, c.id]);
  });

  it("applies only the campaign loaded last, and never saves its parties into another campaign", async () => {
    writeCampaignFiles(ws.root, "other", {
      "cohortes.json": { version: "1.1", cohortes: [], scenePersonaIds: [b.id] },
    });
    const taleBefore = readFileSync(join(ws.root, "fabulae", "tale", "cohortes.json"), "utf8");
    const reads = holdCalls(ws.host, "plugin:fs|read_text_file", pathEnds(join("tale", "cohortes.json")));
    const older = store().loadCohortes(ws.root, CAMPAIGN);
    await reads.untilWaiting();
    await store().loadCohortes(ws.root, "fabulae/other");
    reads.release();
    await older;
    expect(store().scenePersonaIds).toEqual([b.id]);
    store().createCohors("Other's party", { type: "dm" });
    await store().saveCohortes(ws.root, CAMPAIGN);
    expect(readFileSync(join(ws.root, "fabulae", "tale", "cohortes.json"), "utf8")).toBe(taleBefore);
    await store().saveCohortes(ws.root, "fabulae/other");
    expect(JSON.parse(readFileSync(join(ws.root, "fabulae", "other", "cohortes.json"), "utf8")).cohortes).toHaveLength(
      1,
    );
  });
});

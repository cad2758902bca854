// The party and scene-state files of a campaign against a real folder.
import { existsSync, readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { installHost } from "../../host/testing/fakeHost";
import { usePersonaStore } from "../store/usePersonaStore";
import { personaWorkspaceForEachTest, samplePersona, writeCampaignFiles } from "../testing/personaWorkspace";
import { loadCohortesFile, saveCohortesFile } from "./cohortesFile";
import type { CohorsRecord } from "./cohorsRecord";
import { loadPersonaStateFile, savePersonaStateFile } from "./personaStateFile";

const ws = personaWorkspaceForEachTest("saphel-scene-");
const CAMPAIGN = "fabulae/winter-tale";
const folder = () => join(ws.root, "fabulae", "winter-tale");
const readJson = (name: string) => JSON.parse(readFileSync(join(folder(), name), "utf8"));
const store = usePersonaStore.getState;

const party = (fields: Partial<CohorsRecord> = {}): CohorsRecord => ({
  id: "c1",
  name: "Silver Blades",
  controller: { type: "dm" },
  members: [{ personaId: "local-player:a" }],
  color: "#4CAF50",
  icon: "[DM]",
  createdAt: "2026-01-01T00:00:00.000Z",
  ...fields,
});

type ConsoleSpy = MockInstance<(...args: unknown[]) => void>;
let log: ConsoleSpy;
let warn: ConsoleSpy;
let error: ConsoleSpy;
beforeEach(() => {
  log = vi.spyOn(console, "log").mockImplementation(() => {});
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  error = vi.spyOn(console, "error").mockImplementation(() => {});
});

describe("cohortes.json", () => {
  it("saves parties and the scene as version 1.1 and reads them back, making the campaign folder", async () => {
    expect(existsSync(join(ws.root, "fabulae"))).toBe(false);
    await saveCohortesFile(ws.root, CAMPAIGN, [party()], ["local-player:a", "local-player:b"]);
    const text = readFileSync(join(folder(), "cohortes.json"), "utf8");
    const document = JSON.parse(text);
    expect(text).toBe(JSON.stringify(document, null, 2));
    expect(Object.keys(document)).toEqual(["version", "cohortes", "scenePersonaIds", "updatedAt"]);
    expect(document).toMatchObject({
      version: "1.1",
      cohortes: [party()],
      scenePersonaIds: ["local-player:a", "local-player:b"],
    });
    expect(log).toHaveBeenCalledWith(
      "Saved cohortes to",
      join(folder(), "cohortes.json"),
      1,
      "cohortes,",
      2,
      "in scene",
    );

    expect(await loadCohortesFile(ws.root, CAMPAIGN)).toEqual({
      value: { cohortes: [party()], scenePersonaIds: ["local-player:a", "local-player:b"] },
      problem: null,
    });
    expect(log).toHaveBeenCalledWith("Loaded cohortes from", join(folder(), "cohortes.json"), 1, "cohortes");
  });

  it("reads a missing file as empty, and a scene list without parties as no parties", async () => {
    expect(await loadCohortesFile(ws.root, CAMPAIGN)).toEqual({
      value: { cohortes: [], scenePersonaIds: [] },
      problem: null,
    });
    expect(log).toHaveBeenCalledWith("No cohortes file found at", join(folder(), "cohortes.json"));
    writeCampaignFiles(ws.root, "winter-tale", {
      "cohortes.json": { version: "1.1", scenePersonaIds: ["local-player:a"] },
    });
    expect((await loadCohortesFile(ws.root, CAMPAIGN)).value).toEqual({
      cohortes: [],
      scenePersonaIds: ["local-player:a"],
    });
  });

  it("reads version 1.0 without a warning and writes it back as 1.1 after the store loads and saves", async () => {
    writeCampaignFiles(ws.root, "winter-tale", {
      "cohortes.json": { version: "1.0", cohortes: [party()], scenePersonaIds: [] },
    });
    await store().loadCohortes(ws.root, CAMPAIGN);
    expect(warn).not.toHaveBeenCalled();
    expect(store().cohortes).toEqual([party()]);
    await store().saveCohortes(ws.root, CAMPAIGN);
    expect(readJson("cohortes.json")).toMatchObject({ version: "1.1", cohortes: [party()] });
  });

  it("fills what a party lacks, and keeps what it does not know", async () => {
    writeCampaignFiles(ws.root, "winter-tale", {
      "cohortes.json": {
        version: "1.1",
        cohortes: [
          {
            id: "p",
            name: "  Crew ",
            controller: { type: "player", playerId: "u1" },
            members: [{ personaId: "x" }, { personaId: "x" }, 3],
            color: "red",
            banner: "wolf",
          },
          null,
          { id: "s", name: "", controller: { type: "shared", playerIds: ["u1", 2] } },
        ],
        scenePersonaIds: ["x", "x", 5, "y"],
      },
    });
    const { value } = await loadCohortesFile(ws.root, CAMPAIGN);
    expect(value.scenePersonaIds).toEqual(["x", "y"]);
    expect(value.cohortes).toMatchObject([
      { id: "p", name: "Crew", members: [{ personaId: "x" }], color: "#4CAF50", icon: "[!]", banner: "wolf" },
      { id: "s", name: "Cohors", controller: { type: "shared", playerIds: ["u1"] }, members: [], icon: "[!]" },
    ]);
  });

  it.each([
    ["a controller of an unknown kind", { type: "council", seats: 3 }],
    ["a player without an id", { type: "player", playerId: 7 }],
    ["a controller that is text", "gm"],
    ["a controller of null", null],
  ])(
    "keeps %s as it was in the file through a load and a save, and never makes it the game master's",
    async (_, raw) => {
      writeCampaignFiles(ws.root, "winter-tale", {
        "cohortes.json": { version: "1.1", cohortes: [{ ...party(), controller: raw }], scenePersonaIds: [] },
      });
      await store().loadCohortes(ws.root, CAMPAIGN);
      expect(store().cohortes[0].controller).toEqual({ type: "unread", raw });
      store().createCohors("Other", { type: "dm" });
      await store().saveCohortes(ws.root, CAMPAIGN);
      const written = readJson("cohortes.json").cohortes;
      expect(written[0]).toEqual({ ...party(), controller: raw });
      expect(written[1].controller).toEqual({ type: "dm" });
    },
  );
});

describe("persona-state.json", () => {
  it("saves the states as version 1.0 and reads them back, whole numbers never below 0", async () => {
    await savePersonaStateFile(ws.root, CAMPAIGN, { "local-player:a": { mtm: 2, momentvm: 21 } });
    const document = readJson("persona-state.json");
    expect(Object.keys(document)).toEqual(["version", "states", "updatedAt"]);
    expect(document).toMatchObject({ version: "1.0", states: { "local-player:a": { mtm: 2, momentvm: 21 } } });
    expect(log).toHaveBeenCalledWith("Saved persona states to", join(folder(), "persona-state.json"), 1, "personas");

    writeCampaignFiles(ws.root, "winter-tale", {
      "persona-state.json": { version: "1.0", states: { a: { mtm: "3", momentvm: -4 }, b: { momentvm: 1.5 }, c: 7 } },
    });
    expect((await loadPersonaStateFile(ws.root, CAMPAIGN)).value).toEqual({
      a: { mtm: 3, momentvm: 0 },
      b: { mtm: 1, momentvm: 1 },
    });
    expect(log).toHaveBeenCalledWith("Loaded persona states from", join(folder(), "persona-state.json"), 2, "personas");
  });

  it("reads a missing file as no states", async () => {
    expect(await loadPersonaStateFile(ws.root, CAMPAIGN)).toEqual({ value: {}, problem: null });
    expect(log).toHaveBeenCalledWith("No persona state file found at", join(folder(), "persona-state.json"));
  });
});

// Both files behave alike when they cannot be read or are of an unknown version.
describe.each([
  {
    file: "cohortes.json",
    load: () => store().loadCohortes(ws.root, CAMPAIGN),
    save: () => store().saveCohortes(ws.root, CAMPAIGN),
    writeDirectly: () => saveCohortesFile(ws.root, CAMPAIGN, [], []),
    problem: () => store().cohortesFileError,
    loaded: () => store().cohortesLoaded,
    empty: () => store().cohortes.length === 0 && store().scenePersonaIds.length === 0,
    change: () => store().createCohors("New", { type: "dm" }),
    failedLoad: "Failed to load cohortes:",
    unknown: { version: "9.0", cohortes: [party()], scenePersonaIds: [] },
    unknownWarning: "Unknown cohortes file version: 9.0",
    unknownRead: () => store().cohortes.length === 1,
  },
  {
    file: "persona-state.json",
    load: async () => {
      await store().loadCohortes(ws.root, CAMPAIGN);
      await store().loadPersonaStates(ws.root, CAMPAIGN);
    },
    save: () => store().savePersonaStates(ws.root, CAMPAIGN),
    writeDirectly: () => savePersonaStateFile(ws.root, CAMPAIGN, {}),
    problem: () => store().personaStateFileError,
    loaded: () => store().personaStatesLoaded,
    empty: () => Object.keys(store().loadedPersonaStates).length === 0,
    change: () => store().addToScene("local-player:a"),
    failedLoad: "Failed to load persona states:",
    unknown: { version: "2.0", states: { "local-player:a": { mtm: 1, momentvm: 5 } } },
    unknownWarning: "Unknown persona state file version: 2.0",
    unknownRead: () => store().loadedPersonaStates["local-player:a"]?.momentvm === 5,
  },
])("$file that the store cannot use", (c) => {
  it.each([
    ["not JSON", "{ half a file"],
    ["a list", "[1, 2]"],
  ])("is still there, unchanged, after the store loaded it (%s) and saved", async (_, content) => {
    writeCampaignFiles(ws.root, "winter-tale", { [c.file]: content });
    const stamp = statSync(join(folder(), c.file)).mtimeMs;
    await c.load();
    expect(error.mock.calls.some((call) => call[0] === c.failedLoad)).toBe(true);
    expect(c.loaded()).toBe(true);
    expect(c.empty()).toBe(true);
    expect(c.problem()).toContain(`${CAMPAIGN}/${c.file} could not be read: `);
    c.change();
    await c.save();
    // The file functions themselves refuse too, whoever calls them.
    await expect(c.writeDirectly()).rejects.toThrow("cannot be read");
    expect(readFileSync(join(folder(), c.file), "utf8")).toBe(content);
    expect(statSync(join(folder(), c.file)).mtimeMs).toBe(stamp);
  });

  it("is read with a warning when its version is unknown, and never written back", async () => {
    writeCampaignFiles(ws.root, "winter-tale", { [c.file]: c.unknown });
    const before = readFileSync(join(folder(), c.file), "utf8");
    await c.load();
    expect(warn).toHaveBeenCalledWith(c.unknownWarning);
    expect(c.unknownRead()).toBe(true);
    c.change();
    await expect(c.save()).rejects.toThrow(/is of the unknown version .*, so it was left as it is and not replaced$/);
    expect(readFileSync(join(folder(), c.file), "utf8")).toBe(before);
    expect(c.problem()).toMatch(/is of the unknown version .*, so it was left as it is and not replaced$/);
  });
});

describe("campaign paths", () => {
  it.each(["fabulae/../../outside", "../outside", "fabulae/a/b", "fabulae/", "fabulae/..", "outside", "/fabulae/x"])(
    "refuses %s for both files, reading and writing nothing",
    async (campaign) => {
      expect((await loadCohortesFile(ws.root, campaign)).problem).toContain("Invalid campaign path");
      expect((await loadPersonaStateFile(ws.root, campaign)).problem).toContain("Invalid campaign path");
      await expect(saveCohortesFile(ws.root, campaign, [party()], [])).rejects.toThrow("Invalid campaign path");
      await expect(savePersonaStateFile(ws.root, campaign, {})).rejects.toThrow("Invalid campaign path");
      expect(ws.host.calls).toEqual([]);
      expect(readdirSync(ws.home)).toEqual(["Workspace"]);
    },
  );

  it("reads and writes nothing outside the desktop host, with a warning", async () => {
    const restore = installHost(undefined);
    try {
      expect((await loadCohortesFile(ws.root, CAMPAIGN)).value).toEqual({ cohortes: [], scenePersonaIds: [] });
      await saveCohortesFile(ws.root, CAMPAIGN, [party()], []);
      expect(await loadPersonaStateFile(ws.root, CAMPAIGN)).toEqual({ value: {}, problem: null });
      await savePersonaStateFile(ws.root, CAMPAIGN, { a: samplePersona() });
    } finally {
      restore();
    }
    expect(warn.mock.calls.map((call) => String(call[0]))).toEqual([
      expect.stringContaining("Party persistence requires the desktop host"),
      expect.stringContaining("Party persistence requires the desktop host"),
      expect.stringContaining("Persona state persistence requires the desktop host"),
      expect.stringContaining("Persona state persistence requires the desktop host"),
    ]);
    expect(existsSync(join(ws.root, "fabulae"))).toBe(false);
  });
});

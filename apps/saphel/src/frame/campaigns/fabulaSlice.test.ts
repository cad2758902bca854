// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from "vitest";
import { create } from "zustand";
import type { FabulaFileAccess } from "./fabulaFileAccess";
import { buildFabulaRecord, type FabulaOwner, type FabulaRecord } from "./fabulaRecord";
import type { SkippedFile } from "../../workspace/skippedFiles";
import { ACTIVE_FABULA_KEY, createFabulaSlice, NOT_A_CAMPAIGN, type FabulaSlice } from "./fabulaSlice";

// An in-memory workspace: file name → record, under one root, and files that could not be read.
function memoryFiles() {
  const files = new Map<string, unknown>();
  const unreadable: SkippedFile[] = [];
  const access: FabulaFileAccess = {
    loadFabulaFiles: async () => ({
      items: [...files].map(([name, fabula]) => ({ file: `fabulae/${name}`, fabula })),
      skipped: [...unreadable],
    }),
    saveFabulaFile: async (_root, f) => void files.set(`${f.id.split(":")[1] ?? f.id}.json`, structuredClone(f)),
    deleteFabulaFile: async (_root, id) => void files.delete(`${id.split(":")[1] ?? id}.json`),
  };
  return { files, unreadable, access };
}

let workspace: ReturnType<typeof memoryFiles>;
let root: string | null;
let owner: FabulaOwner | null;

function makeStore() {
  return create<FabulaSlice>()((set, get) =>
    createFabulaSlice(set, get, { files: workspace.access, workspacePath: () => root, owner: () => owner }),
  );
}

beforeEach(() => {
  localStorage.clear();
  workspace = memoryFiles();
  root = "/home/u/ws";
  owner = { id: "u7", name: "Ada" };
});

describe("creating campaigns", () => {
  it("creates, saves and lists a signed-in user's campaign", async () => {
    const store = makeStore();
    const record = await store.getState().createFabula("My First Campaign!", "desc");
    expect(record).toMatchObject({ id: "u7:my-first-campaign", path: "fabulae/my-first-campaign", ownerId: "u7" });
    expect(store.getState().fabulae).toEqual([record]);
    expect(workspace.files.get("my-first-campaign.json")).toEqual(record);
  });

  it.each([
    ["a name without letters or digits", "???", /at least one letter/],
    ["a name whose slug is taken", "My  first campaign", /already exists/],
  ])("refuses %s without touching the other campaign's file", async (_name, name, message) => {
    const store = makeStore();
    const first = await store.getState().createFabula("My First Campaign!");
    owner = { id: "someone-else", name: "Bo" };
    await expect(store.getState().createFabula(name)).rejects.toThrow(message);
    expect(store.getState().fabulae).toEqual([first]);
    expect(workspace.files.get("my-first-campaign.json")).toEqual(first);
  });
});

describe("loading", () => {
  it("restores the active campaign and skips files that would leave fabulae", async () => {
    const kept = buildFabulaRecord("Kept", undefined, owner);
    workspace.files.set("kept.json", kept);
    workspace.files.set("evil.json", { ...kept, id: "u7:../../evil", path: "fabulae/../../evil" });
    workspace.files.set("junk.json", { hello: 1 });
    localStorage.setItem(ACTIVE_FABULA_KEY, kept.id);
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "log").mockImplementation(() => {});
    const store = makeStore();
    await store.getState().loadFabulae();
    expect(store.getState()).toMatchObject({ fabulae: [kept], fabulaeLoaded: true, activeFabula: kept });
    // Each file left out is named with the reason.
    expect(store.getState().skippedFabulae).toEqual([
      { file: "fabulae/evil.json", reason: NOT_A_CAMPAIGN },
      { file: "fabulae/junk.json", reason: NOT_A_CAMPAIGN },
    ]);
  });

  it("never writes a new campaign over a campaign file that could not be read", async () => {
    workspace.unreadable.push({ file: "fabulae/tale.json", reason: "it is not valid JSON (Unexpected end)" });
    const store = makeStore();
    await store.getState().loadFabulae();
    await expect(store.getState().createFabula("Tale")).rejects.toThrow(
      "The campaign file fabulae/tale.json exists but could not be read (it is not valid JSON (Unexpected end)); choose another name",
    );
    expect(workspace.files.size).toBe(0);
    await store.getState().createFabula("Tale Two");
    expect([...workspace.files.keys()]).toEqual(["tale-two.json"]);
  });

  it("does nothing without a workspace path", async () => {
    root = null;
    const store = makeStore();
    await store.getState().loadFabulae();
    expect(store.getState().fabulaeLoaded).toBe(false);
  });

  it("leaves no campaign active when the remembered one was deleted", async () => {
    localStorage.setItem(ACTIVE_FABULA_KEY, "u7:gone");
    const store = makeStore();
    await store.getState().loadFabulae();
    expect(store.getState().activeFabula).toBeNull();
  });
});

describe("changing campaigns and the connection", () => {
  it("updates the list, the active campaign and the hosted connection in one change", async () => {
    const store = makeStore();
    const f = await store.getState().createFabula("Tale");
    store.getState().setActiveFabula(f);
    expect(localStorage.getItem(ACTIVE_FABULA_KEY)).toBe(f.id);
    store.getState().hostFabula(f, "ABCD");
    const seen: FabulaSlice[] = [];
    const unsubscribe = store.subscribe((s) => seen.push(s));
    const members = [{ userId: "u7", name: "Ada", role: "player" as const }];
    await store.getState().updateFabula(f.id, { members });
    unsubscribe();
    const after = seen[0];
    expect(after.fabulae[0].members).toEqual(members);
    expect(after.activeFabula?.members).toEqual(members);
    expect(after.connection).toEqual({ status: "hosting", clavisZoraz: "ABCD", fabula: { ...f, members } });
    expect((workspace.files.get("tale.json") as FabulaRecord).members).toEqual(members);
  });

  it("removes a campaign and its file; disconnect leaves the active campaign", async () => {
    const store = makeStore();
    const f = await store.getState().createFabula("Tale");
    const g = await store.getState().createFabula("Other");
    store.getState().setActiveFabula(g);
    store.getState().joinFabula(g, "host-1");
    await store.getState().removeFabula(f.id);
    expect(workspace.files.has("tale.json")).toBe(false);
    expect(store.getState().fabulae).toEqual([g]);
    store.getState().disconnect();
    expect(store.getState()).toMatchObject({ connection: { status: "disconnected" }, activeFabula: g });
  });

  it("shows nothing as saved when a write fails: create, update and delete reach the caller and leave the list", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const store = makeStore();
    const kept = await store.getState().createFabula("Kept");
    store.getState().setActiveFabula(kept);
    workspace.access.saveFabulaFile = async () => {
      throw new Error("forbidden path: /outside/fabulae");
    };
    workspace.access.deleteFabulaFile = async () => {
      throw new Error("cannot remove fabulae/kept.json: Permission denied");
    };

    await expect(store.getState().createFabula("Tale")).rejects.toThrow(
      "The campaign could not be saved: Error: forbidden path: /outside/fabulae",
    );
    await expect(store.getState().updateFabula(kept.id, { fragmenta: [] })).rejects.toThrow(/could not be saved/);
    await expect(store.getState().removeFabula(kept.id)).rejects.toThrow(
      "The campaign could not be deleted: Error: cannot remove fabulae/kept.json: Permission denied",
    );

    expect(store.getState().fabulae).toEqual([kept]);
    expect(store.getState().activeFabula).toEqual(kept);
    expect([...workspace.files.values()]).toEqual([kept]);
    expect(errors).toHaveBeenCalledWith("Failed to save fabula:", "Error: forbidden path: /outside/fabulae");
    expect(errors).toHaveBeenCalledWith(
      "Failed to delete fabula:",
      "Error: cannot remove fabulae/kept.json: Permission denied",
    );
  });

  it("never writes a record that would leave fabulae, and says so", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const store = makeStore();
    const f = await store.getState().createFabula("Tale");
    const save = vi.fn(async () => {});
    workspace.access.saveFabulaFile = save;
    await expect(store.getState().addFabula({ ...f, id: "host:../../../.bashrc", path: "fabulae/x" })).rejects.toThrow(
      /does not name a file inside fabulae/,
    );
    expect(save).not.toHaveBeenCalled();
    expect(store.getState().fabulae).toEqual([f]);
  });
});

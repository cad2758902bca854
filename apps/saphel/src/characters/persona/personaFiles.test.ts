// The persona files against a real folder, through a fake host that serves
// it and refuses paths outside the temporary home as the host does.
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it, vi } from "vitest";
import { useSettingsStore } from "../../frame/settings/useSettingsStore";
import { installHost } from "../../host/testing/fakeHost";
import { FILE_BOUNDS } from "../../workspace/fileBounds";
import { usePersonaStore } from "../store/usePersonaStore";
import {
  personaeFolder,
  personaWorkspaceForEachTest,
  readPerFile,
  samplePersona,
  writePerFile,
  writePersona,
} from "../testing/personaWorkspace";
import {
  deletePersonaFile,
  listPersonaFiles,
  readPersonaFile,
  savePersonaFile,
  writePersonaFile,
} from "./personaFiles";

const ws = personaWorkspaceForEachTest("saphel-personae-");

describe("listing and reading", () => {
  it("lists the player's readable files and skips the rest with a warning", async () => {
    const mine = samplePersona({ name: { nomen: "Mine" } });
    const newer = samplePersona({ name: { nomen: "Newer" } });
    const theirs = samplePersona({ playerId: "someone-else" });
    writePersona(ws.root, mine);
    writePersona(ws.root, newer, "2.0"); // listed: listing makes no version test
    writePersona(ws.root, theirs);
    const skipped = [
      writePerFile(ws.root, "broken.per", "{ not json"),
      writePerFile(ws.root, "00000000-0000-4000-8000-00000000aaaa.per", { version: "1.0", persona: mine }),
      writePerFile(ws.root, "00000000-0000-4000-8000-00000000bbbb.per", {
        version: "1.0",
        persona: {
          ...samplePersona({ personaId: "00000000-0000-4000-8000-00000000bbbb" }),
          id: "local-player:../../x",
        },
      }),
      writePerFile(ws.root, "00000000-0000-4000-8000-00000000cccc.per", {
        version: "1.0",
        persona: samplePersona({ personaId: "../../00000000-0000-4000-8000-00000000cccc" }),
      }),
      writePerFile(ws.root, "00000000-0000-4000-8000-00000000dddd.per", { version: "1.0", persona: null }),
    ];
    writePerFile(ws.root, "notes.txt", "not a persona");
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});

    const listed = await listPersonaFiles("local-player");
    expect(listed.items.map((p) => p.name.nomen).sort()).toEqual(["Mine", "Newer"]);
    // Each file left out is named inside the workspace; "notes.txt" is no persona file at all.
    expect(listed.skipped.map((s) => s.file).sort()).toEqual(
      skipped.map((path) => `personae/${path.slice(path.lastIndexOf("/") + 1)}`).sort(),
    );
    expect(listed.skipped.find((s) => s.file === "personae/broken.per")?.reason).toBe("its name is not a persona id");
    expect((await listPersonaFiles()).items).toHaveLength(3);
    expect(warn.mock.calls.filter((c) => String(c[0]).startsWith("Skipped the persona file"))).toHaveLength(
      2 * skipped.length,
    );
    expect(await readPersonaFile(newer.id)).toMatchObject({ name: { nomen: "Newer" } });
  });

  it("makes the personae folder when it is missing, and gives nothing without a workspace", async () => {
    expect(await listPersonaFiles("local-player")).toEqual({ items: [], skipped: [] });
    expect(existsSync(personaeFolder(ws.root))).toBe(true);
    useSettingsStore.setState({ workspacePath: null });
    expect(await listPersonaFiles()).toEqual({ items: [], skipped: [] });
    expect(await readPersonaFile(samplePersona().id)).toBeNull();
    await expect(writePersonaFile(samplePersona())).rejects.toThrow("No workspace open");
    await expect(deletePersonaFile(samplePersona().id)).resolves.toBeUndefined();
  });

  it("lists nothing outside the desktop host, and reports a folder it cannot list", async () => {
    const restore = installHost(undefined);
    try {
      expect(await listPersonaFiles()).toEqual({ items: [], skipped: [] });
    } finally {
      restore();
    }
    useSettingsStore.setState({ workspacePath: "/outside/the/home" });
    await expect(listPersonaFiles()).rejects.toMatch(/^forbidden path: \/outside\/the\/home\/personae/);
  });
});

describe("a character file larger than a character file may be", () => {
  it("is named in the list with its size, never read, and refused with the reason when opened", async () => {
    const small = samplePersona({ name: { nomen: "Small" } });
    writePersona(ws.root, small);
    const huge = samplePersona({ name: { nomen: "Huge" }, backstory: "x".repeat(FILE_BOUNDS.persona.maxBytes) });
    writePersona(ws.root, huge);
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const listed = await listPersonaFiles("local-player");
    expect(listed.items.map((p) => p.name.nomen)).toEqual(["Small"]);
    expect(listed.skipped).toEqual([
      {
        file: `personae/${huge.personaId}.per`,
        reason: "it holds 16.0 MiB, more than the 16.0 MiB a character file may hold, so it was not read",
      },
    ]);
    const reads = () =>
      ws.host.calls.filter(
        (c) => c.command === "plugin:fs|read_text_file" && String(c.args.path).includes(huge.personaId),
      );
    expect(reads()).toEqual([]);

    await expect(readPersonaFile(huge.id)).rejects.toThrow(
      `personae/${huge.personaId}.per could not be opened: it holds 16.0 MiB, more than the 16.0 MiB a character file may hold, so it was not read`,
    );
    await usePersonaStore.getState().openPersona(huge.id);
    expect(usePersonaStore.getState()).toMatchObject({ activePersona: null, view: "list" });
    expect(usePersonaStore.getState().error).toMatch(
      new RegExp(`^Persona not found: personae/${huge.personaId}\\.per could not be opened: it holds 16\\.0 MiB`),
    );
    // The host refused it before reading: each read asked for no more than the bound.
    expect(reads().map((c) => c.args.maxBytes)).toEqual([FILE_BOUNDS.persona.maxBytes, FILE_BOUNDS.persona.maxBytes]);
  });

  it("is never written: a save that would make one fails and leaves the file as it was", async () => {
    const persona = samplePersona();
    const path = writePersona(ws.root, persona);
    const before = readFileSync(path, "utf8");
    await expect(savePersonaFile({ ...persona, backstory: "y".repeat(FILE_BOUNDS.persona.maxBytes) })).rejects.toThrow(
      /so it was not written$/,
    );
    expect(readFileSync(path, "utf8")).toBe(before);
  });
});

describe("writing and deleting", () => {
  it("saves a stamped copy, leaving the record given as it was", async () => {
    const persona = samplePersona();
    const before = structuredClone(persona);
    const saved = await savePersonaFile(persona);
    expect(persona).toEqual(before);
    expect(saved).toEqual({ ...persona, updatedAt: saved.updatedAt });
    expect(saved.updatedAt).not.toBe(persona.updatedAt);
    expect(saved.updatedAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    const text = readFileSync(join(personaeFolder(ws.root), `${persona.personaId}.per`), "utf8");
    expect(text).toBe(JSON.stringify({ version: "1.0", persona: saved }, null, 2));
  });

  it("never writes over a file of another version, and leaves it as it was", async () => {
    const persona = samplePersona();
    const path = writePersona(ws.root, persona, "2.0");
    const before = readFileSync(path, "utf8");
    await expect(savePersonaFile({ ...persona, notes: "changed" })).rejects.toThrow(
      `personae/${persona.personaId}.per is a .per file of version 2.0, which this version cannot write; it was left as it is`,
    );
    expect(readFileSync(path, "utf8")).toBe(before);
  });

  it("deletes a persona's file, and a file already gone is no failure", async () => {
    const persona = samplePersona();
    writePersona(ws.root, persona);
    await deletePersonaFile(persona.id);
    expect(readPerFile(ws.root, persona.personaId)).toBeNull();
    await expect(deletePersonaFile(persona.id)).resolves.toBeUndefined();
  });
});

describe("ids that are paths", () => {
  const traversals = [
    "local-player:../../sentinel",
    "local-player:../sentinel",
    "local-player:/tmp/sentinel",
    "local-player:..",
    "../../sentinel",
    "local-player:00000000-0000-4000-8000-000000000001/../../../sentinel",
  ];

  it("never reach a file outside the personae folder, through the files or the store", async () => {
    // Sentinels where each traversal would land: beside the workspace, in it, and in the home.
    const sentinels = [join(ws.home, "sentinel.per"), join(ws.root, "sentinel.per"), join(ws.home, "sentinel")];
    for (const path of sentinels) writeFileSync(path, JSON.stringify({ version: "1.0", persona: samplePersona() }));
    mkdirSync(personaeFolder(ws.root), { recursive: true });
    const store = usePersonaStore.getState;

    for (const id of traversals) {
      expect(await readPersonaFile(id)).toBeNull();
      await expect(deletePersonaFile(id)).rejects.toThrow(/^Invalid persona id/);
      const bad = { ...samplePersona(), id, personaId: id.slice(id.indexOf(":") + 1) };
      await expect(writePersonaFile(bad)).rejects.toThrow(/^Invalid persona id/);
      await expect(savePersonaFile(bad)).rejects.toThrow(/^Invalid persona id/);

      await store().openPersona(id);
      expect(store().error).toBe("Persona not found");
      await store().deletePersona(id);
      expect(store().error).toMatch(/^InvalidPersonaIdError: Invalid persona id/);
    }
    for (const path of sentinels) expect(existsSync(path)).toBe(true);
    expect(readdirSync(ws.home).sort()).toEqual(["Workspace", "sentinel", "sentinel.per"]);
    expect(readdirSync(personaeFolder(ws.root))).toEqual([]);
    // No call of the host named a path outside the personae folder.
    const paths = ws.host.calls.map((c) => c.args.path).filter((p): p is string => typeof p === "string");
    expect(paths.every((p) => p.startsWith(personaeFolder(ws.root)) && !p.includes(".."))).toBe(true);
  });
});

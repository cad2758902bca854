// Outside the host and without a directory handle.
import { describe, expect, it } from "vitest";
import { fabulaFileName, loadFabulaFiles, saveFabulaFile } from "./fabulaFiles";
import { newManifest } from "./manifest";
import {
  createPackFolder,
  isWorkspaceSupported,
  loadPackIndex,
  readFragmentum,
  scanWorkspacePacks,
} from "./workspaceAccess";

const descriptor = { path: "P", name: "P", manifest: newManifest("P"), source: "local" as const };

describe("with neither back-end", () => {
  it("has no workspace and says why where a handle is needed", async () => {
    expect(isWorkspaceSupported()).toBe(false);
    expect(await scanWorkspacePacks("W")).toEqual({ items: [], skipped: [] });
    await expect(readFragmentum(descriptor)).rejects.toThrow("No valid fragmentum handle");
    await expect(createPackFolder("W", "P", newManifest("P"))).rejects.toThrow("No valid workspace handle");
    expect(Object.values(await loadPackIndex(descriptor)).every((list) => list.length === 0)).toBe(true);
    expect(await loadFabulaFiles("W")).toEqual({ items: [], skipped: [] });
    await expect(saveFabulaFile("W", { id: "local:x" })).resolves.toBeUndefined();
    expect(fabulaFileName("local:x")).toBe("x.json");
  });
});

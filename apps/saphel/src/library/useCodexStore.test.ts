// The content library store against the service stand-in, with workspace
// packs in a real temporary folder behind a fake host.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { initialWorkspaceFields, useWorkspaceStore } from "../workspace/useWorkspaceStore";
import { scanWorkspacePacks } from "../workspace/workspaceAccess";
import { tempWorkspaceForEachTest, writePackFiles } from "../workspace/testing/tempWorkspace";
import { forgetKeptArchives } from "./archiveCache";
import { pointPageAt, startLibraryStandIn, startSilentServer, type LibraryStandIn } from "./testing/serviceStandIn";
import { initialCodexFields, useCodexStore } from "./useCodexStore";

let standIn: LibraryStandIn;
const ws = tempWorkspaceForEachTest("saphel-codex-");
const errors: unknown[][] = [];

beforeAll(async () => {
  standIn = await startLibraryStandIn();
});
afterAll(() => standIn?.stop());

beforeEach(async () => {
  await standIn.service.reset();
  forgetKeptArchives();
  useCodexStore.setState(initialCodexFields());
  useWorkspaceStore.setState(initialWorkspaceFields());
  errors.length = 0;
  vi.spyOn(console, "error").mockImplementation((...args: unknown[]) => void errors.push(args));
  vi.spyOn(console, "warn").mockImplementation(() => {});
  const unpoint = pointPageAt(standIn.service.baseUrl);
  return unpoint;
});

const store = () => useCodexStore.getState();
const official = (id: string) => ({ type: "official" as const, fragmentumId: id, fragmentumName: id });
const local = (id: string) => ({ type: "local" as const, fragmentumId: id, fragmentumName: id });
const tagIds = () => store().allTags.map((t) => t.id);

/** Three workspace packs with one tag each (ids t-a, t-b, t-c), scanned into the workspace store. */
async function threeLocalPacks() {
  for (const name of ["a", "b", "c"]) {
    writePackFiles(ws.root, "localfrag", name, {
      "manifest.json": { id: `com.local.${name}`, name, version: "0.1.0", tovrinVersion: "1.0.0" },
      [`tags/t-${name}.json`]: { id: `t-${name}`, name: name.toUpperCase() },
      [`gambits/g-${name}.json`]: { id: `g-${name}`, name: `G${name}` },
    });
  }
  useWorkspaceStore.setState({ workspacePath: ws.root, fragmenta: (await scanWorkspacePacks(ws.root)).items });
}

describe("the official list", () => {
  it("is fetched into officialFragmenta", async () => {
    const pending = store().fetchOfficialFragmenta();
    expect(store().isLoadingOfficial).toBe(true);
    await pending;
    expect(store().officialFragmenta).toEqual([
      { id: "com.tovrin.bestiarium", name: "Bestiarium", version: "0.3.0" },
      { id: "com.tovrin.core-rules", name: "Core Rules", version: "1.2.0", tovrinVersion: "1.0.0" },
    ]);
    expect(store()).toMatchObject({ isLoadingOfficial: false, error: null });
  });

  it.each([
    ["a server error", { status: 500 }, "Failed to fetch official fragmenta: 500"],
    [
      "a 2xx answer that is not JSON",
      { status: 200, body: "text" as const, text: "<html>" },
      /^Failed to fetch official fragmenta: the answer is not a JSON document/,
    ],
  ])("keeps the old list on %s and reports it with its status", async (_label, answer, message) => {
    await store().fetchOfficialFragmenta();
    const before = store().officialFragmenta;
    await standIn.service.force({ path: "/content/official", ...answer, times: 1 });
    await store().fetchOfficialFragmenta();
    expect(store().officialFragmenta).toBe(before);
    expect(store().error).toMatch(message);
    expect(store().isLoadingOfficial).toBe(false);
    expect(errors.map((e) => e[0])).toEqual(["Failed to fetch official fragmenta:"]);
    // The next fetch succeeds and clears the error.
    await store().fetchOfficialFragmenta();
    expect(store().error).toBeNull();
  });

  it("reports an unreachable service and keeps the list", async () => {
    await store().fetchOfficialFragmenta();
    await standIn.service.setDown("refuse");
    await store().fetchOfficialFragmenta();
    expect(store().officialFragmenta).toHaveLength(2);
    expect(store().error).toMatch(/^Failed to fetch official fragmenta: /);
  });

  it("applies only the newest fetch and aborts the one it replaced", async () => {
    const silent = await startSilentServer();
    const restore = pointPageAt(silent.baseUrl);
    const first = store().fetchOfficialFragmenta();
    await vi.waitFor(() => expect(silent.received).toEqual(["/api/content/official"]));
    restore();
    await store().fetchOfficialFragmenta();
    await first;
    expect(store().officialFragmenta).toHaveLength(2);
    expect(store()).toMatchObject({ error: null, isLoadingOfficial: false });
    await vi.waitFor(() => expect(silent.closed).toEqual(["/api/content/official"]));
    await silent.close();
  });
});

describe("loading pack contents", () => {
  it("loads an official pack's six kinds once and counts it only while enabled", async () => {
    await store().loadFragmentum("com.tovrin.core-rules", official("com.tovrin.core-rules"));
    const loaded = store().loadedContent.get("com.tovrin.core-rules")!;
    expect(Object.keys(loaded.content)).toEqual(["tags", "dictionary", "gambits", "virtutes", "artes", "modules"]);
    expect(loaded.content.tags.length).toBeGreaterThan(0);
    expect(store().allTags).toEqual([]);
    store().enableFragmentum("com.tovrin.core-rules");
    expect(store().allTags).toEqual(loaded.content.tags);
    expect(store().allModules).toEqual(loaded.content.modules);

    // Loaded once: a second call does not go to the service.
    await standIn.service.force({ path: "/content/official/com.tovrin.core-rules", status: 500, times: 1 });
    await store().loadFragmentum("com.tovrin.core-rules", official("com.tovrin.core-rules"));
    expect(store().error).toBeNull();
    expect(store().loadedContent.get("com.tovrin.core-rules")).toBe(loaded);
  });

  it.each([
    ["refused", { status: 404 }, "Failed to download fragmentum: 404"],
    [
      "corrupt",
      { status: 200, body: "text" as const, text: "PK\u0003\u0004 broken" },
      /^The archive of fragmentum com\.tovrin\.core-rules cannot be read/,
    ],
  ])("fails on a %s archive without loading anything, and loads on the next try", async (_label, answer, message) => {
    await standIn.service.force({ path: "/content/official/com.tovrin.core-rules", ...answer, times: 1 });
    const pending = store().loadFragmentum("com.tovrin.core-rules", official("com.tovrin.core-rules"));
    expect(store().isLoadingContent).toBe(true);
    await pending;
    expect(store().error).toMatch(message);
    expect(store().loadedContent.has("com.tovrin.core-rules")).toBe(false);
    expect(store().isLoadingContent).toBe(false);
    expect(errors.map((e) => e[0])).toEqual(["Failed to load fragmentum com.tovrin.core-rules:"]);

    await store().loadFragmentum("com.tovrin.core-rules", official("com.tovrin.core-rules"));
    expect(store().error).toBeNull();
    expect(store().loadedContent.get("com.tovrin.core-rules")!.content.tags.length).toBeGreaterThan(0);
  });

  it.each([
    ["a workspace pack that is not there", local("com.local.none"), "Local fragmentum not found: com.local.none"],
    [
      "an unknown source",
      { type: "host", fragmentumId: "x", fragmentumName: "x" },
      "Host content loading not implemented yet",
    ],
  ])("fails for %s", async (_label, source, message) => {
    await store().loadFragmentum("com.local.none", source as ReturnType<typeof local>);
    expect(store().error).toBe(message);
    expect(store().loadedContent.size).toBe(0);
  });

  it("applies only the newest load of a pack and aborts the one it replaced", async () => {
    const silent = await startSilentServer();
    const restore = pointPageAt(silent.baseUrl);
    const first = store().loadFragmentum("com.tovrin.core-rules", official("com.tovrin.core-rules"));
    await vi.waitFor(() => expect(silent.received).toHaveLength(1));
    restore();
    await store().loadFragmentum("com.tovrin.core-rules", official("com.tovrin.core-rules"));
    await first;
    expect(store()).toMatchObject({ error: null, isLoadingContent: false });
    expect(store().loadedContent.size).toBe(1);
    await vi.waitFor(() => expect(silent.closed).toHaveLength(1));
    await silent.close();
  });
});

describe("init and the aggregates", () => {
  it("loads every workspace pack and enables them and every official entry", async () => {
    await threeLocalPacks();
    await store().init();
    expect([...store().loadedContent.keys()]).toEqual(["com.local.a", "com.local.b", "com.local.c"]);
    expect([...store().enabledFragmenta].sort()).toEqual(
      ["com.local.a", "com.local.b", "com.local.c", "com.tovrin.bestiarium", "com.tovrin.core-rules"].sort(),
    );
    // Only the loaded (workspace) packs contribute records.
    expect(tagIds()).toEqual(["t-a", "t-b", "t-c"]);
    expect(store().allGambits.map((g) => g.id)).toEqual(["g-a", "g-b", "g-c"]);
  });

  it("keeps each aggregate the enabled packs' lists in loading order", async () => {
    await threeLocalPacks();
    for (const id of ["com.local.c", "com.local.a", "com.local.b"]) await store().loadFragmentum(id, local(id));
    expect(tagIds()).toEqual([]);
    store().enableAll();
    expect(tagIds()).toEqual(["t-c", "t-a", "t-b"]);
    store().disableFragmentum("com.local.a");
    expect(tagIds()).toEqual(["t-c", "t-b"]);
    store().enableFragmentum("com.local.a");
    expect(tagIds()).toEqual(["t-c", "t-a", "t-b"]);
    const enabledBefore = store().enabledFragmenta;
    store().disableAll();
    expect(store().enabledFragmenta).not.toBe(enabledBefore);
    expect(tagIds()).toEqual([]);
    expect(store().allGambits).toEqual([]);
  });
});

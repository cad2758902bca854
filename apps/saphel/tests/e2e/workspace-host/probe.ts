// Runs inside the real desktop host (its test build injects this script into
// the page) and drives the workspace's host back-end over the real fs, store
// and dialog plugins: restore a workspace from the settings, create a pack,
// add and edit records, reload, and find everything again. Reports through
// the test build's message handler. Bundled by workspace-host.desktop-e2e.ts with
// the workspace root fixed at build time; never part of the app.
import { useSettingsStore } from "../../../src/frame/settings/useSettingsStore";
import { isDesktop } from "../../../src/host/isDesktop";
import { loadFabulaFiles, saveFabulaFile } from "../../../src/workspace/fabulaFiles";
import { useWorkspaceStore } from "../../../src/workspace/useWorkspaceStore";
import { readFragmentum } from "../../../src/workspace/workspaceAccess";
import { createAndEditDeepSea, type DeepSeaIds } from "../workspace-edits";

declare const __WORKSPACE_ROOT__: string;

interface Result {
  name: string;
  ok: boolean;
  detail: string;
}

const PHASE_KEY = "workspace-probe";
const report = (message: unknown) =>
  (
    window as unknown as { webkit: { messageHandlers: { saphelProbe: { postMessage(m: unknown): void } } } }
  ).webkit.messageHandlers.saphelProbe.postMessage(message);
const settings = () => useSettingsStore.getState();
const ws = () => useWorkspaceStore.getState();

async function failureText(action: () => Promise<unknown>): Promise<string> {
  try {
    await action();
    return "accepted";
  } catch (error) {
    return error instanceof Error ? error.message : String(error);
  }
}

async function firstDocument(check: (name: string, ok: boolean, detail?: unknown) => void): Promise<DeepSeaIds> {
  check("runs inside the host", isDesktop());
  await settings().init();
  await settings().setWorkspacePath(__WORKSPACE_ROOT__);
  await ws().init();
  check("workspace restored from the settings", ws().workspacePath === __WORKSPACE_ROOT__, ws().workspacePath);
  check(
    "the seeded pack is listed",
    ws().fragmenta.some((p) => p.name === "Mixed"),
    ws().fragmenta.map((p) => p.name),
  );

  const ids = await createAndEditDeepSea(ws, () =>
    check(
      "new pack is open",
      ws().activeFragmentum?.path === `${__WORKSPACE_ROOT__}/localfrag/Deep Sea`,
      ws().activeFragmentum?.path,
    ),
  );
  await saveFabulaFile(__WORKSPACE_ROOT__, { id: "local:first-campaign", name: "First" });

  const hostileName = await failureText(() => ws().createFragmentum("../escape"));
  check("hostile pack name refused", hostileName.startsWith("Invalid fragmentum name"), hostileName);
  const outside = await failureText(() => saveFabulaFile("/etc", { id: "local:x" }));
  check("the host's file scope refuses a folder outside home", outside.startsWith("forbidden path: "), outside);
  return ids;
}

async function secondDocument(ids: DeepSeaIds, check: (name: string, ok: boolean, detail?: unknown) => void) {
  await settings().init();
  check("settings kept the workspace", settings().workspacePath === __WORKSPACE_ROOT__, settings().workspacePath);
  check(
    "recent workspaces list it",
    settings().recentWorkspaces[0]?.path === __WORKSPACE_ROOT__,
    JSON.stringify(settings().recentWorkspaces),
  );
  await ws().init();
  const deep = ws().fragmenta.find((p) => p.name === "Deep Sea");
  check(
    "the new pack is found again",
    deep !== undefined,
    ws().fragmenta.map((p) => p.name),
  );
  if (!deep) return;
  await ws().openFragmentum(deep);
  const pack = ws().activePack!;
  check("manifest edit kept", pack.manifest.version === "0.2.0", pack.manifest.version);
  check(
    "tags: the kept one only",
    JSON.stringify(pack.tags) === JSON.stringify([{ id: ids.tag, name: "WATER" }]),
    JSON.stringify(pack.tags),
  );
  const g = pack.gambits[0];
  check(
    "both quick gambit edits kept",
    pack.gambits.length === 1 &&
      g.name === "Tidal Strike" &&
      g.addOnCost === "2x" &&
      JSON.stringify(g.tags) === JSON.stringify([{ tagId: ids.tag, value: "3" }]),
    JSON.stringify(pack.gambits),
  );
  check(
    "vivorum edit kept",
    JSON.stringify(pack.vivora) ===
      JSON.stringify([{ id: ids.vivorum, name: "Kraken", category: "eldritch", playable: true }]),
    JSON.stringify(pack.vivora),
  );
  const mixed = ws().fragmenta.find((p) => p.name === "Mixed")!;
  const mixedPack = await readFragmentum(mixed);
  check(
    "malformed gambit file costs its pack its gambits only",
    mixedPack.gambits.length === 0 && mixedPack.tags.length === 1,
    JSON.stringify(mixedPack),
  );
  check(
    "index holds both packs' tags",
    ws().allTags.length === 2,
    ws().allTags.map((t) => t.id),
  );
  const campaigns = await loadFabulaFiles(__WORKSPACE_ROOT__);
  check(
    "campaign file read back",
    JSON.stringify(campaigns) ===
      JSON.stringify({
        items: [{ file: "fabulae/first-campaign.json", fabula: { id: "local:first-campaign", name: "First" } }],
        skipped: [],
      }),
    JSON.stringify(campaigns),
  );
}

(async () => {
  if (document.readyState !== "complete") await new Promise((r) => addEventListener("load", r, { once: true }));
  const stored = sessionStorage.getItem(PHASE_KEY);
  const previous = stored ? (JSON.parse(stored) as { ids: DeepSeaIds; results: Result[] }) : null;
  const results: Result[] = previous?.results ?? [];
  const check = (name: string, ok: boolean, detail?: unknown) =>
    results.push({ name, ok, detail: typeof detail === "string" ? detail : JSON.stringify(detail ?? "") });
  try {
    if (!previous) {
      const ids = await firstDocument(check);
      sessionStorage.setItem(PHASE_KEY, JSON.stringify({ ids, results }));
      location.reload();
      return;
    }
    await secondDocument(previous.ids, check);
  } catch (error) {
    check("no unexpected failure", false, error instanceof Error ? `${error.name}: ${error.message}` : String(error));
  }
  report({ type: "done", results });
})();

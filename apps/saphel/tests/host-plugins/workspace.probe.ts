// The workspace's host back-end through the page's own settings and
// workspace stores: the settings name the workspace folder (as after the
// folder picker), the store opens it, makes a pack, adds and edits records;
// a second launch finds all of it again; cancelling the real folder picker
// changes nothing; a workspace outside the home folder is refused at start
// and gets nothing written.
// Settings: phase ("create", "reopen", "cancel-picker", "outside-home",
// "pick-home"), workspace (the folder the settings name), home (for
// "pick-home": the user's home folder).
import { useSettingsStore } from "../../src/frame/settings/useSettingsStore";
import { invoke } from "../../src/host/invoke";
import { pickWorkspaceFolder } from "../../src/workspace/workspaceAccess";
import { useWorkspaceStore } from "../../src/workspace/useWorkspaceStore";
import { probeSetting, runScenario, settle, type Probe } from "./harness";

const PACK = "Probe Pack";
const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

/** The file's bytes as the fs plugin reads them, decoded strictly as UTF-8. */
async function fileText(path: string): Promise<string> {
  const bytes = await invoke<number[]>("plugin:fs|read_file", { path });
  return new TextDecoder("utf-8", { fatal: true }).decode(Uint8Array.from(bytes));
}

async function openFromSettings(probe: Probe, workspace: string) {
  await useSettingsStore.getState().init();
  probe.check(
    "the settings name the workspace",
    useSettingsStore.getState().workspacePath === workspace,
    useSettingsStore.getState().workspacePath,
  );
  await useWorkspaceStore.getState().init();
  const state = useWorkspaceStore.getState();
  probe.check(
    "the workspace store opened the folder of the settings",
    state.workspacePath === workspace && state.error === null,
    {
      path: state.workspacePath,
      error: state.error,
    },
  );
}

async function create(probe: Probe, workspace: string) {
  const ws = useWorkspaceStore.getState;
  probe.check("a new workspace has no packs", ws().fragmenta.length === 0, ws().fragmenta);
  await ws().createFragmentum(PACK, { description: "Made inside the host" });
  const pack = ws().activeFragmentum;
  probe.check(
    "the new pack is open",
    pack !== null && pack.path === `${workspace}/localfrag/${PACK}` && ws().activePack !== null,
    pack,
  );
  if (!pack) return;

  const tagId = await ws().addTag({ name: "Ignis", color: "#ff6600" });
  const gambitId = await ws().addGambit({ name: "Ictus", description: "first" });
  await ws().updateGambit(gambitId, { description: "Strikes — «ignis» ✓", cost: 3 });
  const goneId = await ws().addVirtus({ name: "Fleeting" });
  await ws().deleteVirtus(goneId);
  await ws().updateManifest({ author: "Probe" });

  const state = ws();
  const gambit = state.activePack?.gambits.find((g) => g.id === gambitId);
  const tag = state.activePack?.tags.find((t) => t.id === tagId);
  probe.check(
    "the edit merged over the new record",
    gambit?.name === "Ictus" && gambit.description === "Strikes — «ignis» ✓" && gambit.cost === 3,
    gambit,
  );
  probe.check("the deleted record is gone from the pack", !state.activePack?.virtutes.some((v) => v.id === goneId));

  // Each file holds exactly the document of the record the store keeps.
  const expected: [string, unknown][] = [
    [`${pack.path}/manifest.json`, state.activePack?.manifest],
    [`${pack.path}/gambits/${gambitId}.json`, gambit],
    [`${pack.path}/tags/${tagId}.json`, tag],
  ];
  for (const [path, value] of expected) {
    const text = await fileText(path);
    probe.check(
      `${path.slice(workspace.length + 1)} is the record as two-space JSON`,
      value !== undefined && text === JSON.stringify(value, null, 2),
      text,
    );
  }
  const removed = await invoke<boolean>("plugin:fs|exists", { path: `${pack.path}/virtutes/${goneId}.json` });
  probe.check("the deleted record's file is gone", removed === false);
  // The runner checks the files again from outside the host.
  probe.line(`probe-ids ${JSON.stringify({ pack: pack.path, gambitId, tagId, goneId })}`);
}

async function reopen(probe: Probe, workspace: string) {
  const ws = useWorkspaceStore.getState;
  const pack = ws().fragmenta.find((d) => d.name === PACK);
  probe.check(
    "the pack is found again after a restart",
    pack !== undefined && pack.source === "local" && pack.manifest.author === "Probe",
    ws().fragmenta,
  );
  if (!pack) return;
  await ws().openFragmentum(pack);
  const gambits = ws().activePack?.gambits ?? [];
  probe.check(
    "the edited record reads back",
    gambits.length === 1 && gambits[0].name === "Ictus" && gambits[0].description === "Strikes — «ignis» ✓",
    gambits,
  );
  probe.check(
    "the index holds the pack's tag",
    ws().allTags.length === 1 && ws().allTags[0].name === "Ignis",
    ws().allTags,
  );
  probe.check(
    "nothing else appeared in the workspace",
    same(
      (await invoke<{ name: string }[]>("plugin:fs|read_dir", { path: `${workspace}/localfrag` })).map((e) => e.name),
      [PACK],
    ),
  );
}

async function cancelPicker(probe: Probe, workspace: string) {
  // The runner presses Escape in the real folder picker.
  await useWorkspaceStore.getState().openWorkspace();
  const state = useWorkspaceStore.getState();
  probe.check(
    "a cancelled picker keeps the open workspace",
    state.workspacePath === workspace && state.error === null && !state.isLoading,
    {
      path: state.workspacePath,
      error: state.error,
      loading: state.isLoading,
    },
  );
  probe.check("a cancelled picker changes no setting", useSettingsStore.getState().workspacePath === workspace);
}

async function outsideHome(probe: Probe, workspace: string) {
  // The settings name a folder outside the home folder (written by hand, or by
  // an earlier version): the store refuses it at start, says why, forgets it,
  // and nothing may be made there.
  await useSettingsStore.getState().init();
  probe.check("the settings name the folder", useSettingsStore.getState().workspacePath === workspace);
  await useWorkspaceStore.getState().init();
  const state = useWorkspaceStore.getState();
  probe.check(
    "a workspace outside the home folder is refused at start, naming the reason",
    state.workspacePath === null &&
      state.error?.startsWith(`Cannot use "${workspace}" as the workspace: it lies outside`) === true &&
      state.error.includes(`forbidden path: ${workspace}`),
    state.error,
  );
  probe.check("the refused folder is forgotten", useSettingsStore.getState().workspacePath === null);
  const made = await settle(useWorkspaceStore.getState().createFragmentum("Stray Pack"));
  probe.check("without a workspace no pack is made", made.error === undefined && made.value === undefined);
  probe.check(
    "the refused pack is not listed or open",
    state.fragmenta.length === 0 && state.activeFragmentum === null,
  );
}

async function pickHome(probe: Probe) {
  // The runner presses the real folder picker's Select at once, typing nothing:
  // the picker opened in the home folder and answers it.
  const picked = await pickWorkspaceFolder();
  probe.check(
    "the folder picker opens in the home folder, where Select takes it",
    picked?.path === probeSetting("home"),
    picked?.path,
  );
}

runScenario(async (probe) => {
  const workspace = probeSetting("workspace");
  const phase = probeSetting("phase");
  if (phase === "outside-home") return outsideHome(probe, workspace);
  if (phase === "pick-home") return pickHome(probe);
  await openFromSettings(probe, workspace);
  if (phase === "create") await create(probe, workspace);
  else if (phase === "reopen") await reopen(probe, workspace);
  else await cancelPicker(probe, workspace);
});

// Runs inside the real desktop host (its test build injects this script into
// the page): creates a persona with the page's own store, exports it three
// times through the host's real "Save as" dialog (the test answers it from
// outside: accept the offered name, cancel, then a path the host refuses),
// deletes it, and imports the exported file back. Bundled by
// characters-host.desktop-e2e.ts with its settings fixed at build time; never part
// of the app.
import { usePersonaStore } from "../../../src/characters/store/usePersonaStore";
import { serializePersona } from "../../../src/characters/persona/personaDocument";
import type { PersonaRecord } from "../../../src/characters/persona/personaRecord";
import { defaultSparkle } from "../../../src/characters/rules/sparkle";
import { createFabricaRecord, fabricaData } from "../../../src/props/fabricaRecord";
import { useSettingsStore } from "../../../src/frame/settings/useSettingsStore";
import { invoke } from "../../../src/host/invoke";
import { isDesktop } from "../../../src/host/isDesktop";
import { runScenario, sameJson, type Probe } from "../../host-plugins/harness";

declare const __PERSONA_PROBE__: { workspace: string; refusedTarget: string };

const { workspace, refusedTarget } = __PERSONA_PROBE__;
const store = usePersonaStore.getState;
const TOKEN = { ...createFabricaRecord("sculpted-meeple"), name: "Rook token" };

/** Everything but what an import gives anew: the ids and the time of the last save. */
function content(persona: PersonaRecord | null): unknown {
  if (!persona) return null;
  const { id: _id, personaId: _personaId, updatedAt: _updatedAt, ...rest } = persona;
  return rest;
}

async function fileBytes(path: string): Promise<Uint8Array<ArrayBuffer>> {
  return Uint8Array.from(await invoke<number[]>("plugin:fs|read_file", { path }));
}

async function createRook(probe: Probe): Promise<PersonaRecord> {
  const sparkle = defaultSparkle();
  sparkle.luck.generalized = 2;
  sparkle.strength.generalized = -1;
  sparkle.strength.specialized.brute = 1;
  await store().createPersona(
    { nomen: "Rook", cognomen: "of the Wind" },
    "tidekin",
    {
      type: "complexity-buy",
      budget: 50,
      spent: 0,
    },
    sparkle,
  );
  store().updateBackstory("Born at sea — «ventus» ✓");
  store().setMeeple(TOKEN.id, fabricaData(TOKEN));
  await store().savePersona();
  const persona = store().activePersona;
  probe.check(
    "the persona is created and saved",
    persona !== null && persona.meeple?.fabricaId === TOKEN.id && !store().hasUnsavedChanges && store().error === null,
    {
      error: store().error,
    },
  );
  if (!persona) throw new Error("no persona to export");
  return persona;
}

runScenario(async (probe) => {
  probe.check("runs inside the host", isDesktop());
  await useSettingsStore.getState().setWorkspacePath(workspace);
  await store().init();
  probe.check(
    "a new workspace has no personae",
    store().personae.length === 0 && store().error === null,
    store().error,
  );
  const rook = await createRook(probe);
  const perFile = `${workspace}/personae/${rook.personaId}.per`;

  // 1. The test accepts the name the dialog offers, in the workspace folder.
  probe.line("dialog: accept");
  const saved = await store().exportPersona();
  const exported = `${workspace}/Rook-of-the-Wind.per`;
  probe.check(
    "the export is saved where the dialog was answered",
    sameJson(saved, { status: "saved", path: exported }),
    saved,
  );
  const text = new TextDecoder("utf-8", { fatal: true }).decode(await fileBytes(exported));
  probe.check("the exported file is the persona's .per document", text === serializePersona(rook), text.slice(0, 200));

  // 2. The test cancels the dialog.
  probe.line("dialog: cancel");
  const cancelled = await store().exportPersona();
  probe.check(
    "a cancelled export writes nothing and reports nothing",
    sameJson(cancelled, { status: "cancelled" }) && store().exportError === null,
    cancelled,
  );

  // 3. The test types a path outside the home folder, which the host refuses.
  probe.line("dialog: refused path");
  const refused = await store().exportPersona();
  probe.check(
    "an export the host refuses says where and why",
    refused === null &&
      store().exportError === `Could not export the persona to ${refusedTarget}: forbidden path: ${refusedTarget}`,
    store().exportError,
  );
  probe.check(
    "the sheet stays shown after a failed export",
    store().view === "sheet" && store().error === null,
    store().view,
  );

  await store().deletePersona(rook.id);
  const perGone = !(await invoke<boolean>("plugin:fs|exists", { path: perFile }));
  probe.check(
    "the deleted persona and its file are gone",
    store().personae.length === 0 && store().activePersona === null && perGone,
  );

  const bytes = await fileBytes(exported);
  await store().importPersona(new File([bytes], "Rook-of-the-Wind.per", { type: "application/json" }));
  const imported = store().activePersona;
  probe.check(
    "the imported file is opened on the sheet",
    store().view === "sheet" && store().error === null && imported !== null,
    store().error,
  );
  probe.check("the import is the same persona", sameJson(content(imported), content(rook)), content(imported));
  probe.check(
    "the import is a new persona of this player",
    imported !== null && imported.personaId !== rook.personaId && imported.id === `local-player:${imported.personaId}`,
    imported?.id,
  );
  await store().loadPersonae();
  probe.check(
    "listing the workspace finds exactly the imported persona",
    store().personae.length === 1 && sameJson(store().personae[0], imported),
    store().personae.map((p) => p.id),
  );
});

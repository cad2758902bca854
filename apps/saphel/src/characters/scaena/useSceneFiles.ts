// The party and scene-state files of the chosen campaign while SCAENA is
// shown, each an open document of the shared lifecycle: read when the view is
// shown or the campaign changes, and written 500 ms after the latest change
// of what they hold. Showing the view writes nothing. A waiting save goes to
// the campaign whose change it holds: it is taken when the campaign changes
// or the view goes and written into that campaign's files, never dropped,
// never into another campaign's; a file is read again only after its writes.
import { useEffect, useMemo, useState } from "react";
import { createDocumentLifecycle, type DocumentLifecycle } from "../../frame/documents/documentLifecycle";
import { useAppStore } from "../../frame/apps/useAppStore";
import { tellUnsavedWork } from "../../frame/notices/unsavedWork";
import { join } from "../../workspace/hostBackend";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { campaignFolder } from "../scene/campaignFolder";
import { COHORTES_FILE, type CohortesContent } from "../scene/cohortesFile";
import { PERSONA_STATE_FILE, type PersonaStates } from "../scene/personaStateFile";
import type { PersonaState } from "../store/personaState";
import { usePersonaStore } from "../store/usePersonaStore";

export const SCENE_SAVE_DELAY_MS = 500;

const persona = usePersonaStore.getState;

/** A waiting save of a campaign that failed as its view went or the campaign changed: told over the screen the user is in. */
function reportUnwritten(fileName: string, campaign: string) {
  return (error: unknown) => {
    console.error("[SCAENA] A waiting save could not be written:", error);
    tellUnsavedWork(
      `Could not save ${fileName} of the campaign "${campaign}": ${error instanceof Error ? error.message : String(error)}`,
    );
  };
}

/** The campaign whose files are open. */
interface SceneKey {
  root: string;
  campaignPath: string;
}

interface SceneFile<C> {
  fileName: string;
  /** What the file of that campaign would hold now; null unless the store holds it as read from there. */
  take(key: SceneKey): C | null;
  load(key: SceneKey): Promise<void>;
  /** Writes what was taken into that campaign's file; throws when the write fails. */
  save(key: SceneKey, taken: C): Promise<void>;
  /** The failure of the last load, as the store shows it. */
  failure(state: PersonaState): string | null;
}

const cohortesFile: SceneFile<CohortesContent> = {
  fileName: COHORTES_FILE,
  take: (k) => persona().takeCohortes(k.root, k.campaignPath),
  load: (k) => persona().loadCohortes(k.root, k.campaignPath),
  save: (k, taken) => persona().saveCohortes(k.root, k.campaignPath, taken),
  failure: (s) => s.cohortesFileError,
};

const statesFile: SceneFile<PersonaStates> = {
  fileName: PERSONA_STATE_FILE,
  take: (k) => persona().takePersonaStates(k.root, k.campaignPath),
  load: (k) => persona().loadPersonaStates(k.root, k.campaignPath),
  save: (k, taken) => persona().savePersonaStates(k.root, k.campaignPath, taken),
  failure: (s) => s.personaStateFileError,
};

/** One scene file as an open document; `changed` tells it the store may have changed. */
function sceneDocument<C>(file: SceneFile<C>) {
  /** The file's content as last read or written: only a different content is a change. */
  let known: string | null = null;
  const text = (taken: C | null) => (taken === null ? null : JSON.stringify(taken));
  const lifecycle: DocumentLifecycle<SceneKey, null> = createDocumentLifecycle<SceneKey, C, null, C>({
    identity: (k) => join(campaignFolder(k.root, k.campaignPath), file.fileName),
    read: async (k) => {
      await file.load(k);
      // A file that exists but cannot be read is shown empty with its reason, and never written over.
      const failure = file.failure(persona());
      if (failure) throw new Error(failure);
      return null;
    },
    // Taken when the save is due, and written as taken even when the campaign changed meanwhile.
    capture: (k) => file.take(k),
    serialise: (taken) => taken,
    write: (k, taken) => file.save(k, taken),
    saved: (_k, written) => {
      known = text(written);
    },
    autoSaveMs: SCENE_SAVE_DELAY_MS,
  });
  return {
    lifecycle,
    open: (key: SceneKey) =>
      lifecycle.open(key, () => {
        known = text(file.take(key));
      }),
    changed() {
      const key = lifecycle.state().key;
      if (lifecycle.state().status !== "open" || key === null) return;
      const now = text(file.take(key));
      if (now === null || now === known) return;
      lifecycle.changed();
    },
  };
}

/** The campaign whose files SCAENA keeps: the workspace and the chosen campaign's folder, or null without either. */
function useSceneKey(): SceneKey | null {
  const campaignPath = useAppStore((s) => s.activeFabula?.path || null);
  const root = useWorkspaceStore((s) => s.workspacePath || null);
  return useMemo(() => (root && campaignPath ? { root, campaignPath } : null), [root, campaignPath]);
}

/**
 * Whether the tracker waits for the chosen campaign's files: its rows are
 * shown only once both the party file and the scene-state file are read, so
 * no momentum is changed before the scene's own value lands over it.
 */
export function useSceneFilesReading(): boolean {
  const chosen = useSceneKey() !== null;
  const read = usePersonaStore((s) => s.cohortesLoaded && s.personaStatesLoaded);
  return chosen && !read;
}

export function useSceneFiles(): void {
  const key = useSceneKey();
  const [files] = useState(() => ({ cohortes: sceneDocument(cohortesFile), states: sceneDocument(statesFile) }));

  // The chosen campaign's files. When the campaign changes or the view goes,
  // what waits for the campaign before is taken there and then and written
  // into that campaign's files, ahead of any later read of them; a write that
  // fails is told over the screen the user is in, naming the campaign and
  // file, and the next campaign's files are read and shown all the same.
  useEffect(() => {
    if (!key) {
      persona().clearCohortes();
      persona().clearPersonaStates();
      return;
    }
    const campaign = useAppStore.getState().activeFabula?.name || key.campaignPath;
    const fail = (error: unknown) => console.error("[SCAENA] The campaign's files could not be opened:", error);
    files.cohortes.open(key).catch(fail);
    files.states.open(key).catch(fail);
    return () => {
      files.cohortes.lifecycle.leave().catch(reportUnwritten(cohortesFile.fileName, campaign));
      files.states.lifecycle.leave().catch(reportUnwritten(statesFile.fileName, campaign));
    };
  }, [files, key]);

  const cohortes = usePersonaStore((s) => s.cohortes);
  const scenePersonaIds = usePersonaStore((s) => s.scenePersonaIds);
  const cohortesLoaded = usePersonaStore((s) => s.cohortesLoaded);
  const personae = usePersonaStore((s) => s.personae);
  const personaStatesLoaded = usePersonaStore((s) => s.personaStatesLoaded);
  useEffect(() => files.cohortes.changed(), [files, cohortes, scenePersonaIds, cohortesLoaded]);
  useEffect(() => files.states.changed(), [files, personae, scenePersonaIds, personaStatesLoaded]);
}

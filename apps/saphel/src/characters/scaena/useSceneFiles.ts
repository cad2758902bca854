// The party and scene-state files of the chosen campaign while SCAENA is
// shown, each an open document of the shared lifecycle: read when the view is
// shown or the campaign changes, and written 500 ms after the latest change
// of what they hold. Showing the view writes nothing. A waiting save goes to
// the campaign whose change it holds: it is written before another campaign's
// files are read and when the view goes, never dropped, never written into
// another campaign's files; a file is read again only after its writes.
import { useEffect, useMemo, useState } from "react";
import { createDocumentLifecycle, type DocumentLifecycle } from "../../frame/documents/documentLifecycle";
import { useAppStore } from "../../frame/apps/useAppStore";
import { tellUnsavedWork } from "../../frame/notices/unsavedWork";
import { join } from "../../workspace/hostBackend";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { campaignFolder } from "../scene/campaignFolder";
import { COHORTES_FILE } from "../scene/cohortesFile";
import { PERSONA_STATE_FILE } from "../scene/personaStateFile";
import type { PersonaState } from "../store/personaState";
import { usePersonaStore } from "../store/usePersonaStore";

export const SCENE_SAVE_DELAY_MS = 500;

const persona = usePersonaStore.getState;

/** A waiting save that failed as its view went (or its campaign folder did): told over the screen the user is in. */
function reportUnwritten(fileName: string) {
  return (error: unknown) => {
    console.error("[SCAENA] A waiting save could not be written:", error);
    tellUnsavedWork(`Could not save ${fileName}: ${error instanceof Error ? error.message : String(error)}`);
  };
}

/** The campaign whose files are open. */
interface SceneKey {
  root: string;
  campaignPath: string;
}

interface SceneFile {
  fileName: string;
  /** Whether the store holds this file as read from that campaign (so it may be written). */
  loaded(state: PersonaState): boolean;
  /** What the file holds of the store, as text: a change is a change of this text. */
  content(state: PersonaState): string;
  load(key: SceneKey): Promise<void>;
  save(key: SceneKey): Promise<void>;
  /** The failure of the last load or save, as the store shows it. */
  failure(state: PersonaState): string | null;
}

const cohortesFile: SceneFile = {
  fileName: COHORTES_FILE,
  loaded: (s) => s.cohortesLoaded,
  content: (s) => JSON.stringify([s.cohortes, s.scenePersonaIds]),
  load: (k) => persona().loadCohortes(k.root, k.campaignPath),
  save: (k) => persona().saveCohortes(k.root, k.campaignPath),
  failure: (s) => s.cohortesFileError,
};

const statesFile: SceneFile = {
  fileName: PERSONA_STATE_FILE,
  loaded: (s) => s.personaStatesLoaded && s.cohortesLoaded,
  content: (s) => {
    const inScene = new Set(s.scenePersonaIds);
    return JSON.stringify(s.personae.filter((p) => inScene.has(p.id)).map((p) => [p.id, p.mtm, p.momentvm]));
  },
  load: (k) => persona().loadPersonaStates(k.root, k.campaignPath),
  save: (k) => persona().savePersonaStates(k.root, k.campaignPath),
  failure: (s) => s.personaStateFileError,
};

/** One scene file as an open document; `changed` tells it the store may have changed. */
function sceneDocument(file: SceneFile) {
  /** The file's content as last read or written: only a different content is a change. */
  let known: string | null = null;
  const lifecycle: DocumentLifecycle<SceneKey, null> = createDocumentLifecycle<SceneKey, string, null>({
    identity: (k) => join(campaignFolder(k.root, k.campaignPath), file.fileName),
    read: async (k) => {
      await file.load(k);
      // A file that exists but cannot be read is shown empty with its reason, and never written over.
      const failure = file.failure(persona());
      if (failure) throw new Error(failure);
      return null;
    },
    capture: () => (file.loaded(persona()) ? file.content(persona()) : null),
    serialise: (text) => text,
    write: async (k) => {
      await file.save(k);
      const failure = file.failure(persona());
      if (failure) throw new Error(failure);
    },
    saved: (_k, written) => {
      known = written;
    },
    autoSaveMs: SCENE_SAVE_DELAY_MS,
  });
  return {
    lifecycle,
    open: (key: SceneKey) =>
      lifecycle.open(key, () => {
        known = file.loaded(persona()) ? file.content(persona()) : null;
      }),
    changed() {
      const state = persona();
      if (!file.loaded(state) || file.content(state) === known) return;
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

  // The chosen campaign's files, after what waits for the campaign before it is written.
  useEffect(() => {
    if (key) {
      const fail = (error: unknown) => console.error("[SCAENA] The campaign's files could not be opened:", error);
      files.cohortes.open(key).catch(fail);
      files.states.open(key).catch(fail);
      return;
    }
    // No campaign folder: what waits is taken now and written, then the tracker is empty.
    files.cohortes.lifecycle.leave().catch(reportUnwritten(cohortesFile.fileName));
    files.states.lifecycle.leave().catch(reportUnwritten(statesFile.fileName));
    persona().clearCohortes();
    persona().clearPersonaStates();
  }, [files, key]);

  const cohortes = usePersonaStore((s) => s.cohortes);
  const scenePersonaIds = usePersonaStore((s) => s.scenePersonaIds);
  const cohortesLoaded = usePersonaStore((s) => s.cohortesLoaded);
  const personae = usePersonaStore((s) => s.personae);
  const personaStatesLoaded = usePersonaStore((s) => s.personaStatesLoaded);
  useEffect(() => files.cohortes.changed(), [files, cohortes, scenePersonaIds, cohortesLoaded]);
  useEffect(() => files.states.changed(), [files, personae, scenePersonaIds, personaStatesLoaded]);

  // The view goes: what waits is written now; the next showing reads both files again, after it.
  useEffect(
    () => () => {
      files.cohortes.lifecycle.leave().catch(reportUnwritten(cohortesFile.fileName));
      files.states.lifecycle.leave().catch(reportUnwritten(statesFile.fileName));
    },
    [files],
  );
}

// "persona-state.json" of a campaign: the momentum of the personae that
// were in its scene at the last save, under their full ids.
import { momentumOf, type Momentum } from "../rules/momentum";
import { loadSceneFile, saveSceneFile, type SceneFileKind, type SceneFileRead } from "./sceneFile";

export const PERSONA_STATE_FILE = "persona-state.json";
export const PERSONA_STATE_VERSION = "1.0";

export type PersonaSceneState = Momentum;
export type PersonaStates = Record<string, PersonaSceneState>;

export interface PersonaStateDocument {
  version: string;
  states: PersonaStates;
  updatedAt: string;
}

function statesOf(raw: unknown): PersonaStates {
  const states: PersonaStates = {};
  if (typeof raw !== "object" || raw === null || Array.isArray(raw)) return states;
  for (const [id, state] of Object.entries(raw)) {
    if (id === "__proto__" || typeof state !== "object" || state === null) continue;
    states[id] = momentumOf(state as Record<string, unknown>);
  }
  return states;
}

const stateKind: SceneFileKind<PersonaStates> = {
  fileName: PERSONA_STATE_FILE,
  knownVersions: [PERSONA_STATE_VERSION],
  empty: () => ({}),
  fromDocument: (document) => statesOf(document.states),
  log: {
    outsideHost: "Persona state persistence requires the desktop host: the scene momentum is not read or saved",
    noFile: "No persona state file found at",
    unknownVersion: "Unknown persona state file version:",
    loaded: (path, states) => ["Loaded persona states from", path, Object.keys(states).length, "personas"],
    failedLoad: "Failed to load persona states:",
    saved: (path, document) => [
      "Saved persona states to",
      path,
      Object.keys(document.states as PersonaStates).length,
      "personas",
    ],
    failedSave: "Failed to save persona states:",
  },
};

export function loadPersonaStateFile(
  workspacePath: string,
  campaignPath: string,
): Promise<SceneFileRead<PersonaStates>> {
  return loadSceneFile(stateKind, workspacePath, campaignPath);
}

export function savePersonaStateFile(
  workspacePath: string,
  campaignPath: string,
  states: PersonaStates,
): Promise<void> {
  const document: PersonaStateDocument = {
    version: PERSONA_STATE_VERSION,
    states,
    updatedAt: new Date().toISOString(),
  };
  return saveSceneFile(stateKind, workspacePath, campaignPath, { ...document });
}

// "cohortes.json" of a campaign: its parties and the personae in its scene,
// in the order they joined. Written as version "1.1"; "1.0" is read too.
import { cohorsFromJson, controllerForFile, distinctTexts, type CohorsRecord } from "./cohorsRecord";
import { loadSceneFile, saveSceneFile, type SceneFileKind, type SceneFileRead } from "./sceneFile";

export const COHORTES_FILE = "cohortes.json";
export const COHORTES_VERSION = "1.1";

export interface CohortesContent {
  cohortes: CohorsRecord[];
  scenePersonaIds: string[];
}

export interface CohortesDocument extends CohortesContent {
  version: string;
  updatedAt: string;
}

const cohortesKind: SceneFileKind<CohortesContent> = {
  fileName: COHORTES_FILE,
  knownVersions: ["1.0", COHORTES_VERSION],
  empty: () => ({ cohortes: [], scenePersonaIds: [] }),
  fromDocument: (document) => ({
    cohortes: (Array.isArray(document.cohortes) ? document.cohortes : [])
      .map(cohorsFromJson)
      .filter((c): c is CohorsRecord => c !== null),
    scenePersonaIds: distinctTexts(document.scenePersonaIds),
  }),
  log: {
    outsideHost: "Party persistence requires the desktop host: the parties are not read or saved",
    noFile: "No cohortes file found at",
    unknownVersion: "Unknown cohortes file version:",
    loaded: (path, value) => ["Loaded cohortes from", path, value.cohortes.length, "cohortes"],
    failedLoad: "Failed to load cohortes:",
    saved: (path, document) => [
      "Saved cohortes to",
      path,
      (document.cohortes as unknown[]).length,
      "cohortes,",
      (document.scenePersonaIds as unknown[]).length,
      "in scene",
    ],
    failedSave: "Failed to save cohortes:",
  },
};

export function loadCohortesFile(workspacePath: string, campaignPath: string): Promise<SceneFileRead<CohortesContent>> {
  return loadSceneFile(cohortesKind, workspacePath, campaignPath);
}

export function saveCohortesFile(
  workspacePath: string,
  campaignPath: string,
  cohortes: CohorsRecord[],
  scenePersonaIds: string[],
): Promise<void> {
  const document = {
    version: COHORTES_VERSION,
    cohortes: cohortes.map((cohors) => ({ ...cohors, controller: controllerForFile(cohors.controller) })),
    scenePersonaIds,
    updatedAt: new Date().toISOString(),
  };
  return saveSceneFile(cohortesKind, workspacePath, campaignPath, { ...document });
}

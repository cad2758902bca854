// The PDA's state: the player's personae and the one on the sheet, what the
// PERSONA tab shows, the chosen tab, and the parties, scene and momentum of
// the current campaign. Composed of one slice per concern.
import { create } from "zustand";
import { createCohortesSlice } from "./cohortesSlice";
import { createEditsSlice } from "./editsSlice";
import { createMomentumSlice } from "./momentumSlice";
import { createPersonaeSlice } from "./personaeSlice";
import type { PersonaState } from "./personaState";
import { createQueriesSlice } from "./queriesSlice";
import { createSceneFilesSlice } from "./sceneFilesSlice";
import { createSheetDocument } from "./sheetDocument";
import { createViewSlice } from "./viewSlice";

export type { PersonaState } from "./personaState";

// The persona on the sheet as an open document; it reaches the store only once the store is made.
const sheet = createSheetDocument(
  (partial) => usePersonaStore.setState(partial),
  () => usePersonaStore.getState(),
);

export const usePersonaStore = create<PersonaState>()((set, get) => ({
  ...createViewSlice(set),
  ...createPersonaeSlice(set, get, sheet),
  ...createEditsSlice(set, get, sheet),
  ...createSceneFilesSlice(set, get),
  ...createCohortesSlice(set, get),
  ...createMomentumSlice(set, get),
  ...createQueriesSlice(get),
}));

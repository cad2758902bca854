// The party and scene-state files of the current campaign. A file is saved
// only from what was read from that same campaign: never while its load is
// still running, never over a file that could not be read, and never with
// the parties or momentum of another campaign.
import { loadCohortesFile, saveCohortesFile } from "../scene/cohortesFile";
import { loadPersonaStateFile, savePersonaStateFile, type PersonaStates } from "../scene/personaStateFile";
import type { GetPersonaState, SceneFilesSlice, SetPersonaState } from "./personaState";

const message = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** What the store's copy of one file came from, once its load has finished. */
interface Source {
  campaign: string;
  readable: boolean;
}

/** Tracks the loads of one file: only the newest is applied, and what it read from. */
function loadTracker() {
  let generation = 0;
  let source: Source | null = null;
  return {
    start(): number {
      source = null;
      return ++generation;
    },
    /** True when this load is still the newest; it then becomes the source. */
    finish(ticket: number, campaign: string, readable: boolean): boolean {
      if (ticket !== generation) return false;
      source = { campaign, readable };
      return true;
    },
    clear() {
      generation += 1;
      source = null;
    },
    /** Whether the store holds a readable copy of this campaign's file. */
    holds: (campaign: string) => source !== null && source.readable && source.campaign === campaign,
  };
}

const campaignKey = (workspacePath: string, campaignPath: string) => `${workspacePath}\n${campaignPath}`;

export function createSceneFilesSlice(set: SetPersonaState, get: GetPersonaState): SceneFilesSlice {
  const cohortesLoad = loadTracker();
  const statesLoad = loadTracker();

  return {
    cohortesLoaded: false,
    loadedPersonaStates: {},
    personaStatesLoaded: false,
    cohortesFileError: null,
    personaStateFileError: null,

    async loadCohortes(workspacePath, campaignPath) {
      // Until this load ends the store holds no party file: nothing may be saved from it.
      const ticket = cohortesLoad.start();
      set({ cohortesLoaded: false });
      const { value, problem } = await loadCohortesFile(workspacePath, campaignPath);
      if (!cohortesLoad.finish(ticket, campaignKey(workspacePath, campaignPath), problem === null)) return;
      set({
        cohortes: value.cohortes,
        scenePersonaIds: value.scenePersonaIds,
        cohortesLoaded: true,
        activeCohorsId: null,
        cohortesFileError: problem,
      });
    },

    async saveCohortes(workspacePath, campaignPath) {
      if (!cohortesLoad.holds(campaignKey(workspacePath, campaignPath))) {
        console.warn("Not saving cohortes: the parties of", campaignPath, "are not loaded");
        return;
      }
      const { cohortes, scenePersonaIds } = get();
      try {
        await saveCohortesFile(workspacePath, campaignPath, cohortes, scenePersonaIds);
        set({ cohortesFileError: null });
      } catch (error) {
        console.error("Failed to save cohortes:", error);
        set({ cohortesFileError: message(error) });
      }
    },

    clearCohortes() {
      cohortesLoad.clear();
      set({ cohortes: [], cohortesLoaded: false, activeCohorsId: null, cohortesFileError: null });
    },

    async loadPersonaStates(workspacePath, campaignPath) {
      const ticket = statesLoad.start();
      set({ personaStatesLoaded: false });
      const { value, problem } = await loadPersonaStateFile(workspacePath, campaignPath);
      if (!statesLoad.finish(ticket, campaignKey(workspacePath, campaignPath), problem === null)) return;
      set((s) => ({
        loadedPersonaStates: value,
        personaStatesLoaded: true,
        personaStateFileError: problem,
        personae: s.personae.map((p) =>
          Object.hasOwn(value, p.id) ? { ...p, mtm: value[p.id].mtm, momentvm: value[p.id].momentvm } : p,
        ),
      }));
    },

    async savePersonaStates(workspacePath, campaignPath) {
      const key = campaignKey(workspacePath, campaignPath);
      // The scene list comes from the party file: without it the scene is unknown, not empty.
      if (!statesLoad.holds(key) || !cohortesLoad.holds(key)) {
        console.warn("Not saving persona states: the scene of", campaignPath, "is not loaded");
        return;
      }
      const { personae, scenePersonaIds, loadedPersonaStates } = get();
      const listed = new Map(personae.map((p) => [p.id, p]));
      const states: PersonaStates = {};
      for (const id of scenePersonaIds) {
        const persona = listed.get(id);
        // A persona not listed (yet, or unreadable) keeps the state the file had.
        if (persona) states[id] = { mtm: persona.mtm, momentvm: persona.momentvm };
        else if (Object.hasOwn(loadedPersonaStates, id)) states[id] = loadedPersonaStates[id];
      }
      try {
        await savePersonaStateFile(workspacePath, campaignPath, states);
        // What a later listing applies is what the file now holds, so a reload never rolls momentum back.
        if (statesLoad.holds(key)) set({ loadedPersonaStates: states, personaStateFileError: null });
      } catch (error) {
        console.error("Failed to save persona states:", error);
        set({ personaStateFileError: message(error) });
      }
    },

    clearPersonaStates() {
      statesLoad.clear();
      set({ loadedPersonaStates: {}, personaStatesLoaded: false, personaStateFileError: null });
    },
  };
}

// The party and scene-state files of the current campaign. A file is saved
// only from what was read from that same campaign: never while its load is
// still running, never over a file that could not be read, and never with
// the parties or momentum of another campaign. What a save writes can be
// taken first and written later (after the campaign changed): a failed
// write then throws to its caller and is not shown as the new campaign's.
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

    takeCohortes(workspacePath, campaignPath) {
      if (!cohortesLoad.holds(campaignKey(workspacePath, campaignPath))) return null;
      const { cohortes, scenePersonaIds } = get();
      return { cohortes, scenePersonaIds };
    },

    async saveCohortes(workspacePath, campaignPath, taken = get().takeCohortes(workspacePath, campaignPath)) {
      if (!taken) {
        console.warn("Not saving cohortes: the parties of", campaignPath, "are not loaded");
        return;
      }
      const key = campaignKey(workspacePath, campaignPath);
      try {
        await saveCohortesFile(workspacePath, campaignPath, taken.cohortes, taken.scenePersonaIds);
      } catch (error) {
        // Shown with the parties while they are this campaign's; the caller hears it either way.
        if (cohortesLoad.holds(key)) set({ cohortesFileError: message(error) });
        throw error;
      }
      if (cohortesLoad.holds(key)) set({ cohortesFileError: null });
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

    takePersonaStates(workspacePath, campaignPath) {
      const key = campaignKey(workspacePath, campaignPath);
      // The scene list comes from the party file: without it the scene is unknown, not empty.
      if (!statesLoad.holds(key) || !cohortesLoad.holds(key)) return null;
      const { personae, scenePersonaIds, loadedPersonaStates } = get();
      const listed = new Map(personae.map((p) => [p.id, p]));
      const states: PersonaStates = {};
      for (const id of scenePersonaIds) {
        const persona = listed.get(id);
        // A persona not listed (yet, or unreadable) keeps the state the file had.
        if (persona) states[id] = { mtm: persona.mtm, momentvm: persona.momentvm };
        else if (Object.hasOwn(loadedPersonaStates, id)) states[id] = loadedPersonaStates[id];
      }
      return states;
    },

    async savePersonaStates(workspacePath, campaignPath, taken = get().takePersonaStates(workspacePath, campaignPath)) {
      if (!taken) {
        console.warn("Not saving persona states: the scene of", campaignPath, "is not loaded");
        return;
      }
      const key = campaignKey(workspacePath, campaignPath);
      try {
        await savePersonaStateFile(workspacePath, campaignPath, taken);
      } catch (error) {
        if (statesLoad.holds(key)) set({ personaStateFileError: message(error) });
        throw error;
      }
      // What a later listing applies is what the file now holds, so a reload never rolls momentum back.
      if (statesLoad.holds(key)) set({ loadedPersonaStates: taken, personaStateFileError: null });
    },

    clearPersonaStates() {
      statesLoad.clear();
      set({ loadedPersonaStates: {}, personaStatesLoaded: false, personaStateFileError: null });
    },
  };
}

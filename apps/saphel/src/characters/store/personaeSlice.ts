// The player's personae and the one on the sheet: listing, creating,
// opening, saving, deleting, importing and exporting persona files.
import { askBeforeReplacing } from "../../frame/documents/leaveGuard";
import { errorText } from "../../workspace/errorText";
import { newId } from "../../workspace/newId";
import { FILE_BOUNDS, formatBytes } from "../../workspace/fileBounds";
import { parsePersonaFile } from "../persona/personaDocument";
import { isTokenData } from "../persona/tokenData";
import { downloadPersonaFile } from "../persona/personaExport";
import { deletePersonaFile, listPersonaFiles, readPersonaFile, savePersonaFile } from "../persona/personaFiles";
import { LOCAL_PLAYER_ID, personaKey, type PersonaName, type PersonaRecord } from "../persona/personaRecord";
import { DEFAULT_MOMENTVM, DEFAULT_MTM } from "../rules/momentum";
import { DEFAULT_POINTS } from "../rules/points";
import { copySparkle, DEFAULT_SPARKLE } from "../rules/sparkle";
import type { PersonaStates } from "../scene/personaStateFile";
import type { GetPersonaState, PersonaeSlice, SetPersonaState } from "./personaState";

const message = (error: unknown) => (error instanceof Error ? error.message : String(error));

function copyName(name: PersonaName): PersonaName {
  return name.cognomen ? { nomen: name.nomen, cognomen: name.cognomen } : { nomen: name.nomen };
}

/** A listed persona takes the scene's momentum when the campaign's state file has it. */
function withSceneState(persona: PersonaRecord, states: PersonaStates): PersonaRecord {
  const state = Object.hasOwn(states, persona.id) ? states[persona.id] : undefined;
  return state ? { ...persona, mtm: state.mtm, momentvm: state.momentvm } : persona;
}

export function createPersonaeSlice(set: SetPersonaState, get: GetPersonaState): PersonaeSlice {
  // Only the newest of several loads (or opens) in flight is applied.
  let listGeneration = 0;
  let openGeneration = 0;
  let running = 0;
  const begin = () => {
    running += 1;
    set({ isLoading: true });
  };
  const finish = () => {
    running -= 1;
    set({ isLoading: running > 0 });
  };

  /** Adds a persona just written to its file and shows its sheet. */
  const showNew = (persona: PersonaRecord) =>
    set((s) => ({
      personae: [...s.personae, persona],
      activePersona: persona,
      view: "sheet",
      hasUnsavedChanges: false,
      exportError: null,
    }));

  /** Asks before a sheet with unsaved edits is replaced; true once saved or given up. */
  const keepOrDropSheet = (shown: PersonaRecord) =>
    askBeforeReplacing({
      title: "Discard unsaved changes?",
      text: `${shown.name.nomen || "This persona"} has changes that are not saved. Opening another sheet discards them.`,
      choices: [
        { label: "Save", act: () => get().savePersona() },
        { label: "Discard", danger: true, act: () => true },
      ],
    });

  return {
    personae: [],
    skippedPersonae: [],
    isLoading: false,
    error: null,
    activePersona: null,
    hasUnsavedChanges: false,
    playerId: LOCAL_PLAYER_ID,
    exportError: null,

    init: () => get().loadPersonae(),

    async loadPersonae() {
      const generation = ++listGeneration;
      begin();
      set({ error: null });
      try {
        const listed = await listPersonaFiles(get().playerId);
        if (generation !== listGeneration) return;
        const states = get().loadedPersonaStates;
        set({ personae: listed.items.map((p) => withSceneState(p, states)), skippedPersonae: listed.skipped });
      } catch (error) {
        if (generation === listGeneration) set({ error: errorText(error) });
      } finally {
        finish();
      }
    },

    async createPersona(name, race, creation, sparkle) {
      const { playerId } = get();
      const personaId = newId();
      const now = new Date().toISOString();
      const record: PersonaRecord = {
        id: personaKey(playerId, personaId),
        playerId,
        personaId,
        name: copyName(name),
        race,
        sparkle: copySparkle(sparkle ?? DEFAULT_SPARKLE),
        skills: {},
        points: { ...DEFAULT_POINTS },
        equipment: { equipped: [], inventory: [] },
        creation: { ...creation },
        createdAt: now,
        updatedAt: now,
        mtm: DEFAULT_MTM,
        momentvm: DEFAULT_MOMENTVM,
      };
      // A failure goes to the caller (the wizard stays where it is); nothing changes here.
      const saved = await savePersonaFile(record);
      showNew(saved);
      return saved;
    },

    async openPersona(id) {
      const shown = get().activePersona;
      if (shown && get().hasUnsavedChanges) {
        // The sheet's own edits are not read over by its file.
        if (shown.id === id) {
          set({ view: "sheet" });
          return true;
        }
        if (!(await keepOrDropSheet(shown))) return false;
      }
      const generation = ++openGeneration;
      begin();
      set({ error: null });
      try {
        const persona = await readPersonaFile(id);
        if (generation !== openGeneration) return false;
        if (persona) {
          set({ activePersona: persona, view: "sheet", hasUnsavedChanges: false, exportError: null });
          return true;
        }
        set({ error: "Persona not found" });
        return false;
      } catch (error) {
        // A file that is there but cannot be read is named with the reason.
        if (generation === openGeneration) set({ error: `Persona not found: ${message(error)}` });
        return false;
      } finally {
        finish();
      }
    },

    async deliverMeeple(personaId, fabricaId, fabricaData) {
      if (!isTokenData(fabricaData)) throw new Error("The token is not a prop record");
      const meeple = { fabricaId, fabricaData };
      const shown = get().activePersona;
      if (shown?.id === personaId && !get().hasUnsavedChanges) {
        // The sheet shows just what its file holds: the token is one more edit, saved at once.
        set({ activePersona: { ...shown, meeple }, hasUnsavedChanges: true });
        if (!(await get().savePersona())) throw new Error(get().error ?? "The persona could not be saved");
        return;
      }
      // Otherwise the token goes into the file as it is; a sheet of that persona
      // with edits of its own shows it too and keeps those edits unsaved.
      const persona = await readPersonaFile(personaId);
      if (!persona) throw new Error("The persona the token was made for is gone");
      const written = await savePersonaFile({ ...persona, meeple });
      set((s) => ({
        personae: s.personae.map((p) => (p.id === written.id ? written : p)),
        ...(s.activePersona?.id === personaId ? { activePersona: { ...s.activePersona, meeple } } : {}),
      }));
    },

    async savePersona() {
      const saving = get().activePersona;
      if (!saving) return false;
      try {
        const written = await savePersonaFile(saving);
        set((s) => {
          // An edit made while the file was written is not in it: the sheet stays unsaved.
          const unchanged = s.activePersona === saving;
          return {
            personae: s.personae.map((p) => (p.id === written.id ? written : p)),
            ...(unchanged ? { activePersona: written, hasUnsavedChanges: false } : {}),
          };
        });
        return true;
      } catch (error) {
        set({ error: errorText(error) });
        return false;
      }
    },

    async deletePersona(id) {
      try {
        await deletePersonaFile(id);
        set((s) => ({
          personae: s.personae.filter((p) => p.id !== id),
          ...(s.activePersona?.id === id ? { activePersona: null, view: "list", hasUnsavedChanges: false } : {}),
        }));
      } catch (error) {
        set({ error: errorText(error) });
      }
    },

    closePersona: () => set({ activePersona: null, view: "list", hasUnsavedChanges: false, exportError: null }),

    async importPersona(file) {
      try {
        // A character file the workspace would not list again is not taken in.
        const { maxBytes, label } = FILE_BOUNDS.persona;
        const limit = `The file holds ${formatBytes(file.size)}, more than the ${formatBytes(maxBytes)} ${label} may hold`;
        if (file.size > maxBytes) throw new Error(limit);
        const text = await file.text();
        if (text.length > maxBytes) throw new Error(limit);
        const parsed = parsePersonaFile(text);
        // Always a new persona of this player, never a replacement of one that exists.
        const { playerId } = get();
        const personaId = newId();
        const record: PersonaRecord = {
          ...parsed,
          id: personaKey(playerId, personaId),
          playerId,
          personaId,
          updatedAt: new Date().toISOString(),
        };
        showNew(await savePersonaFile(record));
      } catch (error) {
        set({ error: `Import failed: ${message(error)}` });
      }
    },

    async exportPersona() {
      const persona = get().activePersona;
      if (!persona) return null;
      set({ exportError: null });
      try {
        return await downloadPersonaFile(persona);
      } catch (error) {
        set({ exportError: message(error) });
        return null;
      }
    },
  };
}

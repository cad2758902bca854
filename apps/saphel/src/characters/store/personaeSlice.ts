// The player's personae and the one on the sheet: listing, creating,
// opening, saving, deleting, importing and exporting persona files. The
// sheet is an open document (sheetDocument.ts): opened whole or not at all,
// written only by Save, asked about before unsaved edits are dropped.
import { inDocumentTurn } from "../../frame/documents/documentLifecycle";
import { sendHeldText } from "../../frame/typing/heldText";
import { errorText } from "../../workspace/errorText";
import { newId } from "../../workspace/newId";
import { FILE_BOUNDS, formatBytes } from "../../workspace/fileBounds";
import { parsePersonaFile } from "../persona/personaDocument";
import { isTokenData } from "../persona/tokenData";
import { downloadPersonaFile } from "../persona/personaExport";
import {
  deletePersonaFile,
  listPersonaFiles,
  personaFileIdentity,
  readPersonaFile,
  savePersonaFile,
} from "../persona/personaFiles";
import { LOCAL_PLAYER_ID, personaKey, type PersonaName, type PersonaRecord } from "../persona/personaRecord";
import { DEFAULT_MOMENTVM, DEFAULT_MTM } from "../rules/momentum";
import { DEFAULT_POINTS } from "../rules/points";
import { copySparkle, DEFAULT_SPARKLE } from "../rules/sparkle";
import type { PersonaStates } from "../scene/personaStateFile";
import type { GetPersonaState, PersonaeSlice, SetPersonaState } from "./personaState";
import { PersonaNotFoundError, type SheetDocument } from "./sheetDocument";

const message = (error: unknown) => (error instanceof Error ? error.message : String(error));

function copyName(name: PersonaName): PersonaName {
  return name.cognomen ? { nomen: name.nomen, cognomen: name.cognomen } : { nomen: name.nomen };
}

/** A listed persona takes the scene's momentum when the campaign's state file has it. */
function withSceneState(persona: PersonaRecord, states: PersonaStates): PersonaRecord {
  const state = Object.hasOwn(states, persona.id) ? states[persona.id] : undefined;
  return state ? { ...persona, mtm: state.mtm, momentvm: state.momentvm } : persona;
}

export function createPersonaeSlice(set: SetPersonaState, get: GetPersonaState, sheet: SheetDocument): PersonaeSlice {
  // Only the newest of several loads in flight is applied; opens take turns.
  let listGeneration = 0;
  let running = 0;
  const begin = () => {
    running += 1;
    set({ isLoading: true });
  };
  const finish = () => {
    running -= 1;
    set({ isLoading: running > 0 });
  };

  /** Shows a persona's sheet as its file holds it; throws when the file cannot be read whole. */
  const showSheet = (id: string) =>
    sheet.open(id, (persona) => set({ activePersona: persona, view: "sheet", exportError: null }));

  /** Adds a persona just written to its file and shows its sheet (after asking about unsaved edits of another). */
  const showNew = async (persona: PersonaRecord) => {
    set((s) => ({ personae: [...s.personae, persona] }));
    try {
      if (!(await showSheet(persona.id))) set({ view: "sheet" });
    } catch (error) {
      set({ error: errorText(error) });
    }
  };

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
      await showNew(saved);
      return saved;
    },

    async openPersona(id) {
      // The sheet's own edits are not read over by its file (asked in turn, after a close asked for before).
      const kept = await sheet.turn(async () => {
        const shown = get().activePersona;
        if (shown?.id !== id || !get().hasUnsavedChanges || sheet.state().status !== "open") return false;
        set({ view: "sheet" });
        return true;
      });
      if (kept) return true;
      begin();
      set({ error: null });
      try {
        return await showSheet(id);
      } catch (error) {
        // A file that is there but cannot be read is named with the reason.
        // It is not on the sheet: a sheet open before stays, otherwise none is shown.
        set({ error: error instanceof PersonaNotFoundError ? error.message : `Persona not found: ${message(error)}` });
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
        sheet.changed();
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
      // Only a sheet that opened whole is written.
      if (!get().activePersona || sheet.state().status !== "open") return false;
      try {
        await sheet.save();
        return true;
      } catch (error) {
        set({ error: errorText(error) });
        return false;
      }
    },

    async deletePersona(id) {
      try {
        // After the sheet's save in flight, so no write brings the file back.
        await inDocumentTurn(personaFileIdentity(id), () => deletePersonaFile(id));
        if (get().activePersona?.id === id) sheet.discard();
        set((s) => ({ personae: s.personae.filter((p) => p.id !== id) }));
      } catch (error) {
        set({ error: errorText(error) });
      }
    },

    // Unsaved edits are asked about first; "Keep Editing" keeps the sheet.
    closePersona: () => sheet.close(),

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
        await showNew(await savePersonaFile(record));
      } catch (error) {
        set({ error: `Import failed: ${message(error)}` });
      }
    },

    async exportPersona() {
      sendHeldText();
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

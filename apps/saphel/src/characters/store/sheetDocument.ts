// The persona on the sheet as an open document of the shared lifecycle: it is
// open only once its file was read whole and shown; a persona whose file
// failed to open is never on the sheet and never written. Only the user's
// Save writes it; a save is awaited before the file is read again (reads
// and writes of one persona file take turns, page-wide) and before another
// persona takes the sheet, and unsaved edits are asked about before another
// persona replaces them or the sheet closes.
import { createDocumentLifecycle, type DocumentLifecycle } from "../../frame/documents/documentLifecycle";
import { askBeforeReplacing } from "../../frame/documents/leaveGuard";
import { sendHeldText } from "../../frame/typing/heldText";
import { errorText } from "../../workspace/errorText";
import { personaFileIdentity, readPersonaFile, writePersonaFile } from "../persona/personaFiles";
import type { PersonaRecord } from "../persona/personaRecord";
import type { GetPersonaState, SetPersonaState } from "./personaState";

/** The persona on the sheet could not be read: there is no file for it. */
export class PersonaNotFoundError extends Error {
  constructor() {
    super("Persona not found");
    this.name = "PersonaNotFoundError";
  }
}

/** A save's take of the sheet: the persona shown, and the copy written with the time of the save. */
interface TakenSheet {
  shown: PersonaRecord;
  written: PersonaRecord;
}

export type SheetDocument = DocumentLifecycle<string, PersonaRecord>;

export function createSheetDocument(set: SetPersonaState, get: GetPersonaState): SheetDocument {
  /** Asks before a sheet with unsaved edits is dropped; true once saved or given up. */
  const keepOrDropSheet = (shown: PersonaRecord) =>
    askBeforeReplacing({
      title: "Discard unsaved changes?",
      text: `${shown.name.nomen || "This persona"} has changes that are not saved. Opening another sheet discards them.`,
      choices: [
        { label: "Save", act: () => get().savePersona() },
        { label: "Discard", danger: true, act: () => true },
      ],
    });

  return createDocumentLifecycle<string, TakenSheet, PersonaRecord, PersonaRecord>({
    identity: personaFileIdentity,
    read: async (id) => {
      const persona = await readPersonaFile(id);
      if (!persona) throw new PersonaNotFoundError();
      return persona;
    },
    capture: (id) => {
      // What the sheet's fields still hold is part of what is saved.
      sendHeldText();
      const shown = get().activePersona;
      if (shown?.id !== id) return null;
      return { shown, written: { ...shown, updatedAt: new Date().toISOString() } };
    },
    serialise: ({ written }) => written,
    write: (_id, persona) => writePersonaFile(persona),
    saved: (_id, { shown, written }) =>
      set((s) => ({
        personae: s.personae.map((p) => (p.id === written.id ? written : p)),
        // An edit made while the file was written is not in it: the sheet keeps that edit.
        ...(s.activePersona === shown ? { activePersona: written } : {}),
      })),
    confirmDiscard: () => {
      sendHeldText();
      const shown = get().activePersona;
      return shown && get().hasUnsavedChanges ? keepOrDropSheet(shown) : true;
    },
    describe: errorText,
    onState: (state) => {
      if (state.dirty !== get().hasUnsavedChanges) set({ hasUnsavedChanges: state.dirty });
      // No persona is open (closed, gone, or its file failed to open): none is on the sheet.
      if ((state.status === "closed" || state.status === "failed") && get().activePersona) {
        set((s) => ({ activePersona: null, view: s.view === "sheet" ? "list" : s.view, exportError: null }));
      }
    },
  });
}

// Asks before a persona and its file are removed. While asked it takes
// every key; Escape cancels.
import { useState } from "react";
import { useQuestionKeys } from "../../frame/keys/useKeyScope";
import type { PersonaRecord } from "../persona/personaRecord";
import { usePersonaStore } from "../store/usePersonaStore";

export function DeletePersonaDialog({ persona, onClose }: { persona: PersonaRecord; onClose(): void }) {
  const [deleting, setDeleting] = useState(false);
  useQuestionKeys(onClose);
  const remove = async () => {
    setDeleting(true);
    await usePersonaStore.getState().deletePersona(persona.id);
    onClose();
  };
  return (
    <div className="saphel-pda-backdrop" data-delete-persona="" onClick={onClose}>
      <div
        className="saphel-pda-dialog"
        role="dialog"
        aria-modal="true"
        aria-label="Delete Persona?"
        onClick={(event) => event.stopPropagation()}
      >
        <h3>Delete Persona?</h3>
        <p>
          Are you sure you want to delete <b>&quot;{persona.name.nomen}&quot;</b>? This cannot be undone.
        </p>
        <div className="saphel-pda-dialog-buttons">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="is-danger" disabled={deleting} onClick={() => void remove()}>
            Delete
          </button>
        </div>
      </div>
    </div>
  );
}

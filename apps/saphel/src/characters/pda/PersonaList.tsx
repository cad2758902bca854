// The player's personae: open, delete, import a ".per" file, or start the wizard.
import { useRef, useState, type ChangeEvent } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { SkippedFilesNotice } from "../../frame/notices/SkippedFilesNotice";
import { PERSONA_EXTENSION } from "../persona/personaDocument";
import { personaDisplayName, type PersonaRecord } from "../persona/personaRecord";
import { raceLabel } from "../rules/heritages";
import { usePersonaStore } from "../store/usePersonaStore";
import { DeletePersonaDialog } from "./DeletePersonaDialog";

const store = usePersonaStore.getState;

function PersonaCard({ persona, onDelete }: { persona: PersonaRecord; onDelete(): void }) {
  const updated = new Date(persona.updatedAt);
  return (
    <div className="saphel-persona-card" data-persona-card={persona.id}>
      <span className="saphel-persona-portrait">
        {persona.portrait ? <img src={persona.portrait} alt="" /> : <Glyph name="persona" size={1.6} />}
      </span>
      <div className="saphel-persona-card-text">
        <div className="saphel-persona-card-name" data-persona-name="">
          {personaDisplayName(persona.name)}
        </div>
        <div className="saphel-muted">{raceLabel(persona.race)}</div>
        <div className="saphel-muted">
          Updated {Number.isNaN(updated.getTime()) ? persona.updatedAt : updated.toLocaleDateString()}
        </div>
      </div>
      <button type="button" onClick={() => void store().openPersona(persona.id)}>
        Open
      </button>
      <button type="button" className="is-danger" aria-label="Delete" onClick={onDelete}>
        <Glyph name="close" />
      </button>
    </div>
  );
}

export function PersonaList() {
  const personae = usePersonaStore((s) => s.personae);
  const skipped = usePersonaStore((s) => s.skippedPersonae);
  const isLoading = usePersonaStore((s) => s.isLoading);
  const [deleting, setDeleting] = useState<PersonaRecord | null>(null);
  const picker = useRef<HTMLInputElement>(null);

  if (isLoading) return <div className="saphel-pda-loading">Loading...</div>;

  const onPicked = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    if (!file) return;
    try {
      await store().importPersona(file);
    } finally {
      // The same file can then be picked again.
      input.value = "";
    }
  };
  const importButton = (
    <button type="button" onClick={() => picker.current?.click()}>
      <Glyph name="folder" /> Import .per
    </button>
  );

  return (
    <div className="saphel-persona-list" data-persona-list="">
      <input
        ref={picker}
        type="file"
        accept={PERSONA_EXTENSION}
        hidden
        data-persona-import=""
        onChange={(event) => void onPicked(event)}
      />
      <div className="saphel-pda-header">
        <div>
          <h2>
            <Glyph name="phone" style={{ color: "var(--saphel-fav)" }} /> PDA - Personae
          </h2>
          <div className="saphel-muted">Manage your character sheets</div>
        </div>
        <div className="saphel-pda-header-buttons">
          {importButton}
          <button type="button" className="is-primary" onClick={() => store().setView("create")}>
            <Glyph name="accrve" /> New Persona
          </button>
        </div>
      </div>
      <SkippedFilesNotice files={skipped} noun="character file" />
      {personae.length === 0 ? (
        <div className="saphel-pda-empty">
          <Glyph name="scroll" size={2.5} />
          {/* Never "none yet" while files are there that could not be read. */}
          <div>{skipped.length === 0 ? "No Personae Yet" : "No Readable Personae"}</div>
          <div className="saphel-muted">Create your first character or import an existing .per file</div>
          <div className="saphel-pda-header-buttons">
            {importButton}
            <button type="button" className="is-primary" onClick={() => store().setView("create")}>
              <Glyph name="accrve" /> Create New
            </button>
          </div>
        </div>
      ) : (
        <div className="saphel-persona-cards">
          {personae.map((persona) => (
            <PersonaCard key={persona.id} persona={persona} onDelete={() => setDeleting(persona)} />
          ))}
        </div>
      )}
      {deleting && <DeletePersonaDialog persona={deleting} onClose={() => setDeleting(null)} />}
    </div>
  );
}

// "Create FABVLA": name (with the id it will get) and description.
import { useState } from "react";
import { canCreateFabula, fabulaIdPreview } from "./dialogRules";
import { ZorazDialog } from "./ZorazDialog";

interface Props {
  name: string;
  description: string;
  userId: string | null;
  onName: (name: string) => void;
  onDescription: (description: string) => void;
  onCancel: () => void;
  /** Resolves when the campaign exists; a refusal is shown in the dialog. */
  onCreate: () => Promise<void>;
}

export function CreateFabulaDialog({ name, description, userId, onName, onDescription, onCancel, onCreate }: Props) {
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const create = async () => {
    if (!canCreateFabula(name) || busy) return;
    setBusy(true);
    setProblem(null);
    try {
      await onCreate();
    } catch (error) {
      setProblem(error instanceof Error ? error.message : String(error));
    } finally {
      setBusy(false);
    }
  };
  return (
    <ZorazDialog
      title="Create FABVLA"
      name="create"
      onCancel={onCancel}
      buttons={
        <>
          <button type="button" className="zoraz-button" onClick={onCancel}>
            Cancel
          </button>
          <button
            type="button"
            className="zoraz-button is-primary"
            disabled={!canCreateFabula(name) || busy}
            onClick={() => void create()}
          >
            Create
          </button>
        </>
      }
    >
      <label className="zoraz-label">
        Name
        <input
          className="zoraz-input"
          name="fabulaName"
          placeholder="NOMEN..."
          autoFocus
          value={name}
          onChange={(event) => {
            setProblem(null);
            onName(event.target.value);
          }}
          onKeyDown={(event) => {
            if (event.key === "Enter") void create();
          }}
        />
      </label>
      {name !== "" && (
        <div className="zoraz-id-preview" data-zoraz-id-preview="">
          ID: {fabulaIdPreview(name, userId)}
        </div>
      )}
      <label className="zoraz-label">
        Description
        <textarea
          className="zoraz-input"
          name="fabulaDescription"
          rows={3}
          placeholder="DESCRIPTIO..."
          value={description}
          onChange={(event) => onDescription(event.target.value)}
        />
      </label>
      {problem && (
        <div role="alert" className="zoraz-problem">
          {problem}
        </div>
      )}
    </ZorazDialog>
  );
}

// "Delete FABVLA": confirmed only by typing the campaign's exact name.
import { deletionConfirmed } from "./dialogRules";
import { ZorazDialog } from "./ZorazDialog";

interface Props {
  name: string;
  typed: string;
  onTyped: (typed: string) => void;
  onCancel: () => void;
  onDelete: () => void;
  /** A deletion is under way. */
  busy?: boolean;
  /** Why the last deletion failed; the dialog stays open with it. */
  problem?: string | null;
}

export function DeleteFabulaDialog({ name, typed, onTyped, onCancel, onDelete, busy = false, problem = null }: Props) {
  const confirmed = deletionConfirmed(typed, name);
  return (
    <ZorazDialog
      title="Delete FABVLA"
      name="delete"
      onCancel={onCancel}
      buttons={
        <>
          <button type="button" className="zoraz-button" onClick={onCancel}>
            Cancel
          </button>
          <button type="button" className="zoraz-button is-danger" disabled={!confirmed || busy} onClick={onDelete}>
            Delete Forever
          </button>
        </>
      }
    >
      <p>This will permanently delete {name} and all its data.</p>
      <p>
        Type <strong>"{name}"</strong> to confirm
      </p>
      <input
        className="zoraz-input"
        name="confirmName"
        placeholder={name}
        autoFocus
        value={typed}
        onChange={(event) => onTyped(event.target.value)}
      />
      {problem && (
        <div role="alert" className="zoraz-problem">
          {problem}
        </div>
      )}
    </ZorazDialog>
  );
}

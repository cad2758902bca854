// "Delete FABVLA": confirmed only by typing the campaign's exact name.
import { deletionConfirmed } from "./dialogRules";
import { ZorazDialog } from "./ZorazDialog";

interface Props {
  name: string;
  typed: string;
  onTyped: (typed: string) => void;
  onCancel: () => void;
  onDelete: () => void;
}

export function DeleteFabulaDialog({ name, typed, onTyped, onCancel, onDelete }: Props) {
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
          <button type="button" className="zoraz-button is-danger" disabled={!confirmed} onClick={onDelete}>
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
    </ZorazDialog>
  );
}

// The new-map, rename and delete dialogs. A failure is logged and shown in
// its dialog, which stays open.
import { useState } from "react";
import { errorText } from "../../workspace/errorText";
import type { MapListEntry, MapMetadata } from "../store/mundusState";
import { mapActions } from "./mapActions";
import { mapNameTaken, takenNameMessage } from "./mapNames";
import { MundusDialog } from "./MundusDialog";

export type MapDialog = "new" | "rename" | "delete" | null;

function NameForm({
  initial,
  action,
  busyAction,
  onCancel,
  onSubmit,
}: {
  initial: string;
  action: string;
  busyAction: boolean;
  onCancel: () => void;
  onSubmit: (name: string) => void;
}) {
  const [text, setText] = useState(initial);
  const empty = text.trim() === "";
  return (
    <>
      <label className="mundus-dialog-caption">
        Map Name
        <input
          autoFocus
          className="mundus-dialog-field"
          placeholder="My Map..."
          value={text}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter" && !empty && !busyAction) onSubmit(text);
          }}
        />
      </label>
      <div className="mundus-dialog-buttons">
        <button type="button" onClick={onCancel}>
          Cancel
        </button>
        <button type="button" className="mundus-primary" disabled={empty || busyAction} onClick={() => onSubmit(text)}>
          {action}
        </button>
      </div>
    </>
  );
}

export function NewMapDialog({ fabulaPath, onClose }: { fabulaPath: string | null; onClose: () => void }) {
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const create = async (typed: string) => {
    const name = typed.trim();
    if (!name) return;
    if (!fabulaPath) {
      console.warn("[UI] Select a FABVLA in ZORAZ first");
      setError("Select a FABVLA in ZORAZ first");
      return;
    }
    setBusy(true);
    try {
      await mapActions().newMap(name);
      onClose();
    } catch (failure) {
      console.error("[DUDEZI] Failed to create map:", failure);
      setError(`Failed to create map: ${errorText(failure)}`);
      setBusy(false);
    }
  };
  return (
    <MundusDialog title="New Map" error={error} onDismiss={onClose}>
      <NameForm initial="" action="Create" busyAction={busy} onCancel={onClose} onSubmit={(n) => void create(n)} />
    </MundusDialog>
  );
}

export function RenameMapDialog({
  map,
  mapList,
  onClose,
}: {
  map: MapMetadata;
  mapList: readonly MapListEntry[];
  onClose: () => void;
}) {
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const rename = async (typed: string) => {
    const name = typed.trim();
    if (!name) return;
    if (mapNameTaken(mapList, name, map.id)) {
      const message = takenNameMessage(name);
      console.warn(`[DUDEZI] ${message}`);
      setError(message);
      return;
    }
    setBusy(true);
    try {
      await mapActions().renameMap(name);
      onClose();
    } catch (failure) {
      console.error("[DUDEZI] Failed to rename map:", failure);
      setError(`Failed to rename map: ${errorText(failure)}`);
      setBusy(false);
    }
  };
  return (
    <MundusDialog title="Rename Map" error={error} onDismiss={onClose}>
      <NameForm
        initial={map.name}
        action="Rename"
        busyAction={busy}
        onCancel={onClose}
        onSubmit={(n) => void rename(n)}
      />
    </MundusDialog>
  );
}

export function DeleteMapDialog({ map, onClose }: { map: MapMetadata; onClose: () => void }) {
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const remove = async () => {
    setBusy(true);
    try {
      await mapActions().deleteCurrentMap();
      onClose();
    } catch (failure) {
      console.error("Failed to delete map:", failure);
      console.warn("[UI] Failed to delete map");
      setError(`Failed to delete map: ${errorText(failure)}`);
      setBusy(false);
    }
  };
  return (
    <MundusDialog title="Delete Map" danger error={error} onDismiss={onClose}>
      <p>
        Are you sure you want to delete <strong>{map.name}</strong>?
      </p>
      <p className="mundus-muted">This action cannot be undone.</p>
      <div className="mundus-dialog-buttons">
        <button type="button" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="mundus-danger-button" disabled={busy} onClick={() => void remove()}>
          Delete
        </button>
      </div>
    </MundusDialog>
  );
}

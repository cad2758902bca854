// The saved props of the workspace: search, type filter, a grid of tiles,
// the selected prop's details with edit, duplicate and delete, and the
// dialog that makes a new prop.
import { useEffect, useMemo, useState } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { useQuestionKeys } from "../../frame/keys/useKeyScope";
import { errorText } from "../../workspace/errorText";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { isPaperType, type FabricaRecord, type FabricaType } from "../fabricaRecord";
import { useFabricaStore } from "../store/useFabricaStore";
import { useLeaveGuard } from "./useLeaveGuard";
import { FabricaTypeChoices } from "./FabricaTypeChoices";
import { FABRICA_TYPE_CHOICES, filterFabricae, typeLabel, type TypeFilter } from "./fabricaTypes";
import "./fabricator.css";
import { SkippedFilesNotice } from "../../frame/notices/SkippedFilesNotice";

export interface FabricaBrowserProps {
  /** Called once the prop is open in the editor's store (read from its file, or new). */
  onStartEdit: (record: FabricaRecord, inWorld: boolean) => void;
  onClose: () => void;
  fromMundus?: boolean;
}

const FILTERS: readonly { filter: TypeFilter; label: string }[] = [
  { filter: "all", label: "All" },
  { filter: "meeple", label: "Meeple" },
  { filter: "object", label: "Object" },
];

function CreateDialog({
  fromMundus,
  onPick,
  onCancel,
}: {
  fromMundus: boolean;
  onPick: (type: FabricaType, inWorld: boolean) => void;
  onCancel: () => void;
}) {
  const [inWorld, setInWorld] = useState(true);
  useQuestionKeys(onCancel);
  return (
    <div className="fabricator-picker-layer">
      <div className="fabricator-picker" role="dialog" aria-label="Create New Fabrica">
        <h2 className="fabricator-title">Create New Fabrica</h2>
        {fromMundus && (
          <div role="group" aria-label="Editing Mode">
            <div className="fabricator-caption">Editing Mode</div>
            <div className="fabricator-toggle">
              <button type="button" aria-pressed={inWorld} onClick={() => setInWorld(true)}>
                <Glyph name="globe" /> In World <span className="fabricator-muted">Edit directly in DUDEZI scene</span>
              </button>
              <button type="button" aria-pressed={!inWorld} onClick={() => setInWorld(false)}>
                <Glyph name="package" /> Prefab Only{" "}
                <span className="fabricator-muted">Save to library without placing</span>
              </button>
            </div>
          </div>
        )}
        <FabricaTypeChoices
          choices={FABRICA_TYPE_CHOICES}
          iconOf={(choice) => choice.icon}
          onPick={(type) => onPick(type, fromMundus && inWorld)}
        />
        <button type="button" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </div>
  );
}

function DeleteQuestion({ record, onDone }: { record: FabricaRecord; onDone: (deleted: boolean) => void }) {
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  useQuestionKeys(() => onDone(false));
  return (
    <div className="fabricator-picker-layer">
      <div className="fabricator-confirm" role="alertdialog" aria-label="Delete Fabrica?">
        <h3>Delete Fabrica?</h3>
        <p>This will permanently delete &quot;{record.name}&quot;.</p>
        {failure && (
          <p className="fabricator-error" role="alert">
            {failure}
          </p>
        )}
        <div className="fabricator-confirm-buttons">
          <button type="button" onClick={() => onDone(false)}>
            Cancel
          </button>
          <button
            type="button"
            className="fabricator-danger"
            disabled={busy}
            onClick={() => {
              setBusy(true);
              useFabricaStore
                .getState()
                .deletePrefab(record.id)
                .then(
                  () => onDone(true),
                  (error: unknown) => {
                    console.error("Failed to delete:", error);
                    setFailure(`Failed to delete: ${errorText(error)}`);
                  },
                )
                .finally(() => setBusy(false));
            }}
          >
            Delete
          </button>
        </div>
      </div>
    </div>
  );
}

export function FabricaBrowser({ onStartEdit, onClose, fromMundus = false }: FabricaBrowserProps) {
  const workspacePath = useWorkspaceStore((s) => s.workspacePath);
  const prefabs = useFabricaStore((s) => s.prefabs);
  const loading = useFabricaStore((s) => s.prefabsLoading);
  const listError = useFabricaStore((s) => s.listError);
  const skipped = useFabricaStore((s) => s.skippedPrefabs);
  const [search, setSearch] = useState("");
  const [filter, setFilter] = useState<TypeFilter>("all");
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [creating, setCreating] = useState(false);
  const [deletingId, setDeletingId] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  // The app's screen and the panel edit through one store: opening another
  // fabrica here while the one there has unsaved changes asks first.
  const leave = useLeaveGuard();
  // The prop is opened as its file holds it now; a file that fails to open is said here and opens nowhere.
  const openThen = (record: FabricaRecord, inWorld: boolean) => {
    setFailure(null);
    useFabricaStore
      .getState()
      .openFabrica(record.id)
      .then(
        (opened) => {
          const open = useFabricaStore.getState().current;
          if (opened && open) onStartEdit(open, inWorld);
        },
        (error: unknown) => {
          console.error("Failed to open:", error);
          setFailure(`Could not open the fabrica "${record.name}": ${errorText(error)}`);
        },
      );
  };
  const edit = (record: FabricaRecord, inWorld: boolean) => leave.request(() => openThen(record, inWorld));
  const create = () => leave.request(() => setCreating(true));

  useEffect(() => {
    useFabricaStore.getState().setWorkspace(workspacePath);
  }, [workspacePath]);

  const shown = useMemo(() => filterFabricae(prefabs, search, filter), [prefabs, search, filter]);
  const selected = prefabs.find((p) => p.id === selectedId) ?? null;
  const deleting = prefabs.find((p) => p.id === deletingId) ?? null;

  const duplicate = (record: FabricaRecord) =>
    leave.request(() => {
      setFailure(null);
      useFabricaStore
        .getState()
        .duplicatePrefab(record)
        .catch((error: unknown) => {
          console.error("Failed to duplicate:", error);
          setFailure(`Failed to duplicate: ${errorText(error)}`);
        });
    });

  let content;
  if (loading && prefabs.length === 0) {
    content = (
      <div className="fabricator-empty">
        <span>
          <Glyph name="loading" /> Loading...
        </span>
      </div>
    );
  } else if (shown.length === 0) {
    content = (
      <div className="fabricator-empty">
        <Glyph name="package" size={2} />
        {/* A failed listing says why above instead. */}
        {/* Nor is the list "none yet" while prop files are there that could not be read. */}
        {!listError && !(prefabs.length === 0 && skipped.length > 0) && (
          <span>{prefabs.length === 0 ? "No fabricae yet" : "No matches found"}</span>
        )}
        <button type="button" className="fabricator-link" onClick={create}>
          Create your first fabrica
        </button>
      </div>
    );
  } else {
    content = (
      <div className="fabricator-grid" role="list">
        {shown.map((record) => (
          <button
            key={record.id}
            type="button"
            role="listitem"
            className="fabricator-tile"
            aria-pressed={record.id === selectedId}
            data-fabrica={record.id}
            onClick={() => setSelectedId(record.id)}
          >
            <Glyph name={isPaperType(record.type) ? "document" : "cube"} size={2} />
            <strong>{record.name}</strong>
            <span className="fabricator-muted">{typeLabel(record.type)}</span>
          </button>
        ))}
      </div>
    );
  }

  return (
    <div className="fabricator-browser" data-fabrica-browser="">
      <div className="fabricator-browser-header">
        <Glyph name="meeple" />
        <strong className="fabricator-title">ZUZUDAVEDO</strong>
        <span className="fabricator-spacer" />
        <button type="button" className="fabricator-primary" onClick={create}>
          <Glyph name="add" /> Create New
        </button>
        <button type="button" aria-label="Close" onClick={onClose}>
          <Glyph name="close" />
        </button>
      </div>
      <div className="fabricator-filter">
        <input
          placeholder="Search fabricae..."
          aria-label="Search fabricae"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        {FILTERS.map(({ filter: id, label }) => (
          <button key={id} type="button" aria-pressed={filter === id} onClick={() => setFilter(id)}>
            {label}
          </button>
        ))}
      </div>
      <SkippedFilesNotice files={skipped} noun="prop file" />
      {(failure ?? listError) && (
        <div className="fabricator-error" role="alert" style={{ padding: "6px 12px" }}>
          {failure ?? listError}
        </div>
      )}
      <div className="fabricator-browser-body">
        {content}
        {selected && (
          <div className="fabricator-details" data-fabrica-details={selected.id}>
            <strong>{selected.name}</strong>
            <span className="fabricator-muted">{typeLabel(selected.type)}</span>
            <div className="fabricator-caption">Size</div>
            <span className="fabricator-mono">
              {selected.size.length}L × {selected.size.width}W × {selected.size.height}H
            </span>
            {selected.tags && selected.tags.length > 0 && (
              <>
                <div className="fabricator-caption">Tags</div>
                <div className="fabricator-tags">
                  {selected.tags.map((tag) => (
                    <span key={tag} className="fabricator-tag">
                      {tag}
                    </span>
                  ))}
                </div>
              </>
            )}
            {fromMundus ? (
              <>
                <button type="button" className="fabricator-primary" onClick={() => edit(selected, true)}>
                  <Glyph name="globe" /> Edit In World
                </button>
                <button type="button" onClick={() => edit(selected, false)}>
                  <Glyph name="pencil" /> Edit Prefab
                </button>
              </>
            ) : (
              <button type="button" className="fabricator-primary" onClick={() => edit(selected, false)}>
                <Glyph name="pencil" /> Edit
              </button>
            )}
            <button type="button" onClick={() => duplicate(selected)}>
              <Glyph name="add" /> Duplicate
            </button>
            <button type="button" onClick={() => setDeletingId(selected.id)}>
              <Glyph name="x" /> Delete
            </button>
          </div>
        )}
      </div>
      {creating && (
        <CreateDialog
          fromMundus={fromMundus}
          onCancel={() => setCreating(false)}
          onPick={(type, inWorld) => {
            setCreating(false);
            void useFabricaStore
              .getState()
              .newFabrica(type)
              .then((made) => {
                const record = useFabricaStore.getState().current;
                if (made && record) onStartEdit(record, inWorld);
              });
          }}
        />
      )}
      {deleting && (
        <DeleteQuestion
          record={deleting}
          onDone={(deleted) => {
            setDeletingId(null);
            if (deleted && selectedId === deleting.id) setSelectedId(null);
          }}
        />
      )}
      {leave.dialog}
    </div>
  );
}

// Asks for the name of a new pack in the page (the desktop host's web view
// has no dependable prompt of its own) and says why a name is refused.
import { useState, type FormEvent } from "react";
import { useQuestionKeys } from "../../frame/keys/useKeyScope";
import { segmentProblem } from "../../workspace/safeNames";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";

/** Why a pack cannot be made under this (trimmed) name, or null. */
export function fragmentumNameProblem(
  name: string,
  existing: readonly { name: string; source: string }[],
): string | null {
  if (name === "") return "Enter a name for the fragmentum.";
  const problem = segmentProblem(name);
  if (problem) return `That name cannot be a folder name: ${problem}.`;
  if (existing.some((pack) => pack.source === "local" && pack.name === name)) {
    return `A fragmentum folder named "${name}" already exists.`;
  }
  return null;
}

export function CreateFragmentumDialog({ onClose }: { onClose: () => void }) {
  const [name, setName] = useState("NewFragmentum");
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  // While open it takes every key; Escape closes it, from its field too.
  useQuestionKeys(onClose);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const trimmed = name.trim();
    const store = useWorkspaceStore.getState();
    const refused = fragmentumNameProblem(trimmed, store.fragmenta);
    if (refused) {
      setProblem(refused);
      return;
    }
    setBusy(true);
    try {
      await store.createFragmentum(trimmed, { name: trimmed });
      onClose();
    } catch (failure) {
      setProblem(failure instanceof Error ? failure.message : String(failure));
      setBusy(false);
    }
  };

  return (
    <div className="reride-dialog-backdrop">
      <form
        className="reride-dialog saphel-popup-box"
        role="dialog"
        aria-modal="true"
        aria-label="Create Fragmentum"
        onSubmit={submit}
      >
        <label className="reride-dialog-label">
          Fragmentum name:
          <input
            autoFocus
            value={name}
            onFocus={(event) => event.currentTarget.select()}
            onChange={(event) => {
              setName(event.target.value);
              setProblem(null);
            }}
          />
        </label>
        {problem ? (
          <div className="reride-dialog-problem" role="alert">
            {problem}
          </div>
        ) : null}
        <div className="reride-dialog-buttons">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="reride-accent-button" disabled={busy}>
            OK
          </button>
        </div>
      </form>
    </div>
  );
}

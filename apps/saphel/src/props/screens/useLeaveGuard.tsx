// Leaving the prop editor, or opening another prop, with unsaved changes
// asks first. Once the user agrees, the changes count as given up: nothing
// asks about them again.
import { useState, type ReactNode } from "react";
import { useQuestionKeys } from "../../frame/keys/useKeyScope";
import { useFabricaStore } from "../store/useFabricaStore";

export interface LeaveGuard {
  /** Runs `leave` at once when nothing is unsaved, else after the user agrees. */
  request(leave: () => void): void;
  /** The question, while it is asked. */
  dialog: ReactNode;
}

export function useLeaveGuard(): LeaveGuard {
  const [pending, setPending] = useState<(() => void) | null>(null);
  // While asked, the question takes every key: Enter presses its focused
  // button ("Keep Editing" at first) and Escape keeps editing.
  useQuestionKeys(() => setPending(null), pending !== null);
  return {
    request(leave) {
      if (useFabricaStore.getState().isDirty) setPending(() => leave);
      else leave();
    },
    dialog: pending && (
      <div className="fabricator-confirm-backdrop" onMouseDown={(e) => e.stopPropagation()}>
        <div className="fabricator-confirm" role="alertdialog" aria-label="Unsaved changes">
          <h3>Discard unsaved changes?</h3>
          <p>This fabrica has changes that are not saved. Leaving now loses them.</p>
          <div className="fabricator-confirm-buttons">
            <button type="button" autoFocus onClick={() => setPending(null)}>
              Keep Editing
            </button>
            <button
              type="button"
              className="fabricator-danger"
              onClick={() => {
                const leave = pending;
                setPending(null);
                useFabricaStore.getState().markClean();
                leave();
              }}
            >
              Discard
            </button>
          </div>
        </div>
      </div>
    ),
  };
}

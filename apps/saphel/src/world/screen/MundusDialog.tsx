// A dialog centred over the dimmed page, with its heading, its content and
// an error line that says why the last action failed. While open it takes
// every key; Escape dismisses it.
import type { ReactNode } from "react";
import { useQuestionKeys } from "../../frame/keys/useKeyScope";

export function MundusDialog({
  title,
  danger = false,
  error,
  children,
  onDismiss,
}: {
  title: string;
  danger?: boolean;
  error?: string | null;
  children: ReactNode;
  onDismiss: () => void;
}) {
  useQuestionKeys(onDismiss);
  return (
    <div className="mundus-dialog-backdrop" onMouseDown={(e) => e.target === e.currentTarget && onDismiss()}>
      <div className="mundus-dialog" role="dialog" aria-label={title}>
        <h3 className={danger ? "mundus-dialog-title mundus-danger" : "mundus-dialog-title"}>{title}</h3>
        {children}
        {error && (
          <div className="mundus-dialog-error" role="alert">
            {error}
          </div>
        )}
      </div>
    </div>
  );
}

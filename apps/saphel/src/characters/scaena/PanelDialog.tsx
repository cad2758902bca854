// The frame of a dialog shown over the party tracker: a title with a close
// button over its content. While open it takes every key; Escape closes it.
import type { ReactNode } from "react";
import { useQuestionKeys } from "../../frame/keys/useKeyScope";

interface Props {
  title: string;
  name: string;
  onClose(): void;
  children: ReactNode;
}

export function PanelDialog({ title, name, onClose, children }: Props) {
  useQuestionKeys(onClose);

  return (
    <div className="saphel-panel-dialog-backdrop" data-scaena-dialog={name}>
      <div className="saphel-panel-dialog" role="dialog" aria-modal="true" aria-label={title}>
        <div className="saphel-panel-dialog-head">
          <span>{title}</span>
          <button type="button" aria-label="Close" onClick={onClose}>
            ×
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}

// The frame of a dialog shown over the party tracker: a title with a close
// button over its content. Escape closes it too.
import { useEffect, type ReactNode } from "react";

interface Props {
  title: string;
  name: string;
  onClose(): void;
  children: ReactNode;
}

export function PanelDialog({ title, name, onClose, children }: Props) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);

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

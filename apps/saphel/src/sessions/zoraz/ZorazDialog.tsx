// The frame of a ZORAZ dialog: a dark backdrop, a titled box, its buttons.
// Escape cancels, as the dialog's own cancel button does.
import { useEffect, type ReactNode } from "react";

interface Props {
  title: string;
  name: string;
  onCancel: () => void;
  children: ReactNode;
  buttons: ReactNode;
}

export function ZorazDialog({ title, name, onCancel, children, buttons }: Props) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onCancel();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onCancel]);

  return (
    <div className="zoraz-backdrop" data-zoraz-dialog={name}>
      <div className="zoraz-dialog" role="dialog" aria-modal="true" aria-label={title}>
        <h2 className="zoraz-dialog-title">{title}</h2>
        <div className="zoraz-dialog-body">{children}</div>
        <div className="zoraz-dialog-buttons">{buttons}</div>
      </div>
    </div>
  );
}

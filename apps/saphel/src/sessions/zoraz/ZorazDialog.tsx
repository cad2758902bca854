// The frame of a ZORAZ dialog: a dark backdrop, a titled box, its buttons.
// While open it takes every key; Escape cancels, as its own cancel button does.
import type { ReactNode } from "react";
import { useQuestionKeys } from "../../frame/keys/useKeyScope";

interface Props {
  title: string;
  name: string;
  onCancel: () => void;
  children: ReactNode;
  buttons: ReactNode;
}

export function ZorazDialog({ title, name, onCancel, children, buttons }: Props) {
  useQuestionKeys(onCancel);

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

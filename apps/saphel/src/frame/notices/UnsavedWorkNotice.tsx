// The writes that failed after their screen went, one line each, over the
// screen the user is in now; each stays until dismissed.
import { Glyph } from "../icons/Glyph";
import { dismissUnsavedWork, useUnsavedWork } from "./unsavedWork";
import "./notices.css";

export function UnsavedWorkNotice() {
  const failures = useUnsavedWork((s) => s.failures);
  return failures.map(({ id, text }) => (
    <div key={id} className="notice-line is-danger" role="alert" data-unsaved-work="">
      <Glyph name="error" />
      <span>{text}</span>
      <button type="button" title="Dismiss" aria-label="Dismiss" onClick={() => dismissUnsavedWork(id)}>
        <Glyph name="close" size={0.8} />
      </button>
    </div>
  ));
}

// One plain line under the tab bar while the signed-in session lives only as
// long as this run (the keyring did not keep it).
import { Glyph } from "../icons/Glyph";
import "../notices/notices.css";
import { useAuthStore } from "./useAuthStore";

export function SessionNotice() {
  const notice = useAuthStore((s) => s.sessionNotice);
  const dismiss = useAuthStore((s) => s.dismissSessionNotice);
  if (!notice) return null;
  return (
    <div className="notice-line is-warning" role="status" data-session-notice="">
      <span>{notice}</span>
      <button type="button" title="Dismiss" aria-label="Dismiss" onClick={dismiss}>
        <Glyph name="close" size={0.8} />
      </button>
    </div>
  );
}

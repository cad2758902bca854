// What the world tells the user over its view: a joined player's session
// that has ended (the last shared map stays on show), the last change the
// world refused and why, a limit the map has reached, what of the shown map
// could not be shown, and a map the GERENS shared that could not be read.
import { useEffect } from "react";
import { useMundusStore } from "../store/useMundusStore";
import { useSharedMapStore } from "../sync/sharedMap";

/** A refusal stays this long unless another replaces it or the user dismisses it. */
const REFUSAL_SHOWN_MS = 10_000;

export function WorldNotices({ sessionEnded }: { sessionEnded: boolean }) {
  const refusal = useMundusStore((s) => s.worldRefusal);
  const limit = useMundusStore((s) => s.worldNotice);
  const unshown = useMundusStore((s) => s.unshownContent);
  const hasMap = useMundusStore((s) => s.currentMap !== null);
  const sharedFailure = useSharedMapStore((s) => s.failure);

  useEffect(() => {
    if (!refusal) return;
    const timer = setTimeout(() => {
      if (useMundusStore.getState().worldRefusal?.seq === refusal.seq) useMundusStore.getState().dismissRefusal();
    }, REFUSAL_SHOWN_MS);
    return () => clearTimeout(timer);
  }, [refusal]);

  if (!refusal && !limit && unshown.length === 0 && !sessionEnded && !sharedFailure) return null;
  return (
    <div className="mundus-world-notices">
      {sessionEnded && (
        <div className="mundus-world-notice is-ended" role="status" data-session-ended="">
          Session ended: the GERENS left.{hasMap ? " This is the last map the GERENS shared." : ""}
        </div>
      )}
      {sharedFailure && (
        <div className="mundus-world-notice" role="alert" data-shared-map-failure="">
          {sharedFailure}
        </div>
      )}
      {unshown.length > 0 && (
        <div className="mundus-world-notice" role="alert" data-unshown={unshown.length}>
          {unshown.map((line, index) => (
            <div key={index}>{line}</div>
          ))}
        </div>
      )}
      {limit && (
        <div className="mundus-world-notice" role="status" data-world-notice="">
          <span>{limit}</span>
          <button
            type="button"
            aria-label="Dismiss"
            className="mundus-world-notice-close"
            onClick={() => useMundusStore.getState().dismissWorldNotice()}
          >
            ×
          </button>
        </div>
      )}
      {refusal && (
        <div className="mundus-world-notice" role="alert" data-world-refusal={refusal.seq}>
          <span>{refusal.text}</span>
          <button
            type="button"
            aria-label="Dismiss"
            className="mundus-world-notice-close"
            onClick={() => useMundusStore.getState().dismissRefusal()}
          >
            ×
          </button>
        </div>
      )}
    </div>
  );
}

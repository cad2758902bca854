// "Join Session": the four-letter CLAVISNEXVS, and why a join was refused.
import { canSubmitClavis, clavisFieldText } from "./dialogRules";
import { ZorazDialog } from "./ZorazDialog";

interface Props {
  code: string;
  busy: boolean;
  problem: string | null;
  onCode: (code: string) => void;
  onCancel: () => void;
  onJoin: () => void;
}

export function JoinSessionDialog({ code, busy, problem, onCode, onCancel, onJoin }: Props) {
  const ready = canSubmitClavis(code) && !busy;
  return (
    <ZorazDialog
      title="Join Session"
      name="join"
      onCancel={onCancel}
      buttons={
        <>
          <button type="button" className="zoraz-button" onClick={onCancel}>
            Cancel
          </button>
          <button type="button" className="zoraz-button is-primary" disabled={!ready} onClick={onJoin}>
            Join
          </button>
        </>
      }
    >
      <label className="zoraz-label">
        CLAVISNEXVS
        <input
          className="zoraz-input zoraz-clavis-input"
          name="clavisZoraz"
          placeholder="FATA"
          autoFocus
          autoComplete="off"
          spellCheck={false}
          value={code}
          onChange={(event) => onCode(clavisFieldText(event.target.value))}
          onKeyDown={(event) => {
            if (event.key === "Enter" && ready) onJoin();
          }}
        />
      </label>
      <div className="zoraz-help">Enter the 4-letter CLAVISNEXVS from the GERENS to join their FABVLA.</div>
      {busy && <div className="zoraz-help">Checking the CLAVISNEXVS...</div>}
      {problem && (
        <div role="alert" className="zoraz-problem" data-zoraz-join-problem="">
          {problem}
        </div>
      )}
    </ZorazDialog>
  );
}

// The popover under a tracker row: +MTM and MOMENTVM typed, reset, or
// stepped. A typed value is committed on leaving the field or on Enter.
// Both values change elsewhere too (ACCRVE, a peer, the game master): a
// field shows the live value until the user types in it, and leaving a
// field nothing was typed in writes nothing.
import { useState, type KeyboardEvent } from "react";
import type { PersonaRecord } from "../persona/personaRecord";
import { wholeAtLeastZero } from "../rules/wholeNumber";
import { usePersonaStore } from "../store/usePersonaStore";

const QUICK_STEPS = [-5, -1, 1, 5] as const;
const store = usePersonaStore.getState;

const commitOnEnter = (event: KeyboardEvent<HTMLInputElement>) => {
  if (event.key === "Enter") event.currentTarget.blur();
};

/** A whole-number field over a live value: the user's text while they type, else the value. */
function LiveNumberField({ field, value, commit }: { field: string; value: number; commit(value: number): void }) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <input
      type="number"
      min={0}
      data-field={field}
      value={typed ?? String(value)}
      onChange={(event) => setTyped(event.target.value)}
      onBlur={() => {
        if (typed === null) return;
        setTyped(null);
        commit(wholeAtLeastZero(typed));
      }}
      onKeyDown={commitOnEnter}
    />
  );
}

export function MomentumEditor({ persona, onClose }: { persona: PersonaRecord; onClose: () => void }) {
  return (
    <div className="saphel-momentum-editor" data-momentum-editor="">
      <div className="saphel-momentum-editor-head">
        <span>Edit Stats</span>
        <button type="button" aria-label="Close" onClick={onClose}>
          ×
        </button>
      </div>
      <label>
        +MTM
        <LiveNumberField field="mtm" value={persona.mtm} commit={(value) => store().setMtm(persona.id, value)} />
      </label>
      <label>
        MOMENTVM
        <span className="saphel-momentum-editor-line">
          <LiveNumberField
            field="momentvm"
            value={persona.momentvm}
            commit={(value) => store().setMomentvm(persona.id, value)}
          />
          <button type="button" title="Reset to 0" onClick={() => store().resetMomentvm(persona.id)}>
            ↺
          </button>
        </span>
      </label>
      <div className="saphel-momentum-editor-line">
        Quick:
        {QUICK_STEPS.map((step) => (
          <button
            key={step}
            type="button"
            onClick={() => store().setMomentvm(persona.id, Math.max(0, persona.momentvm + step))}
          >
            {step > 0 ? `+${step}` : `−${-step}`}
          </button>
        ))}
      </div>
    </div>
  );
}

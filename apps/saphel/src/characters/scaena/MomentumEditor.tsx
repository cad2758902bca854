// The popover under a tracker row: +MTM and MOMENTVM typed, reset, or
// stepped. A typed value is committed on leaving the field or on Enter.
import { useState, type KeyboardEvent } from "react";
import type { PersonaRecord } from "../persona/personaRecord";
import { wholeAtLeastZero } from "../rules/wholeNumber";
import { usePersonaStore } from "../store/usePersonaStore";

const QUICK_STEPS = [-5, -1, 1, 5] as const;
const store = usePersonaStore.getState;

const commitOnEnter = (event: KeyboardEvent<HTMLInputElement>) => {
  if (event.key === "Enter") event.currentTarget.blur();
};

export function MomentumEditor({ persona, onClose }: { persona: PersonaRecord; onClose: () => void }) {
  const [mtmText, setMtmText] = useState(String(persona.mtm));
  const [momentvmText, setMomentvmText] = useState(String(persona.momentvm));

  const setMomentvm = (value: number) => {
    store().setMomentvm(persona.id, value);
    setMomentvmText(String(value));
  };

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
        <input
          type="number"
          min={0}
          data-field="mtm"
          value={mtmText}
          onChange={(event) => setMtmText(event.target.value)}
          onBlur={() => {
            const value = wholeAtLeastZero(mtmText);
            store().setMtm(persona.id, value);
            setMtmText(String(value));
          }}
          onKeyDown={commitOnEnter}
        />
      </label>
      <label>
        MOMENTVM
        <span className="saphel-momentum-editor-line">
          <input
            type="number"
            min={0}
            data-field="momentvm"
            value={momentvmText}
            onChange={(event) => setMomentvmText(event.target.value)}
            onBlur={() => setMomentvm(wholeAtLeastZero(momentvmText))}
            onKeyDown={commitOnEnter}
          />
          <button
            type="button"
            title="Reset to 0"
            onClick={() => {
              store().resetMomentvm(persona.id);
              setMomentvmText("0");
            }}
          >
            ↺
          </button>
        </span>
      </label>
      <div className="saphel-momentum-editor-line">
        Quick:
        {QUICK_STEPS.map((step) => (
          <button key={step} type="button" onClick={() => setMomentvm(Math.max(0, persona.momentvm + step))}>
            {step > 0 ? `+${step}` : `−${-step}`}
          </button>
        ))}
      </div>
    </div>
  );
}

// Making a persona in five steps: name, heritage, SPARKLE, creation system
// and a last look. What is chosen lives only while the wizard is shown.
import { useState } from "react";
import { Glyph } from "../../../frame/icons/Glyph";
import { DEFAULT_COMPLEXITY_BUDGET } from "../../rules/creationSystem";
import { DEFAULT_RACE } from "../../rules/heritages";
import { defaultSparkle } from "../../rules/sparkle";
import { usePersonaStore } from "../../store/usePersonaStore";
import { STEP_VIEWS } from "./wizardSteps";
import { draftName, LAST_STEP, stepPasses, WIZARD_STEPS, type WizardDraft } from "./wizardRules";

const store = usePersonaStore.getState;
const message = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function PersonaCreationWizard() {
  const stored = usePersonaStore((s) => s.creationStep);
  const step = Math.min(LAST_STEP, Math.max(0, stored));
  const [draft, setDraft] = useState<WizardDraft>(() => ({
    nomen: "",
    cognomen: "",
    race: DEFAULT_RACE,
    sparkle: defaultSparkle(),
    budget: DEFAULT_COMPLEXITY_BUDGET,
  }));
  const [creating, setCreating] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const change = (fields: Partial<WizardDraft>) => setDraft((d) => ({ ...d, ...fields }));
  const Step = STEP_VIEWS[step];

  const create = async () => {
    setCreating(true);
    setFailure(null);
    try {
      await store().createPersona(
        draftName(draft),
        draft.race,
        { type: "complexity-buy", budget: draft.budget, spent: 0 },
        draft.sparkle,
      );
    } catch (error) {
      // The wizard stays on its last step with what was chosen, and says why.
      setFailure(`Could not create the persona: ${message(error)}`);
      setCreating(false);
    }
  };

  return (
    <div className="saphel-wizard" data-wizard={WIZARD_STEPS[step]}>
      <div className="saphel-wizard-head">
        <div>
          <h2>
            <Glyph name="accrve" /> Create Persona
          </h2>
          <div className="saphel-muted" data-wizard-progress="">
            Step {step + 1} of {WIZARD_STEPS.length}: {WIZARD_STEPS[step]}
          </div>
        </div>
        <button type="button" onClick={() => store().setView("list")}>
          Cancel
        </button>
      </div>
      <div className="saphel-wizard-bar">
        {WIZARD_STEPS.map((title, i) => (
          <span key={title} className={i <= step ? "is-filled" : undefined} />
        ))}
      </div>
      <div className="saphel-wizard-body">
        <Step draft={draft} change={change} />
        {failure && step === LAST_STEP && (
          <div className="saphel-wizard-failure" role="alert">
            {failure}
          </div>
        )}
      </div>
      <div className="saphel-wizard-foot">
        {step === 0 ? (
          <button type="button" onClick={() => store().setView("list")}>
            Cancel
          </button>
        ) : (
          <button type="button" onClick={() => store().setCreationStep(step - 1)}>
            ← Back
          </button>
        )}
        {step < LAST_STEP ? (
          <button
            type="button"
            className="is-primary"
            disabled={!stepPasses(step, draft)}
            onClick={() => store().setCreationStep(step + 1)}
          >
            Next →
          </button>
        ) : (
          <button type="button" className="is-create" disabled={creating} onClick={() => void create()}>
            <Glyph name="accrve" /> Create Persona
          </button>
        )}
      </div>
    </div>
  );
}

// The five steps of the creation wizard, each drawn from the draft it edits.
import { Glyph } from "../../../frame/icons/Glyph";
import { personaDisplayName } from "../../persona/personaRecord";
import { COMPLEXITY_BUDGETS } from "../../rules/creationSystem";
import { HERITAGES, raceLabel } from "../../rules/heritages";
import { FREE_SPARKLE_POINTS, SPARKLE_ORDER, sparkleTotal, specializedSum } from "../../rules/sparkle";
import { wholeNumber } from "../../rules/wholeNumber";
import { SparkleEditor } from "../SparkleEditor";
import { plain, signed } from "../sparkleText";
import { draftName, typedBudget, type WizardDraft } from "./wizardRules";

export interface StepProps {
  draft: WizardDraft;
  change(fields: Partial<WizardDraft>): void;
}

export const NOMEN_EXAMPLES = "Aurelia, Kastor, Venn";

export function IdentityStep({ draft, change }: StepProps) {
  return (
    <div className="saphel-wizard-step" data-wizard-step="identity">
      <h3>What is your name?</h3>
      <p>
        Tovrin names have two parts: the <b>Nomen</b> (personal name) and an optional <b>Cognomen</b> (title or epithet
        that reflects your identity).
      </p>
      <label className="saphel-field">
        Nomen (Required)
        <input
          autoFocus
          name="nomen"
          placeholder={`e.g., ${NOMEN_EXAMPLES}`}
          value={draft.nomen}
          onChange={(event) => change({ nomen: event.target.value })}
        />
      </label>
      <label className="saphel-field">
        Cognomen (Optional)
        <input
          name="cognomen"
          placeholder="e.g., Ascendent, of the Wind, the Bold"
          value={draft.cognomen}
          onChange={(event) => change({ cognomen: event.target.value })}
        />
      </label>
      <p className="saphel-muted">The cognomen can change as your character grows and experiences new things.</p>
      {draft.nomen !== "" ? (
        <div className="saphel-wizard-preview" title={personaDisplayName(draftName(draft))}>
          Preview: <b data-wizard-preview="">{personaDisplayName(draftName(draft))}</b>
        </div>
      ) : (
        // The preview's line is kept while there is nothing to show, so that "Next →" stays put.
        <div className="saphel-wizard-preview" aria-hidden="true" />
      )}
    </div>
  );
}

export function TovrinbornStep({ draft, change }: StepProps) {
  return (
    <div className="saphel-wizard-step" data-wizard-step="tovrinborn">
      <h3>Choose your Tovrinborn heritage</h3>
      <p>Your race determines your physical nature and connection to Tovrin.</p>
      <div className="saphel-heritage-list">
        {HERITAGES.map((h) => (
          <button
            key={h.value}
            type="button"
            data-heritage={h.value}
            aria-pressed={draft.race === h.value}
            className={draft.race === h.value ? "is-chosen" : undefined}
            onClick={() => change({ race: h.value })}
          >
            <b>{h.label}</b>
            <span className="saphel-muted">{h.desc}</span>
          </button>
        ))}
      </div>
    </div>
  );
}

export function SparkleStep({ draft, change }: StepProps) {
  return (
    <div className="saphel-wizard-step" data-wizard-step="sparkle">
      <h3>Allocate SPARKLE Attributes</h3>
      <p>
        SPARKLE defines your character&apos;s core capabilities. You have <b>{FREE_SPARKLE_POINTS} free points</b> to
        distribute. You can also subtract from attributes to gain more points elsewhere.
      </p>
      <SparkleEditor sparkle={draft.sparkle} onChange={(sparkle) => change({ sparkle })} isCreation />
    </div>
  );
}

export function CreationSystemStep({ draft, change }: StepProps) {
  return (
    <div className="saphel-wizard-step" data-wizard-step="creation-system">
      <h3>Creation System</h3>
      <p>Choose how your starting loadout will be determined.</p>
      <div className="saphel-wizard-box">
        <b>
          <Glyph name="balance" /> Complexity Buy
        </b>
        <p>Select a complexity budget. Each piece of equipment costs complexity to include in your starting loadout.</p>
        <div className="saphel-field-label">Complexity Budget</div>
        <div className="saphel-budget-presets">
          {COMPLEXITY_BUDGETS.map((preset) => (
            <button
              key={preset.value}
              type="button"
              aria-pressed={draft.budget === preset.value}
              className={draft.budget === preset.value ? "is-chosen" : undefined}
              onClick={() => change({ budget: preset.value })}
            >
              {preset.label}
            </button>
          ))}
        </div>
        <label className="saphel-field is-inline">
          Or enter custom:
          <input
            type="number"
            name="budget"
            min={0}
            value={String(draft.budget)}
            onChange={(event) => change({ budget: typedBudget(event.target.value) })}
          />
        </label>
      </div>
    </div>
  );
}

function SparkleChip({ draft, id }: { draft: WizardDraft; id: (typeof SPARKLE_ORDER)[number] }) {
  const attribute = draft.sparkle[id];
  const total = sparkleTotal(attribute);
  const subs = specializedSum(attribute);
  const colour = total > 0 ? "#22c55e" : total < 0 ? "#ef4444" : "#777";
  return (
    <span className="saphel-sparkle-chip" data-sparkle-chip={id} style={{ color: colour, borderColor: colour }}>
      {id[0].toUpperCase()}: {signed(total)}
      {subs > 0 && ` (${plain(wholeNumber(attribute.generalized))}+${subs})`}
    </span>
  );
}

export function ConfirmStep({ draft }: StepProps) {
  return (
    <div className="saphel-wizard-step" data-wizard-step="confirm">
      <h3>Confirm Your Persona</h3>
      <p>Review your choices before creating.</p>
      <div className="saphel-confirm-card">
        <div className="saphel-muted">Name</div>
        <div data-confirm="name">{personaDisplayName(draftName(draft))}</div>
      </div>
      <div className="saphel-confirm-card">
        <div className="saphel-muted">Race</div>
        <div data-confirm="race">{raceLabel(draft.race)}</div>
      </div>
      <div className="saphel-confirm-card">
        <div className="saphel-muted">SPARKLE</div>
        <div className="saphel-sparkle-chips">
          {SPARKLE_ORDER.map((id) => (
            <SparkleChip key={id} draft={draft} id={id} />
          ))}
        </div>
      </div>
      <div className="saphel-confirm-card">
        <div className="saphel-muted">Creation System</div>
        <div data-confirm="creation">Complexity Buy ({draft.budget})</div>
      </div>
    </div>
  );
}

export const STEP_VIEWS = [IdentityStep, TovrinbornStep, SparkleStep, CreationSystemStep, ConfirmStep] as const;

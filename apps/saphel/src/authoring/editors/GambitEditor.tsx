// The editor of a gambit: name and add-on cost reported on every keystroke
// (and written when typing pauses), description, tags and the four outcomes.
import { useMemo } from "react";
import { formulaText, type GambitOutcome, type GambitRecord } from "../../workspace/records";
import { InstantTextInput } from "../controls/BlurCommitInput";
import { TagReferencePicker } from "../controls/TagReferencePicker";
import { RulesTextEditor } from "../rules/RulesTextEditor";
import { EditorFrame, Field } from "./EditorFrame";
import { packTags, rebaseTagReferences } from "./listEdits";
import { useRecordWriter, useTextFieldWrite } from "./useRecordWriter";

export const OUTCOME_KEYS = ["triumphus", "successus", "clades", "calamitas"] as const;
type OutcomeKey = (typeof OUTCOME_KEYS)[number];

const OUTCOME_TINT: Record<OutcomeKey, string> = {
  triumphus: "var(--saphel-success)",
  successus: "#3b82f6",
  clades: "var(--saphel-warning)",
  calamitas: "var(--saphel-danger)",
};

const capitalised = (key: string) => key.charAt(0).toUpperCase() + key.slice(1);

function outcomeText(gambit: GambitRecord, key: OutcomeKey): string {
  const outcome = (gambit.outcomes as Partial<Record<OutcomeKey, GambitOutcome>> | undefined)?.[key];
  return typeof outcome?.text === "string" ? outcome.text : "";
}

export function GambitEditor({ gambit }: { gambit: GambitRecord }) {
  const { write, type, remove, error } = useRecordWriter<GambitRecord>("gambit", gambit.id);
  const writeDescription = useTextFieldWrite<GambitRecord>(type, "description");
  // An outcome is written as the whole outcomes object with that one text
  // replaced, built on the stored record when the write's turn comes, so two
  // outcomes typed during one slow write both reach the file. One writer per
  // outcome, kept with the record's writer, so the outcome fields are not
  // drawn again for the keys of the name.
  const outcomeWriters = useMemo(
    () =>
      Object.fromEntries(
        OUTCOME_KEYS.map((key) => [
          key,
          (text: string) =>
            type((stored) => {
              const outcomes = (stored.outcomes ?? {}) as Partial<Record<OutcomeKey, GambitOutcome>>;
              return { outcomes: { ...outcomes, [key]: { ...outcomes[key], text } } as GambitRecord["outcomes"] };
            }),
        ]),
      ) as Record<OutcomeKey, (text: string) => void>,
    [type],
  );
  return (
    <EditorFrame
      id={gambit.id}
      name={
        <InstantTextInput
          className="record-name"
          value={typeof gambit.name === "string" ? gambit.name : ""}
          placeholder="Gambit Name"
          onChange={(value) => type({ name: value })}
        />
      }
      onDelete={remove}
      error={error}
    >
      <Field label="Description">
        <RulesTextEditor
          value={gambit.description}
          placeholder="Flavor text / narrative description..."
          minHeight="80px"
          onChange={writeDescription}
        />
      </Field>
      <Field label="Add-On Cost" help="Momentum cost to add this Gambit to the stack (can be a formula)">
        <InstantTextInput
          className="editor-narrow"
          value={formulaText(gambit.addOnCost)}
          placeholder="5, 2x, Mag+1"
          onChange={(value) => type({ addOnCost: value })}
        />
      </Field>
      <Field
        label="Tags"
        help={
          <>
            Tags link to skills for Mag bonuses. Double-click a tag to add a parameter. <strong>hijack</strong> =
            non-pivotal party add-on
          </>
        }
      >
        <TagReferencePicker
          value={gambit.tags}
          onChange={(tags) =>
            write((stored) => ({ tags: rebaseTagReferences(gambit.tags, tags, stored.tags, packTags()) }))
          }
        />
      </Field>
      <div className="editor-field">
        <div className="editor-field-label">Outcomes</div>
        <div className="editor-field-help">
          Define what happens for each result. Include damage formulas, effects, and any Mag scaling in the text.
        </div>
        <div className="outcome-grid">
          {OUTCOME_KEYS.map((key) => (
            <div key={key} className="outcome-box" data-outcome={key} style={{ borderColor: OUTCOME_TINT[key] }}>
              <div className="outcome-title" style={{ color: OUTCOME_TINT[key] }}>
                {capitalised(key)}
              </div>
              <RulesTextEditor
                value={outcomeText(gambit, key)}
                minHeight="80px"
                className="text-small"
                placeholder={`What happens on ${key}? Include effects, damage, conditions...`}
                onChange={outcomeWriters[key]}
              />
            </div>
          ))}
        </div>
      </div>
    </EditorFrame>
  );
}

// The creation wizard's steps, the gate each puts before "Next →", and what
// it makes of what was typed.
import type { PersonaName } from "../../persona/personaRecord";
import { creationPointsLeft, type PersonaSparkle } from "../../rules/sparkle";
import { wholeAtLeastZero } from "../../rules/wholeNumber";

export const WIZARD_STEPS = ["Identity", "Tovrinborn", "SPARKLE", "Creation System", "Confirm"] as const;
export const LAST_STEP = WIZARD_STEPS.length - 1;

export interface WizardDraft {
  nomen: string;
  cognomen: string;
  race: string;
  sparkle: PersonaSparkle;
  budget: number;
}

/** Whether "Next →" may leave this step. */
export function stepPasses(step: number, draft: WizardDraft): boolean {
  if (step === 0) return draft.nomen.trim() !== "";
  if (step === 2) return creationPointsLeft(draft.sparkle) >= 0;
  return true;
}

/** The name the persona gets: trimmed, "Unnamed" for an empty nomen, no cognomen when it is empty. */
export function draftName(draft: Pick<WizardDraft, "nomen" | "cognomen">): PersonaName {
  const nomen = draft.nomen.trim() || "Unnamed";
  const cognomen = draft.cognomen.trim();
  return cognomen ? { nomen, cognomen } : { nomen };
}

/** A typed budget: the whole number typed, 0 for anything else, never below 0. */
export function typedBudget(text: string): number {
  return wholeAtLeastZero(text);
}

// How a persona's starting loadout is bought: a complexity budget.
import { wholeNumber } from "./wholeNumber";

export interface CreationSystem {
  type: "complexity-buy";
  /** 0 or more. */
  budget: number;
  spent: number;
}

export const COMPLEXITY_BUDGETS: readonly { value: number; label: string }[] = [
  { value: 10, label: "Novice (10)" },
  { value: 20, label: "Apprentice (20)" },
  { value: 30, label: "Journeyman (30)" },
  { value: 50, label: "Expert (50)" },
  { value: 75, label: "Master (75)" },
  { value: 100, label: "Legend (100)" },
];

export const DEFAULT_COMPLEXITY_BUDGET = 30;

/** The budget minus what is spent. */
export function complexityLeft(creation: CreationSystem): number {
  return wholeNumber(creation.budget) - wholeNumber(creation.spent);
}

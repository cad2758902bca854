// Spending SPARKLE points: while a persona is being created (the free
// points, where lowering one attribute pays for raising another) and
// afterwards on the sheet (the persona's own `sparklePoints`, where lowering
// gives nothing back). Sub-attribute values are never lowered.
import {
  copySparkle,
  creationPointsLeft,
  isSubSparkleOf,
  SPARKLE_LIMITS,
  type PersonaSparkle,
  type SparkleId,
} from "./sparkle";
import { wholeAtLeastZero, wholeNumber } from "./wholeNumber";

export type SparkleStep =
  | { kind: "raise"; attribute: SparkleId }
  | { kind: "lower"; attribute: SparkleId }
  | { kind: "raise-sub"; attribute: SparkleId; sub: string };

/** Creation spends the free points; the sheet spends the persona's `sparklePoints`. */
export type SpendMode = { phase: "creation" } | { phase: "sheet"; pool: number };

/** The points there are to spend. */
export function sparklePool(sparkle: PersonaSparkle, mode: SpendMode): number {
  return mode.phase === "creation" ? creationPointsLeft(sparkle) : wholeNumber(mode.pool);
}

/** Whether the rules allow the step. */
export function canTakeSparkleStep(sparkle: PersonaSparkle, step: SparkleStep, mode: SpendMode): boolean {
  const value = wholeNumber(sparkle[step.attribute].generalized);
  switch (step.kind) {
    case "raise":
      return sparklePool(sparkle, mode) > 0;
    case "raise-sub":
      return isSubSparkleOf(step.attribute, step.sub) && sparklePool(sparkle, mode) > 0;
    case "lower":
      return value > SPARKLE_LIMITS.MIN_GENERALIZED && (mode.phase === "creation" || value > 0);
  }
}

/**
 * The sparkle after the step and the points left after it, or null when the
 * rules refuse it. The sparkle given is not changed.
 */
export function takeSparkleStep(
  sparkle: PersonaSparkle,
  step: SparkleStep,
  mode: SpendMode,
): { sparkle: PersonaSparkle; pool: number } | null {
  if (!canTakeSparkleStep(sparkle, step, mode)) return null;
  const next = copySparkle(sparkle);
  const attribute = next[step.attribute];
  if (step.kind === "raise-sub") {
    attribute.specialized[step.sub] = wholeAtLeastZero(attribute.specialized[step.sub]) + 1;
  } else {
    attribute.generalized = wholeNumber(attribute.generalized) + (step.kind === "raise" ? 1 : -1);
  }
  if (mode.phase === "creation") return { sparkle: next, pool: creationPointsLeft(next) };
  // On the sheet a raise costs a point; a lowering gives none back.
  return { sparkle: next, pool: wholeNumber(mode.pool) - (step.kind === "lower" ? 0 : 1) };
}

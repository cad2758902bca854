// MOMENTVM: each accrual adds a persona's MTM; at 20 the persona is READY,
// and taking a turn costs 20. Neither value is ever below 0.
import { wholeAtLeastZero, wholeNumber } from "./wholeNumber";

export const READY_THRESHOLD = 20;
/** What a new persona gains per accrual. */
export const DEFAULT_MTM = 1;
export const DEFAULT_MOMENTVM = 0;

export interface Momentum {
  mtm: number;
  momentvm: number;
}

export function isReady(momentum: Pick<Momentum, "momentvm">): boolean {
  return wholeNumber(momentum.momentvm) >= READY_THRESHOLD;
}

/** MOMENTVM after one accrual. */
export function accrued(momentum: Momentum): number {
  return wholeAtLeastZero(wholeNumber(momentum.momentvm) + wholeNumber(momentum.mtm));
}

/** MOMENTVM moved by `delta` (a turn is −20), not below 0. */
export function adjusted(momentvm: unknown, delta: unknown): number {
  return wholeAtLeastZero(wholeNumber(momentvm) + wholeNumber(delta));
}

/** Momentum as read from a file: a missing MTM is 1 and a missing MOMENTVM 0; neither below 0. */
export function momentumOf(raw: { mtm?: unknown; momentvm?: unknown }): Momentum {
  return {
    mtm: raw.mtm === undefined ? DEFAULT_MTM : wholeAtLeastZero(raw.mtm),
    momentvm: raw.momentvm === undefined ? DEFAULT_MOMENTVM : wholeAtLeastZero(raw.momentvm),
  };
}

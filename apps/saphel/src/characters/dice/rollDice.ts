// Fair six-sided dice from the web view's cryptographic random source. Each
// 32-bit draw at or above the largest multiple of 6 is drawn again, so that
// every face is equally likely (no modulo bias).

/** Fills the array with random 32-bit values, as `crypto.getRandomValues` does. */
export type RandomSource = (values: Uint32Array<ArrayBuffer>) => void;

export const DICE_FACES = 6;
export const DICE_MIN_COUNT = 1;
export const DICE_MAX_COUNT = 10;
export const DICE_DEFAULT_COUNT = 2;

const RANGE = 2 ** 32;
/** Draws at or above this would favour the low faces. */
const LIMIT = RANGE - (RANGE % DICE_FACES);
/** The most values `crypto.getRandomValues` fills at once (64 KiB). */
const MAX_DRAWS = 16_384;

export const cryptoSource: RandomSource = (values) => {
  crypto.getRandomValues(values);
};

/** `count` independent whole numbers, each uniform from 1 to 6. */
export function rollDice(count: number, source: RandomSource = cryptoSource): number[] {
  const faces: number[] = [];
  while (faces.length < count) {
    // One draw for every face still missing; the rejected ones are drawn again in the next round.
    const draws = new Uint32Array(Math.min(count - faces.length, MAX_DRAWS));
    source(draws);
    for (const value of draws) if (value < LIMIT) faces.push((value % DICE_FACES) + 1);
  }
  return faces;
}

/** The dice count after a step, kept from 1 to 10. */
export function stepDiceCount(count: number, step: number): number {
  return Math.min(DICE_MAX_COUNT, Math.max(DICE_MIN_COUNT, count + step));
}

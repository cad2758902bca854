// Session codes: four letters from the 23-letter alphabet without J, U and W.
import { randomInt } from "node:crypto";

export const CODE_ALPHABET = "ABCDEFGHIKLMNOPQRSTVXYZ";
export const CODE_LENGTH = 4;
export const CODE_SPACE = CODE_ALPHABET.length ** CODE_LENGTH;

export type RandomIndex = (bound: number) => number;

export function codeAt(index: number): string {
  let rest = index;
  let code = "";
  for (let i = 0; i < CODE_LENGTH; i += 1) {
    code = CODE_ALPHABET[rest % CODE_ALPHABET.length] + code;
    rest = Math.floor(rest / CODE_ALPHABET.length);
  }
  return code;
}

/**
 * A code for which inUse is false: random draws first, then a walk through
 * every code from a random start, so a code is found while any is free.
 * Null when all are taken.
 */
export function allocateCode(inUse: (code: string) => boolean, random: RandomIndex = randomInt): string | null {
  for (let attempt = 0; attempt < 32; attempt += 1) {
    const code = codeAt(random(CODE_SPACE));
    if (!inUse(code)) return code;
  }
  const start = random(CODE_SPACE);
  for (let step = 0; step < CODE_SPACE; step += 1) {
    const code = codeAt((start + step) % CODE_SPACE);
    if (!inUse(code)) return code;
  }
  return null;
}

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

/** The index of a code of the alphabet, or -1 for any other text. */
export function indexOfCode(code: string): number {
  if (code.length !== CODE_LENGTH) return -1;
  let index = 0;
  for (const letter of code) {
    const value = CODE_ALPHABET.indexOf(letter);
    if (value < 0) return -1;
    index = index * CODE_ALPHABET.length + value;
  }
  return index;
}

/**
 * Which codes are taken. The free codes' indices fill the front of one array
 * and the taken ones its back, so drawing a free code at random, taking a
 * given code and freeing one each cost the same however full the space is.
 */
export class CodePool {
  private readonly slots = new Uint32Array(CODE_SPACE);
  private readonly slotOf = new Uint32Array(CODE_SPACE);
  private freeCount = CODE_SPACE;

  constructor(private readonly random: RandomIndex = randomInt) {
    for (let i = 0; i < CODE_SPACE; i += 1) {
      this.slots[i] = i;
      this.slotOf[i] = i;
    }
  }

  get free(): number {
    return this.freeCount;
  }

  isTaken(code: string): boolean {
    const index = indexOfCode(code);
    return index >= 0 && this.slotOf[index]! >= this.freeCount;
  }

  /** A free code drawn at random, now taken; null when every code is taken. */
  take(): string | null {
    if (this.freeCount === 0) return null;
    const index = this.slots[this.random(this.freeCount)]!;
    this.swap(index, this.freeCount - 1);
    this.freeCount -= 1;
    return codeAt(index);
  }

  /** Takes this code; false when it is taken already or not a code of the alphabet. */
  claim(code: string): boolean {
    const index = indexOfCode(code);
    if (index < 0 || this.slotOf[index]! >= this.freeCount) return false;
    this.swap(index, this.freeCount - 1);
    this.freeCount -= 1;
    return true;
  }

  /** Frees a taken code; anything else is left as it is. */
  release(code: string): void {
    const index = indexOfCode(code);
    if (index < 0 || this.slotOf[index]! < this.freeCount) return;
    this.swap(index, this.freeCount);
    this.freeCount += 1;
  }

  clear(): void {
    this.freeCount = CODE_SPACE;
  }

  /** Moves the code with this index to the given slot, and the code there to its old slot. */
  private swap(index: number, slot: number): void {
    const from = this.slotOf[index]!;
    const other = this.slots[slot]!;
    this.slots[slot] = index;
    this.slotOf[index] = slot;
    this.slots[from] = other;
    this.slotOf[other] = from;
  }
}

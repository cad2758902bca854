// Prop and primitive ids: a prefix, the creation time in epoch milliseconds,
// "_" and a random suffix of base-36 characters. A prop id becomes part of a
// file name, so an id from anywhere but this module is checked for its shape
// before it is used.

const BASE36 = "0123456789abcdefghijklmnopqrstuvwxyz";
const SUFFIX_LENGTH = 9;

/** "fabrica_", the time, "_" and up to nine base-36 characters. */
const FABRICA_ID = /^fabrica_[0-9]{1,16}_[0-9a-z]{0,9}$/;

/** Nine characters drawn uniformly from the base-36 alphabet. */
function randomSuffix(): string {
  let out = "";
  const bytes = new Uint8Array(16);
  while (out.length < SUFFIX_LENGTH) {
    globalThis.crypto.getRandomValues(bytes);
    for (const b of bytes) {
      // 252 = 7 × 36: dropping the last four byte values keeps the draw uniform.
      if (b < 252 && out.length < SUFFIX_LENGTH) out += BASE36[b % 36];
    }
  }
  return out;
}

export function newFabricaId(now: number = Date.now()): string {
  return `fabrica_${now}_${randomSuffix()}`;
}

export function newPrimitiveId(now: number = Date.now()): string {
  return `prim_${now}_${randomSuffix()}`;
}

export function isFabricaId(id: unknown): id is string {
  return typeof id === "string" && FABRICA_ID.test(id);
}

export class InvalidFabricaIdError extends Error {
  constructor(id: unknown) {
    super(`Invalid fabrica id ${JSON.stringify(id) ?? String(id)}: expected "fabrica_", a time and a base-36 suffix`);
    this.name = "InvalidFabricaIdError";
  }
}

/** The id itself, or a clear error when it does not have a prop id's shape. */
export function requireFabricaId(id: unknown): string {
  if (!isFabricaId(id)) throw new InvalidFabricaIdError(id);
  return id;
}

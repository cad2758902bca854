// Session codes (CLAVISNEXVS): four letters without J, U and W when made here.

export const CLAVIS_ALPHABET = "ABCDEFGHIKLMNOPQRSTVXYZ";

export function generateClavisZoraz(random: () => number = Math.random): string {
  let code = "";
  for (let i = 0; i < 4; i++) {
    code += CLAVIS_ALPHABET[Math.floor(random() * CLAVIS_ALPHABET.length) % CLAVIS_ALPHABET.length];
  }
  return code;
}

/**
 * A code as a player typed it: trimmed and upper-cased. Answers null unless
 * exactly four characters remain.
 */
export function normalizeClavisZoraz(typed: string): string | null {
  const code = typed.trim().toUpperCase();
  return code.length === 4 ? code : null;
}

// A large text that is the same wherever it is made: ASCII runs with two-,
// three- and four-byte characters mixed in, so a join that cuts a character
// or loses a slice shows.
export function bigText(seed: string, length: number): string {
  const parts: string[] = [];
  let size = 0;
  for (let i = 0; size < length; i++) {
    const piece = i % 997 === 0 ? `ż${seed}🎲` : i % 331 === 0 ? "✓" : String.fromCharCode(0x41 + (i % 26));
    parts.push(piece);
    size += piece.length;
  }
  return parts.join("");
}

/**
 * A failure as display text: for an error object its type name, ": " and
 * its message; for anything else its text.
 */
export function errorText(failure: unknown): string {
  if (failure instanceof Error) return `${failure.name}: ${failure.message}`;
  return String(failure);
}

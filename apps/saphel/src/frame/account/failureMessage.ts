/** The message of a failure as the service client hands it on: an error's message, or the text of anything else. */
export function failureMessage(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return String(failure);
}

// Workspace files: whole UTF-8 JSON documents with two-space indentation and
// no newline at the end; a field whose value is absent is left out.

export function formatDocument(value: unknown): string {
  return JSON.stringify(value, null, 2);
}

/** Parses a record or manifest document; anything but a JSON object is refused. */
export function parseObjectDocument(text: string, what: string): Record<string, unknown> {
  const value: unknown = JSON.parse(text);
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    throw new Error(`${what} does not hold a JSON object`);
  }
  return value as Record<string, unknown>;
}

// Names that become one segment of a workspace path: pack folder names,
// record ids and campaign file names. Whatever their source (a prompt, a
// file, a peer), they must name a single entry inside their folder.

export class UnsafeNameError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "UnsafeNameError";
  }
}

/** Why the text cannot be one path segment, or null when it can. */
export function segmentProblem(text: unknown): string | null {
  if (typeof text !== "string") return "it is not text";
  if (text === "") return "it is empty";
  if (text === "." || text === "..") return `"${text}" names a folder itself`;
  if (/[/\\]/.test(text)) return "it contains a path separator";
  if (text.includes("\u0000")) return "it contains a NUL character";
  return null;
}

/** Throws a clear error unless the text is a single path segment. */
export function requireSegment(text: unknown, what: string): string {
  const problem = segmentProblem(text);
  if (problem) throw new UnsafeNameError(`Invalid ${what} ${JSON.stringify(text)}: ${problem}`);
  return text as string;
}

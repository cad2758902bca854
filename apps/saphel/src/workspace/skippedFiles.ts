// A file left out of a listing or a load, named where the user meets the
// records it would have held: its path inside the workspace and why.
import { skipReason } from "./fileRefusals";

export interface SkippedFile {
  /** The file's path inside the workspace folder, as "personae/x.per". */
  file: string;
  reason: string;
}

export function skippedFile(file: string, failure: unknown): SkippedFile {
  return { file, reason: skipReason(failure) };
}

/** A file that is there but could not be opened: its path inside the workspace and why. */
export class UnreadableFileError extends Error {
  readonly file: string;
  readonly reason: string;
  constructor(file: string, failure: unknown) {
    const { reason } = skippedFile(file, failure);
    super(`${file} could not be opened: ${reason}`, { cause: failure });
    this.name = "UnreadableFileError";
    this.file = file;
    this.reason = reason;
  }
}

/** What a listing gives: the records it could read and the files it could not. */
export interface Listing<T> {
  items: T[];
  skipped: SkippedFile[];
}

// Why a workspace file was not read or written, told with its name: too
// large for its kind, or reached through a link that leads out of the
// workspace folder. Each refusal keeps its reason apart from the file's
// name, so a list of skipped files can show "name — reason".
import { FILE_BOUNDS, formatBytes, type BoundedKind } from "./fileBounds";

export class FileTooLargeError extends Error {
  readonly reason: string;
  constructor(
    readonly file: string,
    readonly size: number,
    readonly kind: BoundedKind,
    writing = false,
  ) {
    const { maxBytes, label } = FILE_BOUNDS[kind];
    const reason = writing
      ? `it would hold ${formatBytes(size)}, more than the ${formatBytes(maxBytes)} ${label} may hold, so it was not written`
      : `it holds ${formatBytes(size)}, more than the ${formatBytes(maxBytes)} ${label} may hold, so it was not read`;
    super(`${file}: ${reason}`);
    this.name = "FileTooLargeError";
    this.reason = reason;
  }
}

export const OUTSIDE_REASON =
  "it leads outside the workspace folder (through a link), so it is neither read nor written";

export class OutsideWorkspaceError extends Error {
  readonly reason = OUTSIDE_REASON;
  constructor(readonly file: string) {
    super(`${file}: ${OUTSIDE_REASON}`);
    this.name = "OutsideWorkspaceError";
  }
}

const TOO_LARGE = /^file too large: .* holds (\d+) bytes, more than \d+$/s;

const text = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

/**
 * The host's refusal of a call as one of the errors above (a read over its
 * limit, a path that leads out of the call's folder), or the failure as it
 * came for anything else.
 */
export function refusalOf(failure: unknown, file: string, kind?: BoundedKind): unknown {
  const message = text(failure);
  const large = TOO_LARGE.exec(message);
  if (large && kind) return new FileTooLargeError(file, Number(large[1]), kind);
  if (message.startsWith("forbidden path: ") && message.endsWith(")") && message.includes(" (outside "))
    return new OutsideWorkspaceError(file);
  return failure;
}

/** Why a file was skipped, without its name: a refusal's own reason, else the failure's text. */
export function skipReason(failure: unknown): string {
  if (failure instanceof FileTooLargeError || failure instanceof OutsideWorkspaceError) return failure.reason;
  if (failure instanceof SyntaxError) return `it is not valid JSON (${failure.message})`;
  return text(failure);
}

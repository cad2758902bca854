// The one JSON file that keeps the service's accounts across restarts.
// Writes replace the file whole (temporary file, then rename) and are
// readable by the owner only. A file that cannot be read as the service's
// state is moved aside, never overwritten, and the service starts empty.
import { closeSync, fsyncSync, mkdirSync, openSync, readFileSync, renameSync, writeSync } from "node:fs";
import { dirname } from "node:path";

export const STATE_FILE_VERSION = 1;

export interface LoadedState {
  state: unknown;
  /** Where an unreadable file was moved, when it was. */
  movedAsideTo?: string;
}

export function loadStateFile(path: string, now: () => number = Date.now): LoadedState {
  let text: string;
  try {
    text = readFileSync(path, "utf8");
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === "ENOENT") return { state: undefined };
    throw error;
  }
  try {
    const parsed = JSON.parse(text) as unknown;
    if (
      typeof parsed === "object" &&
      parsed !== null &&
      (parsed as { version?: unknown }).version === STATE_FILE_VERSION
    ) {
      return { state: (parsed as { accounts?: unknown }).accounts };
    }
  } catch {
    // falls through to moving the file aside
  }
  const aside = `${path}.unreadable-${new Date(now()).toISOString().replace(/[:.]/g, "-")}`;
  renameSync(path, aside);
  return { state: undefined, movedAsideTo: aside };
}

export function writeStateFile(path: string, accounts: unknown): void {
  mkdirSync(dirname(path), { recursive: true, mode: 0o700 });
  const temporary = `${path}.${process.pid}.tmp`;
  const fd = openSync(temporary, "w", 0o600);
  try {
    writeSync(fd, JSON.stringify({ version: STATE_FILE_VERSION, accounts }, null, 2));
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
  renameSync(temporary, path);
}

/** Coalesces the changes of one turn of the event loop into one write. */
export class StateFileWriter {
  private pending = false;

  constructor(
    private readonly path: string,
    private readonly snapshot: () => unknown,
    private readonly onError: (error: unknown) => void,
  ) {}

  schedule(): void {
    if (this.pending) return;
    this.pending = true;
    setImmediate(() => this.flush());
  }

  flush(): void {
    if (!this.pending) return;
    this.pending = false;
    try {
      writeStateFile(this.path, this.snapshot());
    } catch (error) {
      this.onError(error);
    }
  }
}

// The files of one workspace on the host back-end. Every call is narrowed to
// the workspace folder: the host refuses a path that leads out of it through
// a link, like a path outside its file scope. Every read carries the bound
// of its kind, so the host refuses a larger file before reading it; a write
// over the bound is refused before it is sent. Listings leave out the
// temporary files of the host's atomic writes and remove the stale ones.
import type { DirEntry, LineReader } from "../host/fs";
import { loadFs } from "../host/plugins";
import { isStale, leftoverTarget } from "./atomicLeftovers";
import { FILE_BOUNDS, utf8LengthOver, type BoundedKind } from "./fileBounds";
import { FileTooLargeError, refusalOf } from "./fileRefusals";

export interface WorkspaceFiles {
  readonly root: string;
  /** The path as the user is shown it: inside the workspace, relative to its folder. */
  shown(path: string): string;
  /** A folder's entries, without the leftovers of interrupted writes (stale ones are removed). */
  list(folder: string): Promise<DirEntry[]>;
  /** Removes the stale leftovers of a folder that is not otherwise listed. */
  sweep(folder: string): Promise<void>;
  /** The entry's refusal when it holds more than its kind may, before anything is read. */
  oversized(entry: DirEntry, path: string, kind: BoundedKind): FileTooLargeError | null;
  readText(path: string, kind: BoundedKind): Promise<string>;
  readLines(path: string, kind: BoundedKind): Promise<LineReader>;
  writeText(path: string, text: string, kind: BoundedKind): Promise<void>;
  /**
   * Writes a text given in parts, in place of the file, whole or not at all:
   * one part is written like `writeText`; more go into a temporary file
   * beside it (written by the text's holder where it can, else one call each
   * as each part is taken), which then replaces the file.
   */
  writeTextParts(path: string, text: PartedText, kind: BoundedKind): Promise<void>;
  /** Makes the folder and its missing parents. */
  mkdir(folder: string): Promise<void>;
  exists(path: string): Promise<boolean>;
  remove(path: string): Promise<void>;
}

/** A text handed over one part at a time, its length known before the first. */
export interface PartedText {
  /** Its length in UTF-8. */
  readonly bytes: number;
  /** How many parts it comes in. */
  readonly count: number;
  /** The next part; null once every part was taken. */
  next(): Promise<string | null>;
  /**
   * Writes the whole text into a new file at `path` (confined to the folder
   * `within`) without handing its parts to the page; false, with nothing
   * taken or written, where it can only be taken part by part.
   */
  writeInto?(path: string, within: string): Promise<boolean>;
}

export const join = (...segments: string[]): string => segments.join("/");

const NAME_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

/** A temporary file beside `path`, named like the host's own so a leftover is found and swept the same way. */
function temporaryBeside(path: string): string {
  const slash = path.lastIndexOf("/");
  const random = crypto.getRandomValues(new Uint8Array(6));
  const suffix = Array.from(random, (byte) => NAME_CHARS[byte % NAME_CHARS.length]).join("");
  return `${path.slice(0, slash + 1)}.${path.slice(slash + 1)}.tmp-${suffix}`;
}

/** Writes under way, by path: their leftovers are never stale. */
const writing = new Map<string, number>();

async function track<T>(path: string, write: () => Promise<T>): Promise<T> {
  writing.set(path, (writing.get(path) ?? 0) + 1);
  try {
    return await write();
  } finally {
    const left = (writing.get(path) ?? 1) - 1;
    if (left > 0) writing.set(path, left);
    else writing.delete(path);
  }
}

export function workspaceFiles(root: string): WorkspaceFiles {
  const within = { within: root };
  const shown = (path: string) => (path.startsWith(`${root}/`) ? path.slice(root.length + 1) : path);
  const refused = (failure: unknown, path: string, kind?: BoundedKind) => refusalOf(failure, shown(path), kind);

  async function removeStale(folder: string, entries: DirEntry[]): Promise<DirEntry[]> {
    const kept: DirEntry[] = [];
    const now = Date.now();
    for (const entry of entries) {
      const target = leftoverTarget(entry.name);
      if (target === null) {
        kept.push(entry);
        continue;
      }
      if (!entry.isFile || entry.isSymlink || writing.has(join(folder, target)) || !isStale(entry.mtime, now)) continue;
      try {
        await (await loadFs()).remove(join(folder, entry.name), within);
        console.log(`Removed ${shown(join(folder, entry.name))}, left behind by an interrupted save`);
      } catch (failure) {
        console.warn(`Could not remove ${shown(join(folder, entry.name))}:`, refused(failure, folder));
      }
    }
    return kept;
  }

  async function list(folder: string): Promise<DirEntry[]> {
    let entries: DirEntry[];
    try {
      entries = await (await loadFs()).readDir(folder, within);
    } catch (failure) {
      throw refused(failure, folder);
    }
    return removeStale(folder, entries);
  }

  return {
    root,
    shown,
    list,
    async sweep(folder) {
      await list(folder);
    },
    oversized(entry, path, kind) {
      return entry.size > FILE_BOUNDS[kind].maxBytes ? new FileTooLargeError(shown(path), entry.size, kind) : null;
    },
    async readText(path, kind) {
      try {
        return await (await loadFs()).readTextFile(path, { ...within, maxBytes: FILE_BOUNDS[kind].maxBytes });
      } catch (failure) {
        throw refused(failure, path, kind);
      }
    },
    async readLines(path, kind) {
      try {
        return await (await loadFs()).readTextFileLines(path, { ...within, maxBytes: FILE_BOUNDS[kind].maxBytes });
      } catch (failure) {
        throw refused(failure, path, kind);
      }
    },
    async writeText(path, text, kind) {
      const over = utf8LengthOver(text, FILE_BOUNDS[kind].maxBytes);
      if (over !== null) throw new FileTooLargeError(shown(path), over, kind, true);
      await track(path, async () => {
        try {
          await (await loadFs()).writeTextFile(path, text, within);
        } catch (failure) {
          throw refused(failure, path, kind);
        }
      });
    },
    async writeTextParts(path, text, kind) {
      if (text.bytes > FILE_BOUNDS[kind].maxBytes) throw new FileTooLargeError(shown(path), text.bytes, kind, true);
      if (text.count <= 1) return this.writeText(path, (await text.next()) ?? "", kind);
      await track(path, async () => {
        const fs = await loadFs();
        const temporary = temporaryBeside(path);
        try {
          // Each part is let go once written: the page never holds the text whole,
          // and where the text's holder writes it itself, not even a part.
          if (!((await text.writeInto?.(temporary, root)) ?? false)) {
            let append = false;
            for (let part = await text.next(); part !== null; part = await text.next()) {
              await fs.writeTextFile(temporary, part, within, { append });
              append = true;
            }
          }
          await fs.rename(temporary, path, within);
        } catch (failure) {
          await fs.remove(temporary, within).catch((left: unknown) => {
            console.warn(`Could not remove ${shown(temporary)}:`, refused(left, temporary));
          });
          throw refused(failure, path, kind);
        }
      });
    },
    async mkdir(folder) {
      try {
        await (await loadFs()).mkdir(folder, { recursive: true }, within);
      } catch (failure) {
        throw refused(failure, folder);
      }
    },
    async exists(path) {
      try {
        return await (await loadFs()).exists(path, within);
      } catch (failure) {
        throw refused(failure, path);
      }
    },
    async remove(path) {
      try {
        await (await loadFs()).remove(path, within);
      } catch (failure) {
        throw refused(failure, path);
      }
    },
  };
}

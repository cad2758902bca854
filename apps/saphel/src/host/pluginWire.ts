// Command names and argument keys of the host's fs, store and dialog plugins,
// and the decoding of their answers. The typed modules fs.ts, store.ts and
// dialog.ts go through here only, so aligning with the plugins' wire format
// is a change to this file alone.

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
  /** Bytes of a file (of what a link leads to); 0 for anything else. */
  size: number;
  /** Last change in milliseconds since 1970, or null when unknown (a link that leads nowhere). */
  mtime: number | null;
}

export interface WireCall {
  command: string;
  args: Record<string, unknown>;
}

/**
 * Narrows a call to one folder: the host refuses every path of the call that
 * lies outside it once links are resolved, like a path outside its scope.
 */
export interface FsScope {
  within?: string;
}

/** A read that the host refuses, before reading, when the file holds more than `maxBytes`. */
export interface FsReadLimit extends FsScope {
  maxBytes?: number;
}

function withScope(args: Record<string, unknown>, scope: FsReadLimit = {}): Record<string, unknown> {
  const out = { ...args };
  if (scope.within !== undefined) out.within = scope.within;
  if (scope.maxBytes !== undefined) out.maxBytes = scope.maxBytes;
  return out;
}

export const fsWire = {
  mkdir: (path: string, recursive: boolean, scope?: FsScope): WireCall => ({
    command: "plugin:fs|mkdir",
    args: withScope({ path, options: { recursive } }, scope),
  }),
  readDir: (path: string, scope?: FsScope): WireCall => ({
    command: "plugin:fs|read_dir",
    args: withScope({ path }, scope),
  }),
  exists: (path: string, scope?: FsScope): WireCall => ({
    command: "plugin:fs|exists",
    args: withScope({ path }, scope),
  }),
  stat: (path: string, scope?: FsScope): WireCall => ({ command: "plugin:fs|stat", args: withScope({ path }, scope) }),
  readTextFile: (path: string, limit?: FsReadLimit): WireCall => ({
    command: "plugin:fs|read_text_file",
    args: withScope({ path }, limit),
  }),
  writeTextFile: (path: string, contents: string, scope?: FsScope, append = false): WireCall => ({
    command: "plugin:fs|write_text_file",
    args: withScope(append ? { path, contents, options: { append: true } } : { path, contents }, scope),
  }),
  rename: (oldPath: string, newPath: string, scope?: FsScope): WireCall => ({
    command: "plugin:fs|rename",
    args: withScope({ oldPath, newPath, options: {} }, scope),
  }),
  remove: (path: string, scope?: FsScope): WireCall => ({
    command: "plugin:fs|remove",
    args: withScope({ path }, scope),
  }),
  readTextFileLines: (path: string, limit?: FsReadLimit): WireCall => ({
    command: "plugin:fs|read_text_file_lines",
    args: withScope({ path }, limit),
  }),
  readTextFileLinesNext: (rid: number): WireCall => ({ command: "plugin:fs|read_text_file_lines_next", args: { rid } }),
  closeResource: (rid: number): WireCall => ({ command: "plugin:resources|close", args: { rid } }),
};

/**
 * Store commands name their file by `path`; once the file is loaded the
 * plugin's resource id for it goes along as `rid` too.
 */
export const storeWire = {
  load: (file: string): WireCall => ({ command: "plugin:store|load", args: { path: file } }),
  get: (file: string, rid: unknown, key: string): WireCall => ({
    command: "plugin:store|get",
    args: withRid({ path: file, key }, rid),
  }),
  set: (file: string, rid: unknown, key: string, value: unknown): WireCall => ({
    command: "plugin:store|set",
    args: withRid({ path: file, key, value }, rid),
  }),
  delete: (file: string, rid: unknown, key: string): WireCall => ({
    command: "plugin:store|delete",
    args: withRid({ path: file, key }, rid),
  }),
  save: (file: string, rid: unknown): WireCall => ({
    command: "plugin:store|save",
    args: withRid({ path: file }, rid),
  }),
};

function withRid(args: Record<string, unknown>, rid: unknown): Record<string, unknown> {
  return typeof rid === "number" ? { ...args, rid } : args;
}

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  title: string;
  /** A suggested file name, or a path whose folder the dialog opens in. */
  defaultPath?: string;
  filters?: FileFilter[];
}

export const dialogWire = {
  openFolder: (title: string): WireCall => ({
    command: "plugin:dialog|open",
    args: { options: { directory: true, multiple: false, title } },
  }),
  saveFile: (options: SaveDialogOptions): WireCall => ({ command: "plugin:dialog|save", args: { options } }),
};

/** A directory listing: entries without a text name are dropped. */
export function decodeDirEntries(answer: unknown): DirEntry[] {
  if (!Array.isArray(answer)) throw new Error("read_dir answered something that is not a list");
  const entries: DirEntry[] = [];
  for (const raw of answer) {
    if (typeof raw !== "object" || raw === null) continue;
    const entry = raw as Record<string, unknown>;
    if (typeof entry.name !== "string") continue;
    entries.push({
      name: entry.name,
      isDirectory: entry.isDirectory === true,
      isFile: entry.isFile === true,
      isSymlink: entry.isSymlink === true,
      size: typeof entry.size === "number" && entry.size >= 0 ? entry.size : 0,
      mtime: typeof entry.mtime === "number" ? entry.mtime : null,
    });
  }
  return entries;
}

/** One answer of "read_text_file_lines_next": the next line, or null at the end. */
export function decodeNextLine(answer: unknown): string | null {
  const fields = (typeof answer === "object" && answer !== null ? answer : {}) as { line?: unknown; done?: unknown };
  if (fields.done === true) return null;
  if (typeof fields.line !== "string")
    throw new Error("read_text_file_lines_next answered something that is not a line");
  return fields.line;
}

/** A resource id handed out by the host. */
export function decodeRid(answer: unknown): number {
  if (typeof answer !== "number" || !Number.isInteger(answer)) throw new Error("the host answered no resource id");
  return answer;
}

/** A text file's content: text as it is, or the file's bytes decoded as UTF-8. */
export function decodeText(answer: unknown): string {
  if (typeof answer === "string") return answer;
  if (answer instanceof ArrayBuffer) return new TextDecoder("utf-8", { fatal: true }).decode(answer);
  if (Array.isArray(answer) && answer.every((b) => typeof b === "number")) {
    return new TextDecoder("utf-8", { fatal: true }).decode(Uint8Array.from(answer as number[]));
  }
  throw new Error("read_text_file answered something that is not text");
}

export interface FileInfo {
  isFile: boolean;
  isDirectory: boolean;
  size: number;
  mtime: number | null;
}

export function decodeFileInfo(answer: unknown): FileInfo {
  const info = (typeof answer === "object" && answer !== null ? answer : {}) as Record<string, unknown>;
  return {
    isFile: info.isFile === true,
    isDirectory: info.isDirectory === true,
    size: typeof info.size === "number" && info.size >= 0 ? info.size : 0,
    mtime: typeof info.mtime === "number" ? info.mtime : null,
  };
}

/** The store's get answers [value, exists]; a missing key reads as null. */
export function decodeStoreValue(answer: unknown): unknown {
  if (Array.isArray(answer) && answer.length === 2 && typeof answer[1] === "boolean") {
    return answer[1] ? answer[0] : null;
  }
  return answer ?? null;
}

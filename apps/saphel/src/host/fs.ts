// Client of the host's fs plugin. Loaded on first use (see plugins.ts).
import { invoke } from "./invoke";
import {
  decodeDirEntries,
  decodeFileInfo,
  decodeNextLine,
  decodeRid,
  decodeText,
  fsWire,
  type DirEntry,
  type FileInfo,
  type FsReadLimit,
  type FsScope,
  type WireCall,
} from "./pluginWire";

export type { DirEntry, FileInfo, FsReadLimit, FsScope };

function call<T>(wire: WireCall): Promise<T> {
  return invoke<T>(wire.command, wire.args);
}

// Every call may be narrowed to one folder (`within`): see FsScope.

export function mkdir(path: string, options: { recursive?: boolean } = {}, scope?: FsScope): Promise<void> {
  return call<void>(fsWire.mkdir(path, options.recursive === true, scope));
}

export async function readDir(path: string, scope?: FsScope): Promise<DirEntry[]> {
  return decodeDirEntries(await call<unknown>(fsWire.readDir(path, scope)));
}

export async function exists(path: string, scope?: FsScope): Promise<boolean> {
  return (await call<unknown>(fsWire.exists(path, scope))) === true;
}

/** What the host knows of a path; refused (like every fs call) outside the file scope. */
export async function stat(path: string, scope?: FsScope): Promise<FileInfo> {
  return decodeFileInfo(await call<unknown>(fsWire.stat(path, scope)));
}

export async function readTextFile(path: string, limit?: FsReadLimit): Promise<string> {
  return decodeText(await call<unknown>(fsWire.readTextFile(path, limit)));
}

/** Writes the file whole (atomically on the host), or with `append` adds the text at its end (made when missing). */
export function writeTextFile(
  path: string,
  contents: string,
  scope?: FsScope,
  options: { append?: boolean } = {},
): Promise<void> {
  return call<void>(fsWire.writeTextFile(path, contents, scope, options.append === true));
}

/** Moves a file to another path, replacing what was there. */
export function rename(oldPath: string, newPath: string, scope?: FsScope): Promise<void> {
  return call<void>(fsWire.rename(oldPath, newPath, scope));
}

export function remove(path: string, scope?: FsScope): Promise<void> {
  return call<void>(fsWire.remove(path, scope));
}

/** A text file read line by line, without reading the rest of it. */
export interface LineReader {
  /** The next line without its end, or null after the last one (the reader is then closed). */
  next(): Promise<string | null>;
  /** Ends the reading early; harmless after the end. */
  close(): Promise<void>;
}

export async function readTextFileLines(path: string, limit?: FsReadLimit): Promise<LineReader> {
  const rid = decodeRid(await call<unknown>(fsWire.readTextFileLines(path, limit)));
  let done = false;
  return {
    async next() {
      if (done) return null;
      const line = decodeNextLine(await call<unknown>(fsWire.readTextFileLinesNext(rid)));
      if (line === null) done = true;
      return line;
    },
    async close() {
      if (done) return;
      done = true;
      await call<void>(fsWire.closeResource(rid));
    },
  };
}

// Client of the host's fs plugin. Loaded on first use (see plugins.ts).
import { invoke } from "./invoke";
import {
  decodeDirEntries,
  decodeFileInfo,
  decodeText,
  fsWire,
  type DirEntry,
  type FileInfo,
  type WireCall,
} from "./pluginWire";

export type { DirEntry, FileInfo };

function call<T>(wire: WireCall): Promise<T> {
  return invoke<T>(wire.command, wire.args);
}

export function mkdir(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  return call<void>(fsWire.mkdir(path, options.recursive === true));
}

export async function readDir(path: string): Promise<DirEntry[]> {
  return decodeDirEntries(await call<unknown>(fsWire.readDir(path)));
}

export async function exists(path: string): Promise<boolean> {
  return (await call<unknown>(fsWire.exists(path))) === true;
}

/** What the host knows of a path; refused (like every fs call) outside the file scope. */
export async function stat(path: string): Promise<FileInfo> {
  return decodeFileInfo(await call<unknown>(fsWire.stat(path)));
}

export async function readTextFile(path: string): Promise<string> {
  return decodeText(await call<unknown>(fsWire.readTextFile(path)));
}

export function writeTextFile(path: string, contents: string): Promise<void> {
  return call<void>(fsWire.writeTextFile(path, contents));
}

export function remove(path: string): Promise<void> {
  return call<void>(fsWire.remove(path));
}

// Test helper: fs, dialog and store commands served from a real folder with
// node:fs, refusing any path outside the given home folder the way the host's
// file scope does. Never imported by the page.
import { createReadStream, promises as fsp } from "node:fs";
import { createInterface } from "node:readline";
import * as nodePath from "node:path";
import { createFakeHost, type FakeHost } from "./fakeHost";

export interface NodeFsHostOptions {
  home: string;
  /** What the folder picker answers (null: cancelled). */
  pickedFolder?: () => string | null;
}

function text(args: Record<string, unknown>, key: string): string {
  const value = args[key];
  if (typeof value !== "string") throw new Error(`invalid args \`${key}\`: missing required key ${key}`);
  return value;
}

export function createNodeFsHost(options: NodeFsHostOptions): FakeHost {
  const home = nodePath.resolve(options.home);
  const scoped = (args: Record<string, unknown>): string => {
    const path = text(args, "path");
    const resolved = nodePath.resolve(path);
    if (resolved !== home && !resolved.startsWith(home + nodePath.sep)) throw new Error(`forbidden path: ${path}`);
    return resolved;
  };
  const stores = new Map<string, Map<string, unknown>>();
  // Line readers by resource id, reading the file only as far as asked (as the host does).
  const readers = new Map<number, { lines: AsyncIterator<string>; close(): void }>();
  let nextRid = 1;
  const storeOf = (args: Record<string, unknown>) => {
    const file = text(args, "path");
    let store = stores.get(file);
    if (!store) stores.set(file, (store = new Map()));
    return store;
  };
  return createFakeHost({
    "plugin:fs|mkdir": async (args) => {
      const opts = (args.options ?? {}) as { recursive?: boolean };
      await fsp.mkdir(scoped(args), { recursive: opts.recursive === true });
      return null;
    },
    "plugin:fs|read_dir": async (args) => {
      const entries = await fsp.readdir(scoped(args), { withFileTypes: true });
      return entries.map((e) => ({
        name: e.name,
        isDirectory: e.isDirectory(),
        isFile: e.isFile(),
        isSymlink: e.isSymbolicLink(),
      }));
    },
    "plugin:fs|exists": async (args) => {
      try {
        await fsp.access(scoped(args));
        return true;
      } catch {
        return false;
      }
    },
    "plugin:fs|stat": async (args) => {
      const info = await fsp.stat(scoped(args));
      return { isFile: info.isFile(), isDirectory: info.isDirectory() };
    },
    "plugin:fs|read_text_file": async (args) => [...(await fsp.readFile(scoped(args)))],
    "plugin:fs|write_text_file": async (args) => {
      await fsp.writeFile(scoped(args), text(args, "contents"), "utf8");
      return null;
    },
    "plugin:fs|read_text_file_lines": async (args) => {
      const path = scoped(args);
      await fsp.access(path);
      const stream = createReadStream(path, { encoding: "utf8" });
      const lines = createInterface({ input: stream, crlfDelay: Infinity });
      const rid = nextRid++;
      readers.set(rid, { lines: lines[Symbol.asyncIterator](), close: () => (lines.close(), stream.destroy()) });
      return rid;
    },
    "plugin:fs|read_text_file_lines_next": async (args) => {
      const reader = readers.get(args.rid as number);
      if (!reader) throw new Error(`no line reader with resource id ${String(args.rid)}`);
      const next = await reader.lines.next();
      if (next.done) {
        reader.close();
        readers.delete(args.rid as number);
        return { line: null, done: true };
      }
      return { line: next.value, done: false };
    },
    "plugin:resources|close": (args) => {
      readers.get(args.rid as number)?.close();
      readers.delete(args.rid as number);
      return null;
    },
    "plugin:fs|remove": async (args) => {
      await fsp.rm(scoped(args));
      return null;
    },
    "plugin:dialog|open": () => (options.pickedFolder ? options.pickedFolder() : null),
    "plugin:store|load": () => 1,
    "plugin:store|get": (args) => {
      const store = storeOf(args);
      const key = text(args, "key");
      return [store.get(key) ?? null, store.has(key)];
    },
    "plugin:store|set": (args) => {
      storeOf(args).set(text(args, "key"), structuredClone(args.value));
      return null;
    },
    "plugin:store|delete": (args) => {
      storeOf(args).delete(text(args, "key"));
      return null;
    },
    "plugin:store|save": () => null,
  });
}

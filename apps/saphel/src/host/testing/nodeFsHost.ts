// Test helper: fs, dialog and store commands served from a real folder with
// node:fs, refusing any path outside the given home folder the way the host's
// file scope does, and (like the host) a path outside a call's "within"
// folder once its links are resolved, and a read of a file larger than the
// call's "maxBytes". Never imported by the page.
import { createReadStream, promises as fsp, realpathSync } from "node:fs";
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

/** The path with the links of its existing part resolved. */
function realForm(path: string): string {
  const rest: string[] = [];
  let existing = path;
  for (;;) {
    try {
      return nodePath.join(realpathSync(existing), ...rest.reverse());
    } catch {
      const parent = nodePath.dirname(existing);
      if (parent === existing) return path;
      rest.push(nodePath.basename(existing));
      existing = parent;
    }
  }
}

const inside = (path: string, folder: string) => path === folder || path.startsWith(folder + nodePath.sep);

function tooLarge(path: string, size: number, args: Record<string, unknown>): void {
  const max = args.maxBytes;
  if (typeof max === "number" && size > max)
    throw new Error(`file too large: ${path} holds ${size} bytes, more than ${max}`);
}

export function createNodeFsHost(options: NodeFsHostOptions): FakeHost {
  const home = nodePath.resolve(options.home);
  const scoped = (args: Record<string, unknown>, followLast = true): string => {
    const path = text(args, "path");
    const resolved = nodePath.resolve(path);
    if (!inside(resolved, home)) throw new Error(`forbidden path: ${path}`);
    const within = args.within;
    if (typeof within === "string") {
      const folder = nodePath.resolve(within);
      const real = followLast
        ? realForm(resolved)
        : nodePath.join(realForm(nodePath.dirname(resolved)), nodePath.basename(resolved));
      if (!inside(resolved, folder) || !inside(real, realForm(folder)))
        throw new Error(`forbidden path: ${path} (outside ${within})`);
    }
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
      const folder = scoped(args);
      const entries = await fsp.readdir(folder, { withFileTypes: true });
      return Promise.all(
        entries.map(async (e) => {
          const target = await fsp.stat(nodePath.join(folder, e.name)).catch(() => null);
          return {
            name: e.name,
            isDirectory: target?.isDirectory() ?? false,
            isFile: target?.isFile() ?? false,
            isSymlink: e.isSymbolicLink(),
            size: target?.isFile() ? target.size : 0,
            mtime: target ? target.mtimeMs : null,
          };
        }),
      );
    },
    "plugin:fs|exists": async (args) => {
      // A path outside the scope is refused, as the host refuses it, not answered false.
      const path = scoped(args);
      try {
        await fsp.access(path);
        return true;
      } catch {
        return false;
      }
    },
    "plugin:fs|stat": async (args) => {
      const info = await fsp.stat(scoped(args));
      return { isFile: info.isFile(), isDirectory: info.isDirectory(), size: info.size, mtime: info.mtimeMs };
    },
    "plugin:fs|read_text_file": async (args) => {
      const path = scoped(args);
      tooLarge(text(args, "path"), (await fsp.stat(path)).size, args);
      return [...(await fsp.readFile(path))];
    },
    "plugin:fs|write_text_file": async (args) => {
      const append = (args.options as { append?: boolean } | undefined)?.append === true;
      await fsp.writeFile(scoped(args), text(args, "contents"), { encoding: "utf8", flag: append ? "a" : "w" });
      return null;
    },
    "plugin:fs|rename": async (args) => {
      const from = scoped({ ...args, path: text(args, "oldPath") }, false);
      await fsp.rename(from, scoped({ ...args, path: text(args, "newPath") }, false));
      return null;
    },
    "plugin:fs|read_text_file_lines": async (args) => {
      const path = scoped(args);
      tooLarge(text(args, "path"), (await fsp.stat(path)).size, args);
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
      await fsp.rm(scoped(args, false));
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

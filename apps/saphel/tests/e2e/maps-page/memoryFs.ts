// A host object whose fs plugin keeps files in memory, so a page in Chromium
// has a campaign folder of its own that the test can read back.
import type { SaphelHost } from "../../../src/host/hostObject";

export interface MemoryFsHost extends SaphelHost {
  files: Map<string, string>;
  /** The slow-write switch: writes wait until the returned function lets them all go. */
  holdWrites(): () => void;
  /** Writes waiting for the switch. */
  heldWrites(): number;
}

export function memoryFsHost(): MemoryFsHost {
  const files = new Map<string, string>();
  const folders = new Set<string>(["/"]);
  const readers = new Map<number, string[]>();
  let nextRid = 1;
  const parent = (path: string) => path.slice(0, path.lastIndexOf("/")) || "/";
  const mkdirs = (path: string) => {
    for (let p = path; p !== "/" && !folders.has(p); p = parent(p)) folders.add(p);
  };
  const read = (path: string) => {
    const text = files.get(path);
    if (text === undefined) throw new Error(`cannot read ${path}: No such file or directory`);
    return text;
  };
  const commands: Record<string, (args: Record<string, unknown>) => unknown> = {
    "plugin:fs|exists": ({ path }) => files.has(path as string) || folders.has(path as string),
    "plugin:fs|mkdir": ({ path }) => void mkdirs(path as string),
    "plugin:fs|read_dir": ({ path }) =>
      [...files.keys()]
        .filter((f) => parent(f) === path)
        .map((f) => ({ name: f.slice(f.lastIndexOf("/") + 1), isDirectory: false, isFile: true, isSymlink: false })),
    "plugin:fs|read_text_file": ({ path }) => read(path as string),
    "plugin:fs|write_text_file": ({ path, contents, options }) => {
      if (!folders.has(parent(path as string))) throw new Error(`cannot write ${String(path)}: No such directory`);
      const append = (options as { append?: boolean } | undefined)?.append === true;
      files.set(path as string, (append ? (files.get(path as string) ?? "") : "") + (contents as string));
      return null;
    },
    "plugin:fs|rename": ({ oldPath, newPath }) => {
      const text = read(oldPath as string);
      files.delete(oldPath as string);
      files.set(newPath as string, text);
      return null;
    },
    "plugin:fs|remove": ({ path }) => void files.delete(path as string),
    "plugin:fs|read_text_file_lines": ({ path }) => {
      const rid = nextRid++;
      readers.set(rid, read(path as string).split("\n"));
      return rid;
    },
    "plugin:fs|read_text_file_lines_next": ({ rid }) => {
      const line = readers.get(rid as number)?.shift();
      if (line === undefined) {
        readers.delete(rid as number);
        return { line: null, done: true };
      }
      return { line, done: false };
    },
    "plugin:resources|close": ({ rid }) => void readers.delete(rid as number),
  };
  let gate: Promise<void> | null = null;
  let held = 0;
  return {
    os: "linux",
    files,
    holdWrites() {
      let release = () => {};
      gate = new Promise<void>((resolve) => (release = resolve));
      return () => {
        gate = null;
        release();
      };
    },
    heldWrites: () => held,
    async invoke(command, args = {}) {
      const run = commands[command];
      if (!run) throw `Command ${command} not found`;
      if (command === "plugin:fs|write_text_file" && gate) {
        held += 1;
        await gate;
        held -= 1;
      }
      try {
        return run(args);
      } catch (error) {
        throw error instanceof Error ? error.message : String(error);
      }
    },
    registerCallback: () => 0,
    unregisterCallback: () => {},
  };
}

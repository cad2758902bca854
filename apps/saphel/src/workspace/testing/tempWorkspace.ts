// A workspace folder under a temporary home for each test, with a fake host
// whose fs, dialog and store commands work on the real folder (refusing paths
// outside the home, as the host's file scope does).
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, vi } from "vitest";
import { installHost } from "../../host/testing/fakeHost";
import { createNodeFsHost } from "../../host/testing/nodeFsHost";

export interface TempWorkspace {
  home: string;
  /** The workspace root, <home>/Workspace. */
  root: string;
  /** What the folder picker answers; null is a cancelled picker. */
  picked: string | null;
  host: ReturnType<typeof createNodeFsHost>;
}

/** Makes a fresh home, workspace and host before each test and removes them after it. */
export function tempWorkspaceForEachTest(prefix: string): TempWorkspace {
  const ws = {} as TempWorkspace;
  let restore = () => {};
  beforeEach(() => {
    ws.home = mkdtempSync(join(tmpdir(), prefix));
    ws.root = join(ws.home, "Workspace");
    mkdirSync(ws.root);
    ws.picked = ws.root;
    ws.host = createNodeFsHost({ home: ws.home, pickedFolder: () => ws.picked });
    restore = installHost(ws.host);
  });
  afterEach(() => {
    restore();
    rmSync(ws.home, { recursive: true, force: true });
    vi.restoreAllMocks();
  });
  return ws;
}

/** Writes the files of a pack folder in <root>/<folder>/<name>; values that are not text go as JSON. */
export function writePackFiles(
  root: string,
  folder: "localfrag" | "frag",
  name: string,
  files: Record<string, unknown>,
): void {
  for (const [rel, value] of Object.entries(files)) {
    const full = join(root, folder, name, rel);
    mkdirSync(join(full, ".."), { recursive: true });
    writeFileSync(full, typeof value === "string" ? value : JSON.stringify(value));
  }
}

/** Every file under a folder with its bytes (folders as "<dir>"), to show what was or was not written. */
export function snapshot(dir: string): Record<string, string> {
  const out: Record<string, string> = {};
  for (const entry of readdirSync(dir, { recursive: true, withFileTypes: true })) {
    const full = join(entry.parentPath, entry.name);
    out[full.slice(dir.length)] = entry.isFile() ? readFileSync(full, "utf8") : "<dir>";
  }
  return out;
}

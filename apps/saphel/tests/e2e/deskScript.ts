// A page script for the desktop host's test build: the shared desk kit, then
// the script with its settings filled in.
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const here = fileURLToPath(new URL(".", import.meta.url));

/** Writes `file`: desk-kit.js followed by `script` (a path under this folder) with `__SETTINGS__` replaced. */
export function writeDeskScript(file: string, script: string, settings: unknown): string {
  const kit = readFileSync(join(here, "desk-kit.js"), "utf8");
  const body = readFileSync(join(here, script), "utf8").replace("__SETTINGS__", JSON.stringify(settings));
  writeFileSync(file, `${kit}\n${body}`);
  return file;
}

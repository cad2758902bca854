// A page script for the desktop host's test build: the shared desk kit, then
// the script with its settings filled in; and the check of how its run ended.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { hostFindings, type DesktopHost } from "./sessions-host/desktopHost";

const here = fileURLToPath(new URL(".", import.meta.url));

/**
 * Writes `file`: desk-kit.js, then the `helpers` scripts, then `script` (all
 * paths under this folder) with `__SETTINGS__` replaced.
 */
export function writeDeskScript(file: string, script: string, settings: unknown, helpers: string[] = []): string {
  const parts = ["desk-kit.js", ...helpers].map((name) => readFileSync(join(here, name), "utf8"));
  const body = readFileSync(join(here, script), "utf8").replace("__SETTINGS__", JSON.stringify(settings));
  writeFileSync(file, [...parts, body].join("\n"));
  return file;
}

/** Waits for a desk probe's run to end and asserts it passed every check and reached "phase <phase> ran to the end". */
export async function expectDeskPhase(host: DesktopHost, phase: string, timeoutMs: number): Promise<void> {
  const { status, lines } = await hostFindings(host, timeoutMs);
  const output = host.output();
  assert.deepEqual(
    lines.filter((line) => line.startsWith("FAIL")),
    [],
    output,
  );
  assert.ok(
    lines.some((line) => line.includes(`phase ${phase} ran to the end`)),
    output,
  );
  assert.equal(status, 0, output);
}

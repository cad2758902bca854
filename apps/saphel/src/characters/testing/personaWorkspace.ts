// Test helper: a real workspace folder under a temporary home, named by the
// settings, with a fake host serving it; a fresh persona store for each
// test; and persona records and files to put in it. Never imported by the page.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { beforeEach } from "vitest";
import { useSettingsStore } from "../../frame/settings/useSettingsStore";
import { tempWorkspaceForEachTest, type TempWorkspace } from "../../workspace/testing/tempWorkspace";
import type { PersonaRecord } from "../persona/personaRecord";
import { usePersonaStore } from "../store/usePersonaStore";

export { samplePersona } from "./samplePersona";

const settingsInitial = useSettingsStore.getState();
const storeInitial = usePersonaStore.getState();

/** A workspace for each test, named by the settings, and the persona store as at start. */
export function personaWorkspaceForEachTest(prefix: string): TempWorkspace {
  const ws = tempWorkspaceForEachTest(prefix);
  beforeEach(() => {
    useSettingsStore.setState({ ...settingsInitial, workspacePath: ws.root }, true);
    usePersonaStore.getState().clearCohortes();
    usePersonaStore.getState().clearPersonaStates();
    usePersonaStore.setState(storeInitial, true);
  });
  return ws;
}

export const personaeFolder = (root: string) => join(root, "personae");

/** Writes a ".per" file (a record as version "1.0", or any other content) into the personae folder. */
export function writePerFile(root: string, fileName: string, content: unknown): string {
  mkdirSync(personaeFolder(root), { recursive: true });
  const path = join(personaeFolder(root), fileName);
  writeFileSync(path, typeof content === "string" ? content : JSON.stringify(content, null, 2));
  return path;
}

export function writePersona(root: string, persona: PersonaRecord, version = "1.0"): string {
  return writePerFile(root, `${persona.personaId}.per`, { version, persona });
}

export function readPerFile(root: string, personaId: string): { version: string; persona: PersonaRecord } | null {
  const path = join(personaeFolder(root), `${personaId}.per`);
  return existsSync(path) ? JSON.parse(readFileSync(path, "utf8")) : null;
}

/** A campaign folder in the workspace, with files in it. */
export function writeCampaignFiles(root: string, slug: string, files: Record<string, unknown>): string {
  const folder = join(root, "fabulae", slug);
  mkdirSync(folder, { recursive: true });
  for (const [name, value] of Object.entries(files)) {
    writeFileSync(join(folder, name), typeof value === "string" ? value : JSON.stringify(value, null, 2));
  }
  return folder;
}

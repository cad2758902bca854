// Test helper: a real workspace folder under a temporary home, named by the
// settings, with a fake host serving it; a fresh persona store for each
// test; and persona records and files to put in it. Never imported by the page.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { beforeEach } from "vitest";
import { useSettingsStore } from "../../frame/settings/useSettingsStore";
import { tempWorkspaceForEachTest, type TempWorkspace } from "../../workspace/testing/tempWorkspace";
import { LOCAL_PLAYER_ID, personaKey, type PersonaRecord } from "../persona/personaRecord";
import { defaultSparkle } from "../rules/sparkle";
import { usePersonaStore } from "../store/usePersonaStore";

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

let counter = 0;

/** A persona record as the store makes one; `fields` replace its own. */
export function samplePersona(fields: Partial<PersonaRecord> = {}): PersonaRecord {
  counter += 1;
  const personaId = fields.personaId ?? `00000000-0000-4000-8000-${String(counter).padStart(12, "0")}`;
  const playerId = fields.playerId ?? LOCAL_PLAYER_ID;
  return {
    id: personaKey(playerId, personaId),
    playerId,
    personaId,
    name: { nomen: `Persona ${counter}` },
    race: "tidekin",
    sparkle: defaultSparkle(),
    skills: {},
    points: { abilityPoints: 0, skillPoints: 0, sparklePoints: 0 },
    equipment: { equipped: [], inventory: [] },
    creation: { type: "complexity-buy", budget: 30, spent: 0 },
    createdAt: "2026-01-02T03:04:05.678Z",
    updatedAt: "2026-01-02T03:04:05.678Z",
    mtm: 1,
    momentvm: 0,
    ...fields,
  };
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

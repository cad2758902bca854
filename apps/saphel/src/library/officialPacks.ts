// The service's official packs: its list entries, and the descriptors under
// which they join the workspace's packs. A workspace pack with the same
// manifest id always wins over the official one.
import type { ContentPackDescriptor, ContentPackManifest } from "../workspace/records";

export interface OfficialPackEntry {
  id: string;
  name: string;
  version: string;
  tovrinVersion?: string;
}

export const OFFICIAL_PATH_PREFIX = "official:";

export interface OfficialPackDescriptor {
  path: string;
  manifest: ContentPackManifest;
  isOfficial: true;
}

/** A pack CODEX offers: one of the workspace's, or an official one. */
export type CodexPackDescriptor = ContentPackDescriptor | OfficialPackDescriptor;

export function isOfficialDescriptor(pack: CodexPackDescriptor): pack is OfficialPackDescriptor {
  return "isOfficial" in pack && pack.isOfficial === true;
}

export function officialDescriptor(entry: OfficialPackEntry): OfficialPackDescriptor {
  return {
    path: OFFICIAL_PATH_PREFIX + entry.id,
    manifest: {
      id: entry.id,
      name: entry.name,
      version: entry.version,
      tovrinVersion: entry.tovrinVersion ?? "1.0.0",
    },
    isOfficial: true,
  };
}

/** The workspace's packs as they are, then every official pack that no workspace pack stands for. */
export function codexPackList(
  workspacePacks: readonly ContentPackDescriptor[],
  official: readonly OfficialPackEntry[],
): CodexPackDescriptor[] {
  const local = new Set(workspacePacks.map((pack) => pack.manifest.id));
  return [...workspacePacks, ...official.filter((entry) => !local.has(entry.id)).map(officialDescriptor)];
}

const isText = (value: unknown): value is string => typeof value === "string";

/**
 * The entries of the service's list answer. An answer without a list counts
 * as an empty list; an entry without a text id, name and version, or with an
 * id listed before, is left out with a warning. Other fields are dropped.
 */
export function parseOfficialList(answer: unknown): OfficialPackEntry[] {
  const list =
    typeof answer === "object" && answer !== null ? (answer as { fragmenta?: unknown }).fragmenta : undefined;
  if (!Array.isArray(list)) return [];
  const entries: OfficialPackEntry[] = [];
  const seen = new Set<string>();
  list.forEach((item: unknown, index) => {
    const { id, name, version, tovrinVersion } = (typeof item === "object" && item !== null ? item : {}) as Record<
      string,
      unknown
    >;
    if (!isText(id) || id === "" || !isText(name) || !isText(version)) {
      console.warn(`Skipped official fragmentum entry ${index}: it needs a text id, name and version`);
      return;
    }
    if (seen.has(id)) {
      console.warn(`Skipped official fragmentum entry ${index}: the id ${id} is listed twice`);
      return;
    }
    seen.add(id);
    entries.push(isText(tovrinVersion) ? { id, name, version, tovrinVersion } : { id, name, version });
  });
  return entries;
}

export interface PackLabels {
  name: string;
  id: string;
  version: string;
}

/** What a pack list shows of a pack: its manifest's name, id and version as text (a manifest read from disk may hold anything). */
export function packLabels(pack: CodexPackDescriptor): PackLabels {
  const text = (value: unknown) => (typeof value === "string" ? value : "");
  const { name, id, version } = pack.manifest as Record<string, unknown>;
  return { name: text(name) || text(id) || pack.path, id: text(id), version: text(version) };
}

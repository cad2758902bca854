// Official archives already read in this page, by pack id and version, so
// that showing a pack again does not download it again. The newest few are
// kept; a pack the service lists under a new version is fetched anew.
import type { ArchiveContents } from "./contentPackArchive";

export const KEPT_ARCHIVES = 16;

const kept = new Map<string, ArchiveContents>();

const keyOf = (packId: string, version: string) => `${packId}\u0000${version}`;

export function keptArchive(packId: string, version: string): ArchiveContents | undefined {
  const key = keyOf(packId, version);
  const contents = kept.get(key);
  if (contents) {
    kept.delete(key);
    kept.set(key, contents);
  }
  return contents;
}

export function keepArchive(packId: string, version: string, contents: ArchiveContents): void {
  const key = keyOf(packId, version);
  kept.delete(key);
  kept.set(key, contents);
  while (kept.size > KEPT_ARCHIVES) kept.delete(kept.keys().next().value!);
}

export function forgetKeptArchives(): void {
  kept.clear();
}

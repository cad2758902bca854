import type { ContentPackManifest } from "./records";

/** "com.tovrin." and the name lower-cased, every run of white space made one "-" (nothing trimmed). */
export function packIdFor(name: string): string {
  return `com.tovrin.${name.toLowerCase().replace(/\s+/g, "-")}`;
}

/** The manifest of a new pack, with the caller's extra fields applied over the four of its own. */
export function newManifest(name: string, extra: Record<string, unknown> = {}): ContentPackManifest {
  return { id: packIdFor(name), name, version: "0.1.0", tovrinVersion: "1.0.0", ...extra };
}

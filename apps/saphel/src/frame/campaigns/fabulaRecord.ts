// The campaign record, its slug and the checks that keep its file and folder
// inside the workspace's "fabulae" folder.

export interface FabulaMember {
  userId: string;
  name: string;
  role: "dm" | "player";
}

export interface FabulaRecord {
  id: string;
  name: string;
  description?: string;
  ownerId: string;
  fragmenta: string[];
  members: FabulaMember[];
  createdAt: string;
  path: string;
}

export const DEFAULT_FRAGMENTA = ["com.tovrin.corv1"];
export const FABULAE_FOLDER = "fabulae";

/**
 * Longest slug: it names the campaign's file and folder, and every name the
 * form accepts must give a file name the disk can hold (with ".json").
 */
export const MAX_FABULA_SLUG_LENGTH = 64;

/**
 * Lower case; every run of characters other than a-z and 0-9 becomes one "-";
 * no "-" at either end; cut to the first 64 characters (again without a
 * trailing "-").
 */
export function slugifyFabulaName(name: string): string {
  return name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-/, "")
    .slice(0, MAX_FABULA_SLUG_LENGTH)
    .replace(/-$/, "");
}

/** The part of a campaign id that names its file: after the first ":" up to a second one, or the whole id. */
export function fabulaFileStem(id: string): string {
  const parts = id.split(":");
  return parts.length > 1 ? parts[1] : parts[0];
}

/** One folder or file name: not empty, not "." or "..", without separators or control characters. */
export function isSafeFabulaStem(stem: string): boolean {
  return (
    stem !== "" &&
    stem !== "." &&
    stem !== ".." &&
    ![...stem].some((c) => c === "/" || c === "\\" || c.charCodeAt(0) < 0x20)
  );
}

/** True when the record's file and its folder both stay directly inside "fabulae". */
export function hasSafeFabulaLocation(record: Pick<FabulaRecord, "id" | "path">): boolean {
  const prefix = `${FABULAE_FOLDER}/`;
  return (
    isSafeFabulaStem(fabulaFileStem(record.id)) &&
    record.path.startsWith(prefix) &&
    isSafeFabulaStem(record.path.slice(prefix.length))
  );
}

export function isFabulaRecord(value: unknown): value is FabulaRecord {
  if (typeof value !== "object" || value === null) return false;
  const r = value as Partial<FabulaRecord>;
  return (
    typeof r.id === "string" &&
    typeof r.name === "string" &&
    typeof r.ownerId === "string" &&
    Array.isArray(r.fragmenta) &&
    Array.isArray(r.members) &&
    typeof r.path === "string"
  );
}

export interface FabulaOwner {
  id: string;
  name: string;
}

/** A new campaign record; its keys are in the order of the campaign file. */
export function buildFabulaRecord(
  name: string,
  description: string | undefined,
  owner: FabulaOwner | null,
  now = new Date(),
): FabulaRecord {
  const slug = slugifyFabulaName(name);
  const ownerId = owner ? owner.id : "local";
  const record: FabulaRecord = { id: `${ownerId}:${slug}`, name } as FabulaRecord;
  if (description !== undefined) record.description = description;
  record.ownerId = ownerId;
  record.fragmenta = [...DEFAULT_FRAGMENTA];
  record.members = owner ? [{ userId: owner.id, name: owner.name, role: "dm" }] : [];
  record.createdAt = now.toISOString();
  record.path = `${FABULAE_FOLDER}/${slug}`;
  return record;
}

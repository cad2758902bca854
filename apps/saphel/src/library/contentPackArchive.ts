// The official pack archive: a zip with an optional "manifest.json" at its
// top and one record per JSON entry in the kind folders. It is read in
// memory, nothing of it is written anywhere. Bad record entries are skipped
// with a warning that names them; an archive that cannot be read, breaks the
// limits, or holds an unreadable manifest fails as a whole.
import type { ContentPack, ContentPackManifest, PackRecord } from "../workspace/records";
import { ARCHIVE_LIMITS, type ArchiveLimits } from "./archiveLimits";
import { keepArchive, keptArchive } from "./archiveCache";
import { formatBytes } from "../workspace/fileBounds";
import { downloadBytes, HttpStatusError, isAbort } from "./boundedDownload";
import { officialArchiveUrl } from "./serviceAddresses";

/** The kinds an archive holds, in the order their folder names are tried. */
export const ARCHIVE_KINDS = [
  "tags",
  "dictionary",
  "gambits",
  "virtutes",
  "artes",
  "modules",
  "characters",
  "loculi",
  "vivora",
] as const;
export type ArchiveKind = (typeof ARCHIVE_KINDS)[number];

/** A pack read from an archive: a `ContentPack` without skills and sub-sparkles. */
export type ArchivePack = Omit<ContentPack, "skills" | "subSparkles">;

export interface ArchiveContents {
  pack: ArchivePack;
  /** Names of the record entries that were skipped, in archive order. */
  skipped: string[];
}

/** The archive as a whole cannot be used. */
export class ArchiveError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "ArchiveError";
  }
}

export const MANIFEST_ENTRY = "manifest.json";

export function defaultManifest(packId: string): ContentPackManifest {
  return { id: packId, name: packId, version: "1.0.0", tovrinVersion: "1.0.0" };
}

/** The kind whose folder an entry lies in (at any depth below it), or null. */
export function archiveKindOf(entryName: string): ArchiveKind | null {
  return ARCHIVE_KINDS.find((kind) => entryName.startsWith(`${kind}/`)) ?? null;
}

type Unzip = typeof import("fflate").unzipSync;
let unzipLoader: Promise<Unzip> | null = null;

/** The zip reader, loaded with the first archive and kept. */
function loadUnzip(): Promise<Unzip> {
  unzipLoader ??= import("fflate").then(
    (module) => module.unzipSync,
    (failure: unknown) => {
      unzipLoader = null;
      throw failure;
    },
  );
  return unzipLoader;
}

const describe = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

const utf8 = new TextDecoder("utf-8", { fatal: true });

function parseJson(bytes: Uint8Array): unknown {
  return JSON.parse(utf8.decode(bytes));
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Why an entry's parsed value is no record, or null when it is one. */
function recordProblem(value: unknown): string | null {
  if (!isPlainObject(value)) return "a record is a JSON object";
  if (typeof value.id !== "string" || value.id === "") return "a record needs a text id";
  if (typeof value.name !== "string") return "a record needs a text name";
  return null;
}

function emptyPack(manifest: ContentPackManifest): ArchivePack {
  return {
    manifest,
    characters: [],
    gambits: [],
    modules: [],
    loculi: [],
    tags: [],
    dictionary: [],
    virtutes: [],
    artes: [],
    vivora: [],
  };
}

/** Reads an archive's bytes into a pack, for the pack id it was requested under. */
export async function openContentPackArchive(
  bytes: Uint8Array,
  packId: string,
  limits: ArchiveLimits = ARCHIVE_LIMITS,
): Promise<ArchiveContents> {
  const label = `The archive of fragmentum ${packId}`;
  if (bytes.byteLength > limits.maxArchiveBytes) {
    throw new ArchiveError(`${label} is larger than ${formatBytes(limits.maxArchiveBytes)}`);
  }
  const unzip = await loadUnzip();
  const order: string[] = [];
  const taken = new Set<string>();
  const duplicates: string[] = [];
  let entries = 0;
  let declared = 0;
  let files: Record<string, Uint8Array>;
  try {
    files = unzip(bytes, {
      filter(file) {
        entries += 1;
        if (entries > limits.maxEntries)
          throw new ArchiveError(`${label} holds more than ${limits.maxEntries} entries`);
        declared += file.originalSize;
        if (declared > limits.maxUncompressedBytes) {
          throw new ArchiveError(`${label} unpacks to more than ${formatBytes(limits.maxUncompressedBytes)}`);
        }
        const name = file.name;
        if (name.endsWith("/")) return false;
        if (name !== MANIFEST_ENTRY && archiveKindOf(name) === null) return false;
        if (taken.has(name)) {
          duplicates.push(name);
          return false;
        }
        taken.add(name);
        order.push(name);
        return true;
      },
    });
  } catch (failure) {
    if (failure instanceof ArchiveError) throw failure;
    throw new ArchiveError(`${label} cannot be read: ${describe(failure)}`);
  }

  let manifest = defaultManifest(packId);
  if (files[MANIFEST_ENTRY]) {
    let parsed: unknown;
    try {
      parsed = parseJson(files[MANIFEST_ENTRY]);
    } catch (failure) {
      throw new ArchiveError(`${label} holds an unreadable ${MANIFEST_ENTRY}: ${describe(failure)}`);
    }
    if (!isPlainObject(parsed)) throw new ArchiveError(`${label} holds a ${MANIFEST_ENTRY} that is not an object`);
    manifest = parsed as ContentPackManifest;
  }

  const pack = emptyPack(manifest);
  const skipped: string[] = [];
  const skip = (name: string, reason: unknown) => {
    console.warn(`Failed to parse ${name}:`, reason);
    skipped.push(name);
  };
  for (const name of order) {
    const kind = archiveKindOf(name);
    if (kind === null) continue;
    let value: unknown;
    try {
      value = parseJson(files[name]);
    } catch (failure) {
      skip(name, failure);
      continue;
    }
    const problem = recordProblem(value);
    if (problem) skip(name, problem);
    else (pack[kind] as PackRecord[]).push(value as PackRecord);
  }
  for (const name of duplicates) skip(name, "the archive holds this entry more than once; the first is read");
  return { pack, skipped };
}

export interface ArchiveRequest {
  /** The version the service lists for the pack: an archive read before under the same id and version is not fetched again. */
  version?: string;
  signal?: AbortSignal;
  limits?: ArchiveLimits;
}

/** Downloads a pack's archive; a status outside 2xx fails with `HttpStatusError`. */
export function downloadOfficialArchive(packId: string, request: ArchiveRequest = {}): Promise<Uint8Array> {
  const limits = request.limits ?? ARCHIVE_LIMITS;
  return downloadBytes(officialArchiveUrl(packId), {
    timeoutMs: limits.timeoutMs,
    maxBytes: limits.maxArchiveBytes,
    signal: request.signal,
  });
}

/** A download of an archive failed: the service refused it (`status`), or it broke off or ran out of time. */
export class ArchiveDownloadError extends Error {
  constructor(
    message: string,
    readonly status?: number,
  ) {
    super(message);
    this.name = "ArchiveDownloadError";
  }
}

/** The download failure as the reader reports it; an abort stays an abort. */
function archiveDownloadFailure(packId: string, failure: unknown): unknown {
  if (failure instanceof HttpStatusError) {
    return new ArchiveDownloadError(`Failed to download fragmentum ${packId}: ${failure.status}`, failure.status);
  }
  if (failure instanceof Error && !isAbort(failure)) {
    return new ArchiveDownloadError(`Failed to download fragmentum ${packId}: ${failure.message}`);
  }
  return failure;
}

/** Downloads and reads an official pack, with the names of the entries it skipped. */
export async function fetchContentPackArchive(packId: string, request: ArchiveRequest = {}): Promise<ArchiveContents> {
  const kept = request.version === undefined ? undefined : keptArchive(packId, request.version);
  if (kept) return kept;
  let bytes: Uint8Array;
  try {
    bytes = await downloadOfficialArchive(packId, request);
  } catch (failure) {
    throw archiveDownloadFailure(packId, failure);
  }
  const contents = await openContentPackArchive(bytes, packId, request.limits);
  if (request.version !== undefined) keepArchive(packId, request.version, contents);
  return contents;
}

/** Downloads and reads an official pack. */
export async function readContentPackArchive(packId: string, request: ArchiveRequest = {}): Promise<ArchivePack> {
  return (await fetchContentPackArchive(packId, request)).pack;
}

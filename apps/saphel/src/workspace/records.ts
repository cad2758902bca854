// Shapes of a content pack: its manifest, the record kinds, the pack as it
// is passed around (descriptor) and loaded whole. Records are plain JSON
// objects; fields a file carries beyond those named here are kept.
import type { WorkspaceDirHandle } from "./dirHandle";

/** Any record as read from a file: an object with an id and whatever else it holds. */
export interface PackRecord {
  id: string;
  name?: string;
  [field: string]: unknown;
}

export interface ContentPackManifest {
  id: string;
  name: string;
  version: string;
  tovrinVersion: string;
  [field: string]: unknown;
}

export type PackSource = "local" | "downloaded";

export interface ContentPackDescriptor {
  /** Host: the pack folder's absolute path. Browser: the pack folder's name. */
  path: string;
  /** The pack folder's name (not the manifest's name). */
  name: string;
  manifest: ContentPackManifest;
  /** The pack folder's handle, browser back-end only. */
  handle?: WorkspaceDirHandle;
  source: PackSource;
}

export interface TagReference {
  tagId: string;
  value?: string;
}

export interface GambitOutcome {
  text: string;
}

export interface TagRecord extends PackRecord {
  name: string;
  lowConsensus?: string;
  color?: string;
  class?: string;
  order?: number;
  description?: string;
}

export interface DictionaryTermRecord extends PackRecord {
  name: string;
  lowConsensus?: string;
  color?: string;
  description?: string;
}

export interface GambitRecord extends PackRecord {
  name: string;
  addOnCost: string;
  outcomes: { triumphus: GambitOutcome; successus: GambitOutcome; clades: GambitOutcome; calamitas: GambitOutcome };
  description?: string;
  tags?: TagReference[];
}

export interface VirtusRecord extends PackRecord {
  name: string;
  lowConsensus?: string;
  color?: string;
  condition?: string;
  description?: string;
}

export interface ArsAbility {
  type: "gambit" | "virtus";
  referenceId: string;
  peritia: number;
  postulata?: string;
}

export interface ArsRecord extends PackRecord {
  name: string;
  abilities: ArsAbility[];
  lowConsensus?: string;
  color?: string;
  insigne?: string;
  parent?: string;
  description?: string;
}

export interface ModuleRecord extends PackRecord {
  name: string;
  complexitas: string;
  tags: TagReference[];
  lowConsensus?: string;
  color?: string;
  description?: string;
  grantsVirtutes?: string[];
  grantsGambits?: string[];
}

export interface LoculusRecord extends PackRecord {
  name: string;
  type: string;
  mass: number;
}

export type VivorumCategory = "tovrinborn" | "construct" | "beast" | "eldritch" | "undead" | "celestial" | "other";

export interface VivorumRecord extends PackRecord {
  name: string;
  category: string;
  lowConsensus?: string;
  color?: string;
  playable?: boolean;
  description?: string;
  lore?: string;
  gambits?: string[];
  virtutes?: string[];
  equipment?: { loculi?: string[]; modules?: string[] };
  tags?: string[];
  baseSparkle?: Record<string, unknown>;
}

export interface CharacterRecord extends PackRecord {
  name: string;
}

/** A record kind of a pack that could not be read: the file that stopped it (inside the workspace) and why. */
export interface UnreadKind {
  /** The kind's key in a `ContentPack` ("tags", "subSparkles"). */
  packKey: string;
  file: string;
  reason: string;
}

export interface ContentPack {
  manifest: ContentPackManifest;
  /** The kinds read as empty because a file of theirs could not be read; absent when every kind was read. */
  unread?: UnreadKind[];
  characters: CharacterRecord[];
  gambits: GambitRecord[];
  modules: ModuleRecord[];
  loculi: LoculusRecord[];
  tags: TagRecord[];
  skills: PackRecord[];
  subSparkles: PackRecord[];
  dictionary: DictionaryTermRecord[];
  virtutes: VirtusRecord[];
  artes: ArsRecord[];
  vivora: VivorumRecord[];
}

export interface PackIndex {
  /** As in `ContentPack`: the indexed kinds left empty because a file of theirs could not be read. */
  unread?: UnreadKind[];
  tags: TagRecord[];
  dictionary: DictionaryTermRecord[];
  gambits: GambitRecord[];
  virtutes: VirtusRecord[];
  artes: ArsRecord[];
  modules: ModuleRecord[];
  vivora: VivorumRecord[];
}

export interface WorkspaceChoice {
  path: string;
  handle?: WorkspaceDirHandle;
}

/**
 * A cost or formula field ("Add-On Cost", "Complexitās") as text: packs hold
 * text there ("5", "2x", "Mag+1"), but a pack written by hand or by another
 * tool may hold a plain number, which is shown as the number it is.
 */
export function formulaText(value: unknown): string {
  if (typeof value === "string") return value;
  return typeof value === "number" && Number.isFinite(value) ? String(value) : "";
}

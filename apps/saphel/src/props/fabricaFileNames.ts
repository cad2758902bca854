// Where a prop's file lives: "<workspace>/fabricae/<slug>-<last eight of id>.fabrica".
// Should that name be held by another prop (ids that end alike), the prop
// takes the longer name "<slug>-<whole id>.fabrica" instead.
import { requireSegment } from "../workspace/safeNames";
import { requireFabricaId } from "./fabricaIds";

export const FABRICAE_FOLDER = "fabricae";
export const FABRICA_EXTENSION = ".fabrica";

const SLUG_LENGTH = 50;
const ID_TAIL_LENGTH = 8;

export function fabricaeFolderPath(workspacePath: string): string {
  return `${workspacePath}/${FABRICAE_FOLDER}`;
}

/**
 * The slug of a name: only ASCII letters, digits, "_", "-" and white space
 * kept, each run of white space made one "-", lower-cased, the first 50
 * characters. Blanks at either end are not trimmed: they become "-".
 */
export function slugifyFabricaName(name: string): string {
  return name
    .replace(/[^A-Za-z0-9_\-\s]/g, "")
    .replace(/\s+/g, "-")
    .toLowerCase()
    .slice(0, SLUG_LENGTH);
}

/** The usual file name of a prop; the id is checked before it becomes part of the name. */
export function fabricaFileName(name: string, id: string): string {
  const tail = requireFabricaId(id).slice(-ID_TAIL_LENGTH);
  return requireSegment(`${slugifyFabricaName(name)}-${tail}${FABRICA_EXTENSION}`, "fabrica file name");
}

/** The file name a prop takes when its usual one belongs to another prop. */
export function fabricaLongFileName(name: string, id: string): string {
  return requireSegment(`${slugifyFabricaName(name)}-${requireFabricaId(id)}${FABRICA_EXTENSION}`, "fabrica file name");
}

/** Whether a file name is one that the prop of this id may have been saved under. */
export function mayHoldFabrica(fileName: string, id: string): boolean {
  const tail = requireFabricaId(id).slice(-ID_TAIL_LENGTH);
  return fileName.endsWith(`-${tail}${FABRICA_EXTENSION}`) || fileName.endsWith(`-${id}${FABRICA_EXTENSION}`);
}

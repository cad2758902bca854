// The prop types offered for creation, with their labels, descriptions and
// icons, and how a type is written for the user.
import type { FabricaType } from "../fabricaRecord";

export interface FabricaTypeChoice {
  type: FabricaType;
  label: string;
  description: string;
  /** The icon in the browser's create dialog. */
  icon: string;
  /** The icon in the type picker. */
  pickerIcon: string;
}

export const FABRICA_TYPE_CHOICES: readonly FabricaTypeChoice[] = [
  {
    type: "paper-meeple",
    label: "Paper Meeple",
    description: "2D billboard on base",
    icon: "meeple",
    pickerIcon: "meeple",
  },
  {
    type: "sculpted-meeple",
    label: "Sculpted Meeple",
    description: "3D model on base",
    icon: "persona",
    pickerIcon: "persona",
  },
  {
    type: "paper-object",
    label: "Paper Object",
    description: "2D billboard, no base",
    icon: "image",
    pickerIcon: "image",
  },
  {
    type: "sculpted-object",
    label: "Sculpted Object",
    description: "3D model, no base",
    icon: "home",
    pickerIcon: "cube",
  },
];

/** "sculpted-object" → "Sculpted Object": the first "-" becomes a blank, each word capitalised. */
export function typeLabel(type: string): string {
  return type
    .replace("-", " ")
    .split(" ")
    .map((word) => (word ? word[0].toUpperCase() + word.slice(1) : word))
    .join(" ");
}

export type TypeFilter = "all" | "meeple" | "object";

export interface Searchable {
  name: string;
  type: string;
  tags?: string[];
}

/** The props the browser shows for a type filter and a search text (name or any tag, ignoring case). */
export function filterFabricae<T extends Searchable>(records: readonly T[], search: string, filter: TypeFilter): T[] {
  const needle = search.trim().toLowerCase();
  return records.filter((record) => {
    if (filter !== "all" && !record.type.endsWith(filter)) return false;
    if (!needle) return true;
    if (record.name.toLowerCase().includes(needle)) return true;
    return (record.tags ?? []).some((tag) => tag.toLowerCase().includes(needle));
  });
}

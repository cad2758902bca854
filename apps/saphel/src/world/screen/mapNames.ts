// Map names are unique within a campaign, ignoring letter case and the
// blanks around them.
import type { MapListEntry } from "../store/mundusState";

/** Whether another map of the list (another id) already has this name. */
export function mapNameTaken(list: readonly MapListEntry[], name: string, ownId: string | null): boolean {
  const wanted = name.trim().toLowerCase();
  return list.some((entry) => entry.id !== ownId && entry.name.trim().toLowerCase() === wanted);
}

/** The message shown when a name is taken. */
export const takenNameMessage = (name: string) => `A map named "${name}" already exists`;

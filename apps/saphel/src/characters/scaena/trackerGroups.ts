// The order of the party tracker: groups by the highest MOMENTVM among their
// members, members by their own. Equal values keep the order they had.
import type { PersonaRecord } from "../persona/personaRecord";
import type { CohorsRecord } from "../scene/cohorsRecord";

export type TrackerGroup =
  { kind: "cohors"; cohors: CohorsRecord; members: PersonaRecord[] } | { kind: "lone"; members: PersonaRecord[] };

/** The members in descending MOMENTVM; equal values keep their order. */
export function byMomentum(members: readonly PersonaRecord[]): PersonaRecord[] {
  return [...members].sort((a, b) => b.momentvm - a.momentvm);
}

/** A group's sort key: the highest MOMENTVM of its members, −1 without members. */
export function groupKey(members: readonly PersonaRecord[]): number {
  return members.reduce((key, p) => Math.max(key, p.momentvm), -1);
}

/**
 * The groups as the tracker shows them: the parties in their order, then the
 * lone operatives (left out when there are none and no parties), sorted by
 * their keys, highest first, stable on ties; each group's members sorted.
 */
export function trackerGroups(
  parties: readonly { cohors: CohorsRecord; members: readonly PersonaRecord[] }[],
  lone: readonly PersonaRecord[],
): TrackerGroup[] {
  const groups: TrackerGroup[] = parties.map(({ cohors, members }) => ({
    kind: "cohors",
    cohors,
    members: byMomentum(members),
  }));
  if (lone.length > 0 || parties.length > 0) groups.push({ kind: "lone", members: byMomentum(lone) });
  return groups
    .map((group, index) => ({ group, index, key: groupKey(group.members) }))
    .sort((a, b) => b.key - a.key || a.index - b.index)
    .map(({ group }) => group);
}

// Small workspace aggregates for the rules-text tests.
import type { TermAggregates } from "../rules/termLookup";

export const FIRE_TAG = {
  id: "0a1b2c3d-0000-4000-8000-000000000001",
  name: "FIRE",
  lowConsensus: "Fire",
  color: "#ff0000",
};
export const PLAIN_TAG = { id: "0a1b2c3d-0000-4000-8000-000000000002", name: "PLAIN" };
export const TERM = { id: "0a1b2c3d-0000-4000-8000-000000000003", name: "Ignis", lowConsensus: "Firebrand" };
export const GAMBIT = {
  id: "0a1b2c3d-0000-4000-8000-000000000004",
  name: "Fireball",
  addOnCost: "5",
  outcomes: {
    triumphus: { text: "" },
    successus: { text: "" },
    clades: { text: "" },
    calamitas: { text: "" },
  },
  color: "#123456",
};
export const VIRTUS = { id: "0a1b2c3d-0000-4000-8000-000000000005", name: "Calor", lowConsensus: "Warmth" };
export const ARS = { id: "0a1b2c3d-0000-4000-8000-000000000006", name: "Pyromantia", abilities: [], color: "#00ff00" };
export const MODULE = { id: "0a1b2c3d-0000-4000-8000-000000000007", name: "Fornax", complexitas: "1", tags: [] };
export const VIVORUM = { id: "0a1b2c3d-0000-4000-8000-000000000008", name: "Salamandra", category: "beast" };

export const UNKNOWN_ID = "deadbeef-0000-4000-8000-00000000ffff";

export function sampleAggregates(): TermAggregates {
  return {
    allTags: [FIRE_TAG, PLAIN_TAG],
    allDictionary: [TERM],
    allGambits: [GAMBIT],
    allVirtutes: [VIRTUS],
    allArtes: [ARS],
    allModules: [MODULE],
  };
}

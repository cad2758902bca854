// What the prop maker's result is for. Replaced whole by each setter; never saved.

export interface WorldPoint {
  x: number;
  y: number;
  z: number;
}

export type FabricatorContext =
  | { mode: "standalone" }
  | { mode: "meeple-for-persona"; personaId: string }
  | { mode: "mundus"; worldPosition?: WorldPoint };

export const STANDALONE_FABRICATOR: FabricatorContext = { mode: "standalone" };

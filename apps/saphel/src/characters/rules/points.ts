// A persona's unspent points. Nothing in the rules grants any; only the
// SPARKLE points are spent (on the sheet).

export interface PersonaPoints {
  abilityPoints: number;
  skillPoints: number;
  sparklePoints: number;
}

export const DEFAULT_POINTS: Readonly<PersonaPoints> = Object.freeze({
  abilityPoints: 0,
  skillPoints: 0,
  sparklePoints: 0,
});

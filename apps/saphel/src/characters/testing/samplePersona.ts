// Test helper: persona records as the store makes them, for unit tests and
// test-only pages alike (nothing here needs Node). Never imported by the page.
import { LOCAL_PLAYER_ID, personaKey, type PersonaRecord } from "../persona/personaRecord";
import { defaultSparkle } from "../rules/sparkle";

let counter = 0;

/** A persona record as the store makes one; `fields` replace its own. */
export function samplePersona(fields: Partial<PersonaRecord> = {}): PersonaRecord {
  counter += 1;
  const personaId = fields.personaId ?? `00000000-0000-4000-8000-${String(counter).padStart(12, "0")}`;
  const playerId = fields.playerId ?? LOCAL_PLAYER_ID;
  return {
    id: personaKey(playerId, personaId),
    playerId,
    personaId,
    name: { nomen: `Persona ${counter}` },
    race: "tidekin",
    sparkle: defaultSparkle(),
    skills: {},
    points: { abilityPoints: 0, skillPoints: 0, sparklePoints: 0 },
    equipment: { equipped: [], inventory: [] },
    creation: { type: "complexity-buy", budget: 30, spent: 0 },
    createdAt: "2026-01-02T03:04:05.678Z",
    updatedAt: "2026-01-02T03:04:05.678Z",
    mtm: 1,
    momentvm: 0,
    ...fields,
  };
}

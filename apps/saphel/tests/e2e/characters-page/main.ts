// Test-only page for the persona store in a browser: served by the e2e test,
// never part of the app's build. It puts a persona on the sheet and offers
// the store's export, as the sheet's "Export" button calls it.
import { serializePersona } from "../../../src/characters/persona/personaDocument";
import type { PersonaRecord } from "../../../src/characters/persona/personaRecord";
import { defaultSparkle } from "../../../src/characters/rules/sparkle";
import { usePersonaStore } from "../../../src/characters/store/usePersonaStore";

const persona: PersonaRecord = {
  id: "local-player:0e7d8c52-1b2a-4c3d-9e8f-0123456789ab",
  playerId: "local-player",
  personaId: "0e7d8c52-1b2a-4c3d-9e8f-0123456789ab",
  name: { nomen: "Rook", cognomen: "of  the Wind" },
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
  backstory: "Born at sea — «ventus» ✓",
};

Object.assign(window, {
  characters: {
    expected: serializePersona(persona),
    async exportPersona() {
      usePersonaStore.setState({ activePersona: persona, view: "sheet" });
      return usePersonaStore.getState().exportPersona();
    },
  },
});

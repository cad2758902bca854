// Test-only page for the persona store in a browser: served by the e2e test,
// never part of the app's build. It puts a persona on the sheet and offers
// the store's export, as the sheet's "Export" button calls it.
import { serializePersona } from "../../../src/characters/persona/personaDocument";
import { usePersonaStore } from "../../../src/characters/store/usePersonaStore";
import { samplePersona } from "../../../src/characters/testing/samplePersona";

const persona = samplePersona({
  personaId: "0e7d8c52-1b2a-4c3d-9e8f-0123456789ab",
  name: { nomen: "Rook", cognomen: "of  the Wind" },
  backstory: "Born at sea — «ventus» ✓",
});

Object.assign(window, {
  characters: {
    expected: serializePersona(persona),
    async exportPersona() {
      usePersonaStore.setState({ activePersona: persona, view: "sheet" });
      return usePersonaStore.getState().exportPersona();
    },
  },
});

// Edits of the persona on the sheet. Each replaces the active persona with
// a changed copy (never the entry in the list) and marks the sheet unsaved.
import type { PersonaRecord } from "../persona/personaRecord";
import { isTokenData } from "../persona/tokenData";
import { copySparkle, isSparkleId, isSubSparkleOf } from "../rules/sparkle";
import { wholeAtLeastZero, wholeNumber } from "../rules/wholeNumber";
import type { SheetDocument } from "./sheetDocument";
import type { EditsSlice, GetPersonaState, SetPersonaState } from "./personaState";

export function createEditsSlice(set: SetPersonaState, get: GetPersonaState, sheet: SheetDocument): EditsSlice {
  const edit = (change: (persona: PersonaRecord) => PersonaRecord) => {
    const persona = get().activePersona;
    if (!persona) return;
    set({ activePersona: change(persona), hasUnsavedChanges: true });
    sheet.changed();
  };
  return {
    updateName: (name) =>
      edit((p) => ({
        ...p,
        name: name.cognomen ? { nomen: name.nomen, cognomen: name.cognomen } : { nomen: name.nomen },
      })),
    updateRace: (race) => edit((p) => ({ ...p, race })),
    updateSparkle(attribute, value, subId) {
      if (!isSparkleId(attribute) || (subId !== undefined && !isSubSparkleOf(attribute, subId))) return;
      edit((p) => {
        const sparkle = copySparkle(p.sparkle);
        if (subId === undefined) sparkle[attribute].generalized = wholeNumber(value);
        else sparkle[attribute].specialized[subId] = wholeAtLeastZero(value);
        return { ...p, sparkle };
      });
    },
    setSparkle: (sparkle) => edit((p) => ({ ...p, sparkle: copySparkle(sparkle) })),
    setSparklePoints: (points) =>
      edit((p) => ({ ...p, points: { ...p.points, sparklePoints: wholeAtLeastZero(points) } })),
    updateEquipment: (equipment) =>
      edit((p) => ({ ...p, equipment: { equipped: [...equipment.equipped], inventory: [...equipment.inventory] } })),
    updateCreation: (creation) => edit((p) => ({ ...p, creation: { ...creation } })),
    updateBackstory: (backstory) => edit((p) => ({ ...p, backstory })),
    updateNotes: (notes) => edit((p) => ({ ...p, notes })),
    setMeeple(fabricaId, fabricaData) {
      if (!isTokenData(fabricaData)) {
        console.error("Refused a meeple whose data is not a prop record:", fabricaId);
        return;
      }
      edit((p) => ({ ...p, meeple: { fabricaId, fabricaData } }));
    },
    clearMeeple: () =>
      edit((p) => {
        const rest = { ...p };
        delete rest.meeple;
        return rest;
      }),
  };
}

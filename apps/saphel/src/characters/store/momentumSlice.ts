// MOMENTVM of the listed personae (the scene's values; the persona on the
// sheet is not touched). Values are whole numbers, never below 0.
import type { PersonaRecord } from "../persona/personaRecord";
import { accrued, adjusted } from "../rules/momentum";
import { wholeAtLeastZero } from "../rules/wholeNumber";
import type { GetPersonaState, MomentumSlice, SetPersonaState } from "./personaState";

export function createMomentumSlice(set: SetPersonaState, get: GetPersonaState): MomentumSlice {
  const change = (which: (p: PersonaRecord) => boolean, fields: (p: PersonaRecord) => Partial<PersonaRecord>) =>
    set((s) => ({ personae: s.personae.map((p) => (which(p) ? { ...p, ...fields(p) } : p)) }));
  const byId = (id: string) => (p: PersonaRecord) => p.id === id;
  /** The members of a party, or null when no party has that id. */
  const membersOf = (cohorsId: string): Set<string> | null => {
    const cohors = get().cohortes.find((c) => c.id === cohorsId);
    return cohors ? new Set(cohors.members.map((m) => m.personaId)) : null;
  };
  const ofCohors = (cohorsId: string, fields: (p: PersonaRecord) => Partial<PersonaRecord>) => {
    const members = membersOf(cohorsId);
    if (members) change((p) => members.has(p.id), fields);
  };
  const accrue = (p: PersonaRecord) => ({ momentvm: accrued(p) });
  const reset = () => ({ momentvm: 0 });

  return {
    setMtm: (id, value) => change(byId(id), () => ({ mtm: wholeAtLeastZero(value) })),
    accrvePersona: (id) => change(byId(id), accrue),
    accrveCohors: (cohorsId) => ofCohors(cohorsId, accrue),
    accrveAll: () => change(() => true, accrue),
    adjustMomentvm: (id, delta) => change(byId(id), (p) => ({ momentvm: adjusted(p.momentvm, delta) })),
    setMomentvm: (id, value) => change(byId(id), () => ({ momentvm: wholeAtLeastZero(value) })),
    resetMomentvm: (id) => change(byId(id), reset),
    resetCohortsMomentvm: (cohorsId) => ofCohors(cohorsId, reset),
    resetAllMomentvm: () => change(() => true, reset),
  };
}

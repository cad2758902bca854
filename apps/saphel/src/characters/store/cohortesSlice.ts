// The parties of the current campaign and the personae in its scene. The
// party operations do not check scene membership: one persona may be a
// member of two parties, and members need not be in the scene.
import { newId } from "../../workspace/newId";
import { defaultCohorsColor } from "../rules/cohorsColors";
import { wholeNumber } from "../rules/wholeNumber";
import { defaultCohorsIcon, type CohorsRecord } from "../scene/cohorsRecord";
import type { CohortesSlice, GetPersonaState, SetPersonaState } from "./personaState";

const isMember = (cohors: CohorsRecord, personaId: string) => cohors.members.some((m) => m.personaId === personaId);
const without = (cohors: CohorsRecord, personaId: string): CohorsRecord => ({
  ...cohors,
  members: cohors.members.filter((m) => m.personaId !== personaId),
});
const withMember = (cohors: CohorsRecord, personaId: string): CohorsRecord =>
  isMember(cohors, personaId) ? cohors : { ...cohors, members: [...cohors.members, { personaId }] };

export function createCohortesSlice(set: SetPersonaState, get: GetPersonaState): CohortesSlice {
  /** Changes the party of that id; the others stay as they are. */
  const changeCohors = (id: string, change: (c: CohorsRecord) => CohorsRecord) =>
    set((s) => ({ cohortes: s.cohortes.map((c) => (c.id === id ? change(c) : c)) }));

  return {
    cohortes: [],
    activeCohorsId: null,
    scenePersonaIds: [],

    createCohors(name, controller, color, icon) {
      const record: CohorsRecord = {
        id: newId(),
        name: name.trim(),
        controller,
        members: [],
        color: color ?? defaultCohorsColor(get().cohortes),
        icon: icon ?? defaultCohorsIcon(controller),
        createdAt: new Date().toISOString(),
      };
      set((s) => ({ cohortes: [...s.cohortes, record] }));
      return record.id;
    },
    // The id stays: it is how the party is found.
    updateCohors: (id, fields) => changeCohors(id, (c) => ({ ...c, ...fields, id: c.id })),
    deleteCohors: (id) =>
      set((s) => ({
        cohortes: s.cohortes.filter((c) => c.id !== id),
        activeCohorsId: s.activeCohorsId === id ? null : s.activeCohorsId,
      })),
    selectCohors: (id) => set({ activeCohorsId: id }),
    addToCohors: (cohorsId, personaId) => changeCohors(cohorsId, (c) => withMember(c, personaId)),
    removeFromCohors: (cohorsId, personaId) => changeCohors(cohorsId, (c) => without(c, personaId)),
    moveToCohors: (personaId, fromId, toId) =>
      set((s) => ({
        cohortes: s.cohortes.map((c) => {
          let next = fromId !== null && c.id === fromId ? without(c, personaId) : c;
          if (toId !== null && c.id === toId) next = withMember(next, personaId);
          return next;
        }),
      })),
    reorderInCohors: (cohorsId, personaId, index) =>
      changeCohors(cohorsId, (c) => {
        if (!isMember(c, personaId)) return c;
        const members = c.members.filter((m) => m.personaId !== personaId);
        const at = Math.min(members.length, Math.max(0, wholeNumber(index)));
        members.splice(at, 0, { personaId });
        return { ...c, members };
      }),

    addToScene: (personaId) =>
      set((s) => (s.scenePersonaIds.includes(personaId) ? {} : { scenePersonaIds: [...s.scenePersonaIds, personaId] })),
    removeFromScene: (personaId) =>
      set((s) => ({
        scenePersonaIds: s.scenePersonaIds.filter((id) => id !== personaId),
        cohortes: s.cohortes.map((c) => (isMember(c, personaId) ? without(c, personaId) : c)),
      })),
  };
}

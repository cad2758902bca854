// Questions about the personae, the parties and the scene; they change nothing.
import { isReady } from "../rules/momentum";
import type { GetPersonaState, QueriesSlice } from "./personaState";

export function createQueriesSlice(get: GetPersonaState): QueriesSlice {
  const memberIds = (cohorsId: string): Set<string> =>
    new Set(
      get()
        .cohortes.find((c) => c.id === cohorsId)
        ?.members.map((m) => m.personaId) ?? [],
    );
  return {
    getPersona: (id) => get().personae.find((p) => p.id === id),
    getPersonaCohors: (personaId) => get().cohortes.find((c) => c.members.some((m) => m.personaId === personaId)),
    getReadyPersonae: () => get().personae.filter(isReady),
    getCohorsMembers(cohorsId) {
      const members = memberIds(cohorsId);
      return get().personae.filter((p) => members.has(p.id));
    },
    getLoneOperatives() {
      const { personae, cohortes, scenePersonaIds } = get();
      const inScene = new Set(scenePersonaIds);
      const inParty = new Set(cohortes.flatMap((c) => c.members.map((m) => m.personaId)));
      return personae.filter((p) => inScene.has(p.id) && !inParty.has(p.id));
    },
    getAvailablePersonae() {
      const inScene = new Set(get().scenePersonaIds);
      return get().personae.filter((p) => !inScene.has(p.id));
    },
  };
}

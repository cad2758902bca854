// What the PDA shows: the tab, the PERSONA tab's view and the wizard's step.
import { readActiveTab, writeActiveTab } from "./activeTab";
import type { SetPersonaState, ViewSlice } from "./personaState";

export function createViewSlice(set: SetPersonaState): ViewSlice {
  return {
    view: "list",
    activeTab: readActiveTab(),
    creationStep: 0,
    setView: (view) => set({ view, creationStep: 0 }),
    setActiveTab: (tab) => {
      writeActiveTab(tab);
      set({ activeTab: tab });
    },
    setCreationStep: (step) => set({ creationStep: step }),
    nextCreationStep: () => set((s) => ({ creationStep: s.creationStep + 1 })),
    prevCreationStep: () => set((s) => ({ creationStep: Math.max(0, s.creationStep - 1) })),
  };
}

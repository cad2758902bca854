// A small pack of every kind CODEX lists, for the screen's tests.
import type { PackLists } from "../codex/codexItems";

export const IDS = {
  fire: "00000000-0000-4000-8000-000000000001",
  melee: "00000000-0000-4000-8000-000000000002",
  momentum: "00000000-0000-4000-8000-000000000003",
  flamma: "00000000-0000-4000-8000-000000000004",
  ictus: "00000000-0000-4000-8000-000000000005",
  favilla: "00000000-0000-4000-8000-000000000006",
  arms: "00000000-0000-4000-8000-000000000007",
  core: "00000000-0000-4000-8000-000000000008",
  wolf: "00000000-0000-4000-8000-000000000009",
  missing: "00000000-0000-4000-8000-0000000000ff",
} as const;

export function samplePack(): Required<PackLists> {
  return {
    tags: [
      { id: IDS.fire, name: "IGNIS", lowConsensus: "Fire", color: "#F97316", class: "Element", description: "Burns." },
      { id: IDS.melee, name: "MELEE", description: "Within reach." },
    ],
    dictionary: [{ id: IDS.momentum, name: "Impetus", lowConsensus: "Momentum", description: "Spent on gambits." }],
    gambits: [
      {
        id: IDS.ictus,
        name: "Ictus",
        lowConsensus: "ignored",
        color: "#123456",
        addOnCost: "2",
        outcomes: {
          triumphus: { text: `Double damage, gain {{dict:${IDS.momentum}}}.` },
          successus: { text: "Hit." },
          clades: { text: "Miss." },
        },
        description: "A plain blow.",
        tags: [{ tagId: IDS.fire, value: "2" }, { tagId: IDS.missing }],
      },
      {
        id: IDS.flamma,
        name: "Flamma",
        addOnCost: "Mag+1",
        outcomes: { triumphus: { text: "" }, successus: { text: "" }, clades: { text: "" }, calamitas: { text: "" } },
      },
    ],
    virtutes: [
      {
        id: IDS.favilla,
        name: "Favilla",
        lowConsensus: "Ember",
        color: "#8b5cf6",
        condition: "While in fire.",
        description: `Like {{gambit:${IDS.flamma}}}, hotter than the quiet embers.`,
      },
    ],
    artes: [
      {
        id: IDS.arms,
        name: "Ars Armorum",
        abilities: [
          { type: "gambit", referenceId: IDS.ictus, peritia: 4 },
          { type: "virtus", referenceId: IDS.missing, peritia: 12, postulata: "A master's word" },
        ],
        description: "Fighting.",
      },
    ],
    modules: [
      {
        id: IDS.core,
        name: "Cor Igneum",
        complexitas: "2",
        tags: [{ tagId: IDS.melee }],
        description: "A furnace.",
        grantsVirtutes: [IDS.favilla, IDS.missing],
        grantsGambits: [IDS.flamma],
      },
    ],
    vivora: [
      {
        id: IDS.wolf,
        name: "Lupus",
        category: "tovrinborn",
        playable: true,
        lore: `Hunts with {{tag:${IDS.fire}}}.`,
        tags: [IDS.fire, IDS.missing],
        gambits: [IDS.ictus],
        virtutes: [IDS.favilla],
        baseSparkle: { agility: 3, perception: 2, luck: "d6" },
      },
    ],
  };
}

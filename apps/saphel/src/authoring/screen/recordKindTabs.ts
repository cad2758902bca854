// The record kinds of the RERIDE sidebar, in order, with their labels,
// icons, lists in the open pack and add actions.
import type { KindKey, PackListKey } from "../../workspace/kinds";
import type { RecordActions } from "../../workspace/useWorkspaceStore";

export type RerideKind = Exclude<KindKey, "character">;

export interface RecordKindTab {
  type: RerideKind;
  label: string;
  /** What the records are called in running text ("No virtutes yet"). */
  plural: string;
  icon: string;
  packKey: PackListKey;
  add: keyof RecordActions & `add${string}`;
}

export const RECORD_KIND_TABS: readonly RecordKindTab[] = [
  { type: "gambit", label: "Gambits", plural: "gambits", icon: "sword", packKey: "gambits", add: "addGambit" },
  { type: "virtus", label: "Virtutes", plural: "virtutes", icon: "accrve", packKey: "virtutes", add: "addVirtus" },
  { type: "ars", label: "Artēs", plural: "artēs", icon: "target", packKey: "artes", add: "addArs" },
  { type: "module", label: "Modules", plural: "modules", icon: "wrench", packKey: "modules", add: "addModule" },
  { type: "loculus", label: "Loculi", plural: "loculi", icon: "satchel", packKey: "loculi", add: "addLoculus" },
  { type: "vivorum", label: "Vivorum", plural: "vivora", icon: "wolf", packKey: "vivora", add: "addVivorum" },
  { type: "tag", label: "Tags", plural: "tags", icon: "scroll", packKey: "tags", add: "addTag" },
  {
    type: "dictionary",
    label: "Dictionary",
    plural: "dictionary terms",
    icon: "book",
    packKey: "dictionary",
    add: "addDictionary",
  },
];

export function kindTab(type: KindKey): RecordKindTab | undefined {
  return RECORD_KIND_TABS.find((tab) => tab.type === type);
}

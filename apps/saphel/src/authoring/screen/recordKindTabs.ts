// The record kinds of the RERIDE sidebar, in order, with their labels,
// icons, lists in the open pack and add actions.
import type { KindKey, PackListKey } from "../../workspace/kinds";
import type { RecordActions } from "../../workspace/useWorkspaceStore";

export type RerideKind = Exclude<KindKey, "character">;

export interface RecordKindTab {
  type: RerideKind;
  label: string;
  icon: string;
  packKey: PackListKey;
  add: keyof RecordActions & `add${string}`;
}

export const RECORD_KIND_TABS: readonly RecordKindTab[] = [
  { type: "gambit", label: "Gambits", icon: "sword", packKey: "gambits", add: "addGambit" },
  { type: "virtus", label: "Virtutes", icon: "accrve", packKey: "virtutes", add: "addVirtus" },
  { type: "ars", label: "Artēs", icon: "target", packKey: "artes", add: "addArs" },
  { type: "module", label: "Modules", icon: "wrench", packKey: "modules", add: "addModule" },
  { type: "loculus", label: "Loculi", icon: "sword", packKey: "loculi", add: "addLoculus" },
  { type: "vivorum", label: "Vivorum", icon: "wolf", packKey: "vivora", add: "addVivorum" },
  { type: "tag", label: "Tags", icon: "scroll", packKey: "tags", add: "addTag" },
  { type: "dictionary", label: "Dictionary", icon: "book", packKey: "dictionary", add: "addDictionary" },
];

export function kindTab(type: KindKey): RecordKindTab | undefined {
  return RECORD_KIND_TABS.find((tab) => tab.type === type);
}

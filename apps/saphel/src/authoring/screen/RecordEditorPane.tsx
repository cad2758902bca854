// The main pane of RERIDE: the editor of the selected record, or what to do next.
import type { ReactNode } from "react";
import { ErrorBoundary } from "../../frame/errors/ErrorBoundary";
import { Glyph } from "../../frame/icons/Glyph";
import type {
  ArsRecord,
  DictionaryTermRecord,
  GambitRecord,
  ModuleRecord,
  PackRecord,
  TagRecord,
  VirtusRecord,
  VivorumRecord,
} from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { ArsEditor } from "../editors/ArsEditor";
import { DictionaryTermEditor } from "../editors/DictionaryTermEditor";
import { GambitEditor } from "../editors/GambitEditor";
import { ModuleEditor } from "../editors/ModuleEditor";
import { RecordPlaceholderView } from "../editors/RecordPlaceholderView";
import { TagEditor } from "../editors/TagEditor";
import { VirtusEditor } from "../editors/VirtusEditor";
import { VivorumEditor } from "../editors/VivorumEditor";
import { kindTab } from "./recordKindTabs";

function Notice({ icon, title, hint }: { icon: string; title: string; hint?: string }) {
  return (
    <div className="reride-notice">
      <Glyph name={icon} size={3} />
      <div className="reride-notice-title">{title}</div>
      {hint ? <div className="reride-muted">{hint}</div> : null}
    </div>
  );
}

function editorFor(kind: string, record: PackRecord): ReactNode {
  switch (kind) {
    case "gambit":
      return <GambitEditor gambit={record as GambitRecord} />;
    case "tag":
      return <TagEditor tag={record as TagRecord} />;
    case "dictionary":
      return <DictionaryTermEditor entry={record as DictionaryTermRecord} />;
    case "virtus":
      return <VirtusEditor virtus={record as VirtusRecord} />;
    case "ars":
      return <ArsEditor ars={record as ArsRecord} />;
    case "module":
      return <ModuleEditor module={record as ModuleRecord} />;
    case "vivorum":
      return <VivorumEditor vivorum={record as VivorumRecord} />;
    default:
      return <RecordPlaceholderView kind={kind} record={record} />;
  }
}

export function RecordEditorPane() {
  const isOpen = useWorkspaceStore((s) => s.activeFragmentum !== null && s.activePack !== null);
  const selectedType = useWorkspaceStore((s) => s.selectedType);
  const selectedId = useWorkspaceStore((s) => s.selectedId);
  const record = useWorkspaceStore((s) => {
    const tab = kindTab(s.selectedType);
    if (!tab || !s.activePack || s.selectedId === null) return undefined;
    return (s.activePack[tab.packKey] as PackRecord[]).find((r) => r.id === s.selectedId);
  });

  if (!isOpen) return <Notice icon="scroll" title="Select a fragmentum from the sidebar" hint="or create a new one" />;
  if (selectedId === null) {
    return <Notice icon="accrve" title="Select an item to edit" hint="or create a new one from the sidebar" />;
  }
  if (!record) return <Notice icon="error" title="Item not found" />;
  return (
    <div className="reride-editor-pane">
      <ErrorBoundary label="This record" resetKey={`${selectedType}:${selectedId}`}>
        {editorFor(selectedType, record)}
      </ErrorBoundary>
    </div>
  );
}

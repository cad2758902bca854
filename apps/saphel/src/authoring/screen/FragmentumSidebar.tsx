// The RERIDE sidebar: the workspace's packs, or the open pack with its kind
// tabs, the add button and the record list of the chosen kind.
import { useState } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { SkippedFilesNotice } from "../../frame/notices/SkippedFilesNotice";
import { errorText } from "../../workspace/errorText";
import type { PackRecord, UnreadKind } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { CreateFragmentumDialog } from "./CreateFragmentumDialog";
import { RECORD_KIND_TABS, kindTab, type RecordKindTab } from "./recordKindTabs";
import { RecordList } from "./RecordList";

const NO_RECORDS: PackRecord[] = [];

function PackList() {
  const fragmenta = useWorkspaceStore((s) => s.fragmenta);
  const skipped = useWorkspaceStore((s) => s.skippedFiles);
  const error = useWorkspaceStore((s) => s.error);
  const [asking, setAsking] = useState(false);
  return (
    <div className="reride-sidebar-inner">
      <div className="reride-sidebar-header">
        <div className="reride-sidebar-title">Fragmenta</div>
        <div className="reride-muted">{fragmenta.length} available</div>
      </div>
      {error ? (
        <div className="reride-error" role="alert">
          {error}
        </div>
      ) : null}
      <SkippedFilesNotice files={skipped} noun="pack folder or record file" />
      <div className="reride-pack-list">
        {fragmenta.length === 0 && skipped.length === 0 ? <div className="reride-empty">No fragmenta yet</div> : null}
        {fragmenta.map((pack) => (
          <button
            key={`${pack.source}:${pack.path}`}
            type="button"
            className="reride-pack-button"
            onClick={() => void useWorkspaceStore.getState().openFragmentum(pack)}
          >
            <div className="reride-pack-name">{String(pack.manifest.name ?? "")}</div>
            <div className="reride-muted">
              v{String(pack.manifest.version ?? "")} • {pack.name}/
            </div>
          </button>
        ))}
      </div>
      <button type="button" className="reride-accent-button reride-create" onClick={() => setAsking(true)}>
        + Create Fragmentum
      </button>
      {asking ? <CreateFragmentumDialog onClose={() => setAsking(false)} /> : null}
    </div>
  );
}

/** A kind of the open pack that could not be read: which file stopped it, and that nothing of it is shown. */
function UnreadKindNotice({ tab, unread }: { tab: RecordKindTab; unread: UnreadKind }) {
  return (
    <div className="skipped-files" role="status" data-unread-kind={tab.packKey}>
      <div className="skipped-files-heading">
        The {tab.label.toLowerCase()} of this pack could not be read, so none of them are shown:
      </div>
      <div>
        <span className="skipped-files-name">{unread.file}</span> — {unread.reason}
      </div>
    </div>
  );
}

function KindBar({ tab, count }: { tab: RecordKindTab; count: number }) {
  const [failure, setFailure] = useState<string | null>(null);
  const add = () => {
    setFailure(null);
    const action = useWorkspaceStore.getState()[tab.add] as () => Promise<string>;
    action().catch((error: unknown) => setFailure(`Could not add: ${errorText(error)}`));
  };
  return (
    <>
      <div className="reride-kind-bar">
        <span>
          {tab.label} ({count})
        </span>
        <button type="button" className="reride-accent-button" onClick={add}>
          + Add
        </button>
      </div>
      {failure ? (
        <div className="reride-error" role="alert">
          {failure}
        </div>
      ) : null}
    </>
  );
}

function OpenPack() {
  const manifest = useWorkspaceStore((s) => s.activePack?.manifest);
  const lastSaved = useWorkspaceStore((s) => s.lastSaved);
  const selectedType = useWorkspaceStore((s) => s.selectedType);
  const tab = kindTab(selectedType) ?? RECORD_KIND_TABS[0];
  const records = useWorkspaceStore((s) => (s.activePack?.[tab.packKey] as PackRecord[] | undefined) ?? NO_RECORDS);
  const unread = useWorkspaceStore((s) => s.activePack?.unread?.find((u) => u.packKey === tab.packKey) ?? null);
  return (
    <div className="reride-sidebar-inner">
      <div className="reride-sidebar-header">
        <div className="reride-pack-title-row">
          <div className="reride-sidebar-title reride-ellipsis">{String(manifest?.name ?? "")}</div>
          <button
            type="button"
            className="reride-icon-button"
            title="Close fragmentum"
            onClick={() => useWorkspaceStore.getState().closeFragmentum()}
          >
            <Glyph name="close" />
          </button>
        </div>
        <div className="reride-muted">
          v{String(manifest?.version ?? "")}
          {lastSaved !== null ? (
            <span className="reride-saved">
              <Glyph name="check" /> Saved
            </span>
          ) : null}
        </div>
      </div>
      <div className="reride-kind-tabs">
        {RECORD_KIND_TABS.map((kind) => (
          <button
            key={kind.type}
            type="button"
            title={kind.label}
            className={kind.type === tab.type ? "reride-kind-tab is-current" : "reride-kind-tab"}
            onClick={() => useWorkspaceStore.getState().select(kind.type, null)}
          >
            <Glyph name={kind.icon} />
          </button>
        ))}
      </div>
      <KindBar key={tab.type} tab={tab} count={records.length} />
      {unread ? <UnreadKindNotice tab={tab} unread={unread} /> : null}
      <RecordList kind={tab.type} plural={tab.plural} records={records} unread={unread !== null} />
    </div>
  );
}

export function FragmentumSidebar() {
  const isOpen = useWorkspaceStore((s) => s.activeFragmentum !== null && s.activePack !== null);
  return <aside className="reride-sidebar">{isOpen ? <OpenPack /> : <PackList />}</aside>;
}

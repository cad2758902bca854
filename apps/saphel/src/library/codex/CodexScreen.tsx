// CODEX: the read-only reference of rule content. The packs of the workspace
// and the service's official packs are chosen in the picker (or by the
// session's campaign), their records listed, searched and filtered, and one
// record shown at a time with back and forward history.
import { useCallback, useEffect, useMemo, useReducer } from "react";
import { useAppStore } from "../../frame/apps/useAppStore";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { codexPackList, type CodexPackDescriptor } from "../officialPacks";
import { useCodexStore } from "../useCodexStore";
import { CodexItemList } from "./CodexItemList";
import { CodexNotices } from "./CodexNotices";
import { CodexPackPicker } from "./CodexPackPicker";
import { CodexViewer } from "./CodexViewer";
import { findLinkedItem, lookupFromItems } from "./codexItems";
import { codexScreenReducer, INITIAL_CODEX_SCREEN, type SessionCampaign } from "./codexScreenState";
import { useCodexContents } from "./useCodexContents";
import { useKeyedValue } from "./useKeyedValue";
import "./codex.css";

const packKey = (pack: CodexPackDescriptor) =>
  JSON.stringify([pack.path, pack.manifest.id, pack.manifest.name, pack.manifest.version]);

export function CodexScreen() {
  const workspacePath = useWorkspaceStore((s) => s.workspacePath);
  const fragmenta = useWorkspaceStore((s) => s.fragmenta);
  const official = useCodexStore((s) => s.officialFragmenta);
  const fabulaeLoaded = useAppStore((s) => s.fabulaeLoaded);
  const connection = useAppStore((s) => s.connection);
  const [state, dispatch] = useReducer(codexScreenReducer, INITIAL_CODEX_SCREEN);

  useEffect(() => {
    void useCodexStore.getState().fetchOfficialFragmenta();
  }, []);

  useEffect(() => {
    if (workspacePath && !fabulaeLoaded) void useAppStore.getState().loadFabulae();
  }, [workspacePath, fabulaeLoaded]);

  // Rescans and refetches that give the same packs are no change of the list.
  const freshPacks = useMemo(() => codexPackList(fragmenta, official), [fragmenta, official]);
  const packs = useKeyedValue(freshPacks, freshPacks.map(packKey).join("\n"));

  const live = connection.status === "disconnected" ? null : connection.fabula;
  const freshSession = useMemo<SessionCampaign | null>(
    () => (live ? { id: live.id, fragmenta: [...live.fragmenta] } : null),
    [live],
  );
  const session = useKeyedValue(freshSession, JSON.stringify(freshSession));

  useEffect(() => {
    dispatch({ type: "auto", packs, session });
  }, [packs, session, state.selectionMade]);

  const contents = useCodexContents(packs, state.enabled);
  const lookup = useMemo(() => lookupFromItems(contents.items), [contents.items]);
  const { items } = contents;
  const navigate = useCallback(
    (tokenType: string, id: string) => dispatch({ type: "follow", found: findLinkedItem(items, tokenType, id) }),
    [items],
  );

  return (
    <div className="codex-screen" data-screen="codex">
      <div className="codex-column">
        <CodexPackPicker
          packs={packs}
          enabledPaths={state.enabled}
          onToggle={(path) => dispatch({ type: "toggle", path })}
          onEnableAll={() => dispatch({ type: "all", packs })}
          onDisableAll={() => dispatch({ type: "none" })}
          onUseFabula={(packIds) => dispatch({ type: "useFabula", packs, packIds })}
          initialFabulaId={state.presetFabulaId}
        />
        <CodexNotices problems={contents.problems} onRetryPacks={contents.retry} />
        <CodexItemList
          items={items}
          loading={contents.loading}
          searchQuery={state.query}
          onSearchChange={(query) => dispatch({ type: "search", query })}
          typeFilter={state.filter}
          onFilterChange={(filter) => dispatch({ type: "filter", filter })}
          currentItem={state.history.current}
          onSelectItem={(item) => dispatch({ type: "select", item })}
        />
      </div>
      <CodexViewer
        item={state.history.current}
        onNavigate={navigate}
        canGoBack={state.history.back.length > 0}
        canGoForward={state.history.forward.length > 0}
        onBack={() => dispatch({ type: "back" })}
        onForward={() => dispatch({ type: "forward" })}
        lookup={lookup}
      />
    </div>
  );
}

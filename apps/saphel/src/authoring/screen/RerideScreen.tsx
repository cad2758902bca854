// RERIDE: open or create a content pack and write its rules content.
import { useEffect } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { tellUnsavedWork } from "../../frame/notices/unsavedWork";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { DeletedRecordNotice } from "../editors/DeletedRecordNotice";
import { FragmentumSidebar } from "./FragmentumSidebar";
import { RecordEditorPane } from "./RecordEditorPane";
import "./reride.css";

export function RerideScreen() {
  const workspacePath = useWorkspaceStore((s) => s.workspacePath);
  const isLoading = useWorkspaceStore((s) => s.isLoading);

  useEffect(() => {
    if (!workspacePath) void useWorkspaceStore.getState().init();
  }, [workspacePath]);

  // Leaving RERIDE writes what was typed at once, without waiting for a pause;
  // a write that fails is told over the screen the user went to.
  useEffect(
    () => () =>
      void useWorkspaceStore
        .getState()
        .flushRecordWrites({ leaving: true })
        .then((failures) => failures.forEach(tellUnsavedWork)),
    [],
  );

  if (isLoading) {
    return (
      <div className="reride-centre">
        <Glyph name="hammer" size={3} className="reride-pulse" style={{ color: "var(--saphel-accent)" }} />
        <div>Loading workspace...</div>
      </div>
    );
  }
  if (!workspacePath) {
    return (
      <div className="reride-centre">
        <h1 className="reride-heading">
          <Glyph name="hammer" style={{ color: "var(--saphel-accent)" }} /> RERIDE
        </h1>
        <div>Content Authoring</div>
        <div className="reride-muted">
          No workspace selected. Sign out and select a workspace folder to get started.
        </div>
      </div>
    );
  }
  return (
    <div className="reride-screen">
      <FragmentumSidebar />
      <main className="reride-main">
        <RecordEditorPane />
        <DeletedRecordNotice />
      </main>
    </div>
  );
}

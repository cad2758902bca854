// DOZUZADORIZ: print layouts as two-page spreads. The welcome view without a
// document; otherwise the header, the formatting toolbar while a text frame
// is edited, spreads · canvas · layers, and the status bar.
import { useCallback, useState } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { newId } from "../../workspace/newId";
import { createExclusionZone, createPolyTextFrame } from "../elementFactory";
import { ActiveEditorProvider, useActiveEditor } from "../frameEditor/ActiveEditorContext";
import type { Point } from "../manuscriptaDocument";
import { useManuscriptaStore } from "../useManuscriptaStore";
import type { DrawMode, ViewMode } from "./drawMode";
import { FormatToolbar } from "./FormatToolbar";
import { LayersPanel } from "./LayersPanel";
import { ManuscriptaHeader } from "./ManuscriptaHeader";
import { SpreadCanvas } from "./SpreadCanvas";
import { SpreadList } from "./SpreadList";
import { StatusBar } from "./StatusBar";
import "./manuscripta.css";

function Welcome() {
  return (
    <div className="manuscripta-screen manuscripta-welcome" data-manuscripta="welcome">
      <h1>
        <Glyph name="quill" /> DOZUZADORIZ
      </h1>
      <p className="manuscripta-welcome-lead">Spread-Based Page Layout Editor</p>
      <p className="manuscripta-muted">Create print-ready documents with two-page spreads.</p>
      <button
        type="button"
        className="manuscripta-button is-active"
        onClick={() => useManuscriptaStore.getState().createDocument("Untitled Document")}
      >
        <Glyph name="document" /> New Document
      </button>
    </div>
  );
}

function Editor() {
  const { activeEditor } = useActiveEditor();
  const [viewMode, setViewMode] = useState<ViewMode>("edit");
  const [drawMode, setDrawMode] = useState<DrawMode | null>(null);
  const [notice, setNotice] = useState<string | null>(null);

  const completeDraw = useCallback(
    (points: Point[]) => {
      const make = drawMode === "exclusion" ? createExclusionZone : createPolyTextFrame;
      if (drawMode) useManuscriptaStore.getState().addElement(make(newId(), points));
      setDrawMode(null);
    },
    [drawMode],
  );
  const cancelDraw = useCallback(() => setDrawMode(null), []);

  return (
    <div className="manuscripta-screen" data-manuscripta="editor" data-view-mode={viewMode}>
      <ManuscriptaHeader viewMode={viewMode} onViewMode={setViewMode} onDraw={setDrawMode} onNotice={setNotice} />
      {activeEditor && viewMode === "edit" && <FormatToolbar editor={activeEditor} />}
      {notice && (
        <div className="manuscripta-notice" role="alert">
          <span>{notice}</span>
          <button type="button" aria-label="Dismiss" onClick={() => setNotice(null)}>
            <Glyph name="close" />
          </button>
        </div>
      )}
      <div className="manuscripta-body">
        <SpreadList />
        <SpreadCanvas viewMode={viewMode} drawMode={drawMode} onDrawComplete={completeDraw} onDrawCancel={cancelDraw} />
        <LayersPanel />
      </div>
      <StatusBar />
    </div>
  );
}

export function ManuscriptaScreen() {
  const hasDocument = useManuscriptaStore((s) => s.currentDocument !== null);
  return <ActiveEditorProvider>{hasDocument ? <Editor /> : <Welcome />}</ActiveEditorProvider>;
}

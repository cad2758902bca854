// The header: title, page size, edit or preview, the insert menu and zoom.
import { Glyph } from "../../frame/icons/Glyph";
import { MAX_ZOOM, MIN_ZOOM } from "../manuscriptaState";
import { useManuscriptaStore } from "../useManuscriptaStore";
import type { DrawMode, ViewMode } from "./drawMode";
import { InsertMenu } from "./InsertMenu";
import { PageSizeSelect } from "./PageSizeSelect";

interface HeaderProps {
  viewMode: ViewMode;
  onViewMode(mode: ViewMode): void;
  onDraw(mode: DrawMode): void;
  onNotice(message: string | null): void;
}

const VIEW_MODES: readonly { mode: ViewMode; icon: string; label: string }[] = [
  { mode: "edit", icon: "pencil", label: " Edit" },
  { mode: "preview", icon: "view", label: " Preview" },
];

export function ManuscriptaHeader({ viewMode, onViewMode, onDraw, onNotice }: HeaderProps) {
  const title = useManuscriptaStore((s) => s.currentDocument?.title ?? "");
  const zoom = useManuscriptaStore((s) => s.zoom);
  const setZoom = (value: number) => useManuscriptaStore.getState().setZoom(value);
  return (
    <header className="manuscripta-header">
      <Glyph name="quill" size={1.5} />
      <span className="manuscripta-title">{title}</span>
      <PageSizeSelect />
      <div className="manuscripta-switch" role="group" aria-label="View mode">
        {VIEW_MODES.map(({ mode, icon, label }) => (
          <button
            key={mode}
            type="button"
            aria-pressed={viewMode === mode}
            className={viewMode === mode ? "manuscripta-button is-active" : "manuscripta-button"}
            onClick={() => onViewMode(mode)}
          >
            <Glyph name={icon} />
            {label}
          </button>
        ))}
      </div>
      <InsertMenu onDraw={onDraw} onNotice={onNotice} />
      <div className="manuscripta-zoom" role="group" aria-label="Zoom">
        <button
          type="button"
          className="manuscripta-button"
          aria-label="Zoom out"
          disabled={zoom <= MIN_ZOOM}
          onClick={() => setZoom(zoom - 0.1)}
        >
          −
        </button>
        <span className="manuscripta-zoom-value" data-zoom="">
          {Math.round(zoom * 100)}%
        </span>
        <button
          type="button"
          className="manuscripta-button"
          aria-label="Zoom in"
          disabled={zoom >= MAX_ZOOM}
          onClick={() => setZoom(zoom + 0.1)}
        >
          +
        </button>
      </div>
    </header>
  );
}

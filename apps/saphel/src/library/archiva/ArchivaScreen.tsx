// DEDEZAV, the book reader: without a workspace it asks for one (or says
// that this page cannot reach folders); with one it shows the library, which
// nothing in this system fills yet.
import { Glyph } from "../../frame/icons/Glyph";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import "./archiva.css";

function NoWorkspace() {
  const isSupported = useWorkspaceStore((s) => s.isSupported);
  const isLoading = useWorkspaceStore((s) => s.isLoading);
  const error = useWorkspaceStore((s) => s.error);
  return (
    <div className="archiva-screen is-centred" data-screen="archiva" data-archiva-view="no-workspace">
      <h1 className="archiva-heading">
        <Glyph name="archive" className="archiva-accent" /> DEDEZAV
      </h1>
      <div className="archiva-lead">Book Reader</div>
      <div className="archiva-muted">
        Read books and documents authored in DOZUZADORIZ. Open a workspace to get started.
      </div>
      {isSupported ? (
        <button
          type="button"
          className="archiva-open"
          disabled={isLoading}
          onClick={() => void useWorkspaceStore.getState().openWorkspace()}
        >
          <Glyph name="folder" /> Open Workspace
        </button>
      ) : (
        <div className="archiva-unsupported">
          <Glyph name="error" /> Not supported
        </div>
      )}
      {error !== null && (
        <div className="archiva-error" role="alert" data-archiva-error="">
          {error}
        </div>
      )}
    </div>
  );
}

function Library() {
  return (
    <div className="archiva-screen" data-screen="archiva" data-archiva-view="library">
      <header className="archiva-header">
        <div className="archiva-title">
          <Glyph name="archive" className="archiva-accent" /> DEDEZAV
        </div>
        <div className="archiva-muted">Your library of books and documents</div>
      </header>
      <div className="archiva-library is-centred">
        <Glyph name="book" size={4} />
        <div>No books in your library yet</div>
        <div className="archiva-muted archiva-small">
          Use DOZUZADORIZ to author books, then export them for reading here.
        </div>
      </div>
    </div>
  );
}

export function ArchivaScreen() {
  const workspacePath = useWorkspaceStore((s) => s.workspacePath);
  return workspacePath === null ? <NoWorkspace /> : <Library />;
}

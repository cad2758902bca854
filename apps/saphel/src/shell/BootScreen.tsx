// The start screen shown while the update step runs.
import "./boot.css";
import { bootStatusLine, type UpdateProgress } from "../frame/update/runUpdateCheck";

export function BootScreen({ progress }: { progress: UpdateProgress }) {
  const { status } = progress;
  const showBar = status === "downloading" && typeof progress.progress === "number";
  return (
    <div className="saphel-boot" data-boot-status={status}>
      <h1 className="saphel-boot-title">TOVRIN;SAPHEL</h1>
      {showBar && (
        <div>
          <div className="saphel-boot-bar">
            <div className="saphel-boot-bar-fill" style={{ width: `${progress.progress}%` }} />
          </div>
          <div style={{ textAlign: "center", marginTop: 6 }}>{progress.progress}%</div>
        </div>
      )}
      {status !== "downloading" && status !== "error" && <div className="saphel-boot-spinner" role="progressbar" />}
      <div>{bootStatusLine(progress)}</div>
      {status === "error" && (
        <button type="button" className="saphel-boot-retry" onClick={() => window.location.reload()}>
          Retry
        </button>
      )}
    </div>
  );
}

// Names, where the user is, the files a listing or a load could not read:
// each file's path inside the workspace and why it was left out. Nothing is
// shown when every file was read.
import type { SkippedFile } from "../../workspace/skippedFiles";
import "./notices.css";

/** Files named one by one; the rest are counted (every one is on the console too). */
const SHOWN = 50;

export interface SkippedFilesNoticeProps {
  files: readonly SkippedFile[];
  /** What each entry is, for the heading ("character file", "map file"); its plural adds an "s". */
  noun: string;
}

export function SkippedFilesNotice({ files, noun }: SkippedFilesNoticeProps) {
  if (files.length === 0) return null;
  const heading =
    files.length === 1
      ? `1 ${noun} could not be read and is left out:`
      : `${files.length} ${noun}s could not be read and are left out:`;
  return (
    <div className="skipped-files" role="status" data-skipped-files="">
      <div className="skipped-files-heading">{heading}</div>
      <ul className="skipped-files-list">
        {files.slice(0, SHOWN).map(({ file, reason }) => (
          <li key={file} data-skipped-file={file}>
            <span className="skipped-files-name">{file}</span> — {reason}
          </li>
        ))}
      </ul>
      {files.length > SHOWN ? <div>… and {files.length - SHOWN} more (each is named on the console).</div> : null}
    </div>
  );
}

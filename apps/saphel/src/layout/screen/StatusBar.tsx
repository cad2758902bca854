// Where the user is in the document, and whether it is linked to packs.
import { Glyph } from "../../frame/icons/Glyph";
import { useManuscriptaStore } from "../useManuscriptaStore";

export function StatusBar() {
  const index = useManuscriptaStore((s) => s.currentSpreadIndex);
  const count = useManuscriptaStore((s) => s.currentDocument?.spreads.length ?? 0);
  const isCover = useManuscriptaStore((s) => s.currentDocument?.spreads[s.currentSpreadIndex]?.isCover ?? false);
  const left = useManuscriptaStore((s) => s.getPageNumber(s.currentSpreadIndex, "left"));
  const right = useManuscriptaStore((s) => s.getPageNumber(s.currentSpreadIndex, "right"));
  const linked = useManuscriptaStore((s) => Boolean(s.currentDocument?.linkedFragmenta));
  return (
    <footer className="manuscripta-status" data-status-bar="">
      <span>
        Spread {index + 1} of {count}
        {isCover && " (Cover)"}
      </span>
      {!isCover && left !== null && right !== null && (
        <>
          <span aria-hidden="true">•</span>
          <span>
            Pages {left}–{right}
          </span>
        </>
      )}
      {linked && (
        <span className="manuscripta-status-linked">
          <Glyph name="nexus" /> Linked Fragmenta
        </span>
      )}
    </footer>
  );
}

// The column of spreads: small page thumbnails, a click to show a spread,
// "Delete" on every spread but the cover, and "Add Spread".
import { memo } from "react";
import type { ManuscriptaPage, ManuscriptaSpread } from "../manuscriptaDocument";
import { PAGE_SIZES } from "../pageSizes";
import { useManuscriptaStore } from "../useManuscriptaStore";

const THUMB_WIDTH = 50;

function Thumb({ page, label, height }: { page: ManuscriptaPage; label: string | null; height: number }) {
  return (
    <div className="manuscripta-thumb" style={{ width: THUMB_WIDTH, height }}>
      {label ?? `${page.elements.length} el`}
    </div>
  );
}

const SpreadEntry = memo(function SpreadEntry(props: {
  spread: ManuscriptaSpread;
  index: number;
  current: boolean;
  thumbHeight: number;
}) {
  const { spread, index, current, thumbHeight } = props;
  const store = useManuscriptaStore.getState;
  return (
    <div
      className={current ? "manuscripta-spread-entry is-current" : "manuscripta-spread-entry"}
      data-spread-index={index}
      aria-current={current || undefined}
      onClick={() => store().setCurrentSpread(index)}
    >
      <div className="manuscripta-spread-thumbs">
        {spread.leftPage && (
          <Thumb page={spread.leftPage} label={spread.isCover ? "BACK" : null} height={thumbHeight} />
        )}
        <Thumb page={spread.rightPage} label={spread.isCover ? "FRONT" : null} height={thumbHeight} />
      </div>
      <div className="manuscripta-spread-name">{spread.isCover ? "Cover" : `Spread ${index}`}</div>
      {!spread.isCover && (
        <button
          type="button"
          className="manuscripta-spread-delete"
          onClick={(event) => {
            event.stopPropagation();
            store().deleteSpread(index);
          }}
        >
          Delete
        </button>
      )}
    </div>
  );
});

export function SpreadList() {
  const spreads = useManuscriptaStore((s) => s.currentDocument?.spreads);
  const currentIndex = useManuscriptaStore((s) => s.currentSpreadIndex);
  const size = useManuscriptaStore((s) => PAGE_SIZES[s.pageSize]);
  const thumbHeight = (THUMB_WIDTH * size.height) / size.width;
  return (
    <nav className="manuscripta-spreads" aria-label="Spreads">
      <button type="button" className="manuscripta-button" onClick={() => useManuscriptaStore.getState().addSpread()}>
        + Add Spread
      </button>
      {spreads?.map((spread, index) => (
        <SpreadEntry
          key={spread.id}
          spread={spread}
          index={index}
          current={index === currentIndex}
          thumbHeight={thumbHeight}
        />
      ))}
    </nav>
  );
}

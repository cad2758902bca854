// The page-size drop-down, grouped by US, ISO and book sizes.
import { PAGE_SIZES, isPageSizeKey, type PageSizeKey } from "../pageSizes";
import { useManuscriptaStore } from "../useManuscriptaStore";

const GROUPS: readonly { label: string; keys: readonly PageSizeKey[] }[] = [
  { label: "US Standard", keys: ["letter", "legal", "tabloid"] },
  { label: "ISO Standard", keys: ["a3", "a4", "a5", "b5"] },
  { label: "Book Sizes", keys: ["digest", "trade", "royal"] },
];

export function PageSizeSelect() {
  const pageSize = useManuscriptaStore((s) => s.currentDocument?.pageSize ?? s.pageSize);
  return (
    <label className="manuscripta-select">
      <select
        aria-label="Page size"
        value={pageSize}
        onChange={(event) => {
          if (isPageSizeKey(event.target.value)) useManuscriptaStore.getState().setPageSize(event.target.value);
        }}
      >
        {GROUPS.map((group) => (
          <optgroup key={group.label} label={group.label}>
            {group.keys.map((key) => (
              <option key={key} value={key}>
                {PAGE_SIZES[key].label}
              </option>
            ))}
          </optgroup>
        ))}
      </select>
      <span className="manuscripta-select-marker" aria-hidden="true">
        ▾
      </span>
    </label>
  );
}

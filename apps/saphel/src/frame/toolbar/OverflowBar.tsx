// A tool bar that always fits its window: items that find no room on its one
// line fold, by rank, into a "More" menu that opens below the "More" button
// (which stands where the first folded item would be). Nothing is cut off.
import { Fragment, useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode } from "react";
import { flushSync } from "react-dom";
import { Glyph } from "../icons/Glyph";
import { useOutsidePress } from "../popups/useOutsidePress";
import { FrameResizeObserver } from "../sizes/frameResizeObserver";
import { planFolds, type FoldItem } from "./foldPlan";
import "./overflowBar.css";

export interface BarItem extends FoldItem {
  node: ReactNode;
  /** Takes the room left on the line (a spacer); it is never measured. */
  grow?: boolean;
}

export interface OverflowBarProps {
  items: readonly BarItem[];
  className?: string;
  /** The bar's accessible name (it is a tool bar). */
  label: string;
}

/** The width the menu may need to open to the right of its button. */
const MENU_ROOM = 220;

const sameSet = (a: ReadonlySet<string>, b: ReadonlySet<string>) => a.size === b.size && [...a].every((k) => b.has(k));

export function OverflowBar({ items, className = "", label }: OverflowBarProps) {
  const bar = useRef<HTMLDivElement>(null);
  const moreRoot = useRef<HTMLSpanElement>(null);
  const widths = useRef(new Map<string, number>());
  const watcher = useRef<FrameResizeObserver | null>(null);
  const [folded, setFolded] = useState<ReadonlySet<string>>(() => new Set());
  // The bar is measured again when its line-up changes, not on every render
  // of its owner (a measure lays the page out): a change of an item's width
  // is seen by the resize observer.
  const lineUp = items.map((item) => `${item.key}:${item.rank ?? ""}:${item.grow ? "grow" : ""}`).join("|");
  const itemsRef = useRef(items);
  useLayoutEffect(() => {
    itemsRef.current = items;
  });
  const [measureTick, remeasure] = useState(0);
  // Where the open menu stands (it is fixed to the window, so that no box of the page clips it).
  const [menuAt, setMenuAt] = useState<CSSProperties | null>(null);
  const open = menuAt !== null;
  const close = () => setMenuAt(null);
  useOutsidePress(moreRoot, open, close);
  const toggle = (button: HTMLElement) => {
    if (open) return close();
    const r = button.getBoundingClientRect();
    const room = window.innerWidth - r.left;
    setMenuAt(room >= MENU_ROOM ? { top: r.bottom + 4, left: r.left } : { top: r.bottom + 4, right: 8 });
  };

  // A change of the bar's width, or of an item's own, is measured again at the
  // start of the next frame, and folds before that frame is painted.
  useLayoutEffect(() => {
    if (typeof ResizeObserver === "undefined") return;
    const observer = new FrameResizeObserver(() => flushSync(() => remeasure((tick) => tick + 1)));
    watcher.current = observer;
    return () => {
      observer.disconnect();
      watcher.current = null;
    };
  }, []);

  // Measures what is on the line and folds or unfolds before the browser paints.
  useLayoutEffect(() => {
    const element = bar.current;
    if (!element) return;
    watcher.current?.observe(element);
    for (const child of element.querySelectorAll<HTMLElement>(":scope > [data-bar-item]")) {
      widths.current.set(child.dataset.barItem!, child.getBoundingClientRect().width);
      watcher.current?.observe(child);
    }
    const style = getComputedStyle(element);
    const gap = parseFloat(style.columnGap) || 0;
    const available =
      element.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
    const more = moreRoot.current?.getBoundingClientRect().width ?? 0;
    const next = planFolds(
      itemsRef.current.filter((item) => !item.grow),
      folded,
      { available, widths: widths.current, more, gap },
    );
    if (!sameSet(next, folded)) setFolded(next);
    if (next.size === 0 && menuAt) setMenuAt(null);
  }, [lineUp, folded, menuAt, measureTick]);

  const firstFolded = items.find((item) => folded.has(item.key))?.key;
  const hiddenItems = items.filter((item) => folded.has(item.key));
  const more = (
    <span
      ref={moreRoot}
      className={`overflow-bar-more${firstFolded === undefined ? " is-idle" : ""}`}
      aria-hidden={firstFolded === undefined ? true : undefined}
    >
      <button
        type="button"
        aria-haspopup="menu"
        aria-expanded={open}
        title="More tools"
        tabIndex={firstFolded === undefined ? -1 : undefined}
        onClick={(event) => toggle(event.currentTarget)}
      >
        More <Glyph name="arrow-down" />
      </button>
      {menuAt && firstFolded !== undefined && (
        <div
          className="overflow-bar-menu"
          role="menu"
          aria-label={`More of ${label}`}
          style={menuAt}
          onClick={(event) => {
            // A control chosen closes the menu; one that opens a menu of its own (the map chooser) keeps it.
            if ((event.target as Element).closest("button:not([aria-expanded])")) close();
          }}
          onKeyDown={(event) => {
            if (event.key === "Escape") close();
          }}
        >
          {hiddenItems.map((item) => (
            <div key={item.key} className="overflow-bar-menu-item" data-bar-folded={item.key}>
              {item.node}
            </div>
          ))}
        </div>
      )}
    </span>
  );

  return (
    <div ref={bar} className={`overflow-bar ${className}`} role="toolbar" aria-label={label}>
      {items.map((item) => (
        <Fragment key={item.key}>
          {item.key === firstFolded && more}
          {!folded.has(item.key) && (
            <div
              className={item.grow ? "overflow-bar-grow" : "overflow-bar-item"}
              data-bar-item={item.grow ? undefined : item.key}
            >
              {item.node}
            </div>
          )}
        </Fragment>
      ))}
      {firstFolded === undefined && more}
    </div>
  );
}

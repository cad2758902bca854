// The current spread: both pages side by side, fitted to the canvas area
// and scaled by the zoom, with their captions.
import { useCallback, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import { flushSync } from "react-dom";
import type { PageSide, Point } from "../manuscriptaDocument";
import { PAGE_SIZES } from "../pageSizes";
import { useManuscriptaStore } from "../useManuscriptaStore";
import { PX_PER_PT, SPREAD_GAP, type DrawMode, type ViewMode } from "./drawMode";
import { PageView } from "./PageView";
import { FrameResizeObserver } from "../../frame/sizes/frameResizeObserver";

/** The zoom-independent scale at which a spread fits an area of w × h pixels. */
export function fitScale(w: number, h: number, pageWidth: number, pageHeight: number): number {
  return Math.max(
    0.01,
    Math.min((w - 120) / (2 * pageWidth * PX_PER_PT + SPREAD_GAP), (h - 120) / (pageHeight * PX_PER_PT), 1),
  );
}

function useAreaSize() {
  const area = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ w: 0, h: 0 });
  useLayoutEffect(() => {
    const el = area.current;
    if (!el) return;
    const measure = () => setSize({ w: el.clientWidth, h: el.clientHeight });
    measure();
    // A new size of the area is fitted at the start of the next frame, in time for its painting.
    const observer = new FrameResizeObserver(() => flushSync(measure));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);
  return [area, size] as const;
}

interface SpreadCanvasProps {
  viewMode: ViewMode;
  drawMode: DrawMode | null;
  onDrawComplete(points: Point[]): void;
  onDrawCancel(): void;
}

export function SpreadCanvas({ viewMode, drawMode, onDrawComplete, onDrawCancel }: SpreadCanvasProps) {
  const spread = useManuscriptaStore((s) => s.currentDocument?.spreads[s.currentSpreadIndex]);
  const numbering = useManuscriptaStore((s) => s.currentDocument?.pageNumbering);
  const size = useManuscriptaStore((s) => PAGE_SIZES[s.currentDocument?.pageSize ?? s.pageSize]);
  const zoom = useManuscriptaStore((s) => s.zoom);
  const side = useManuscriptaStore((s) => s.selectedPageSide);
  const selectedElementId = useManuscriptaStore((s) => s.selectedElementId);
  // Recomputed whenever the document changes (numbering, spreads).
  const leftNumber = useManuscriptaStore((s) => s.getPageNumber(s.currentSpreadIndex, "left"));
  const rightNumber = useManuscriptaStore((s) => s.getPageNumber(s.currentSpreadIndex, "right"));
  const [area, { w, h }] = useAreaSize();
  const selectPage = useCallback((which: PageSide) => useManuscriptaStore.getState().selectPage(which), []);

  const W = size.width;
  const H = size.height;
  const scale = fitScale(w, h, W, H) * zoom * PX_PER_PT;

  if (!spread || !numbering) {
    return (
      <div className="manuscripta-canvas" ref={area}>
        <div className="manuscripta-canvas-empty">No spread selected</div>
      </div>
    );
  }

  const slot = (which: PageSide) => {
    const page = which === "left" ? spread.leftPage : spread.rightPage;
    const number = which === "left" ? leftNumber : rightNumber;
    const caption = spread.isCover
      ? which === "left"
        ? "Back Cover"
        : "Front Cover"
      : number === null
        ? ""
        : `Page ${number}`;
    const selected = side === which;
    const left = which === "left" ? 0 : W + SPREAD_GAP;
    return { page, number, caption, selected, left };
  };
  const slots = (["left", "right"] as const).map((which) => ({ which, ...slot(which) }));

  return (
    <div className="manuscripta-canvas" ref={area}>
      <div className="manuscripta-spread-frame" style={{ width: (2 * W + SPREAD_GAP) * scale }}>
        <div className="manuscripta-spread-box" style={{ width: (2 * W + SPREAD_GAP) * scale, height: H * scale }}>
          <div
            className="manuscripta-spread-layer"
            style={
              {
                width: 2 * W + SPREAD_GAP,
                height: H,
                transform: `scale(${scale})`,
                "--manuscripta-px": `${1 / scale}px`,
              } as CSSProperties
            }
          >
            {slots.map(
              ({ which, page, number, selected, left }) =>
                page && (
                  <div
                    key={which}
                    className={selected ? "manuscripta-page is-selected" : "manuscripta-page"}
                    data-page-side={which}
                    style={{ left, width: W, height: H }}
                    onClick={() => selectPage(which)}
                  >
                    <PageView
                      page={page}
                      side={which}
                      width={W}
                      height={H}
                      number={number}
                      numbering={numbering}
                      selectedElementId={selectedElementId}
                      viewMode={viewMode}
                      drawMode={selected ? drawMode : null}
                      onDrawComplete={onDrawComplete}
                      onDrawCancel={onDrawCancel}
                    />
                  </div>
                ),
            )}
          </div>
        </div>
        <div className="manuscripta-captions" style={{ gap: SPREAD_GAP * scale }}>
          {slots.map(({ which, page, caption }) => (
            <div key={which} className="manuscripta-caption" data-caption={which} style={{ width: W * scale }}>
              {page ? caption : ""}
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}

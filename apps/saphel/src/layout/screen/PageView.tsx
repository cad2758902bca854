// One white page with its elements in stacking order, its number, and the
// drawing layer while a polygon is being drawn on it.
import { memo } from "react";
import type { ManuscriptaPage, PageNumbering, PageSide, Point } from "../manuscriptaDocument";
import type { DrawMode, ViewMode } from "./drawMode";
import { ElementView } from "./ElementView";
import { PageNumberLabel } from "./PageNumberLabel";
import { PolygonDrawOverlay } from "./PolygonDrawOverlay";

export interface PageViewProps {
  page: ManuscriptaPage;
  side: PageSide;
  width: number;
  height: number;
  number: number | null;
  numbering: PageNumbering;
  selectedElementId: string | null;
  viewMode: ViewMode;
  drawMode: DrawMode | null;
  onDrawComplete(points: Point[]): void;
  onDrawCancel(): void;
}

export const PageView = memo(function PageView(props: PageViewProps) {
  const { page, side, width, height, number, numbering, selectedElementId, viewMode, drawMode } = props;
  // Stable sort: equal zIndex keeps list order.
  const stacked = page.elements.map((el, i) => ({ el, i })).sort((a, b) => a.el.zIndex - b.el.zIndex || a.i - b.i);
  return (
    <div className="manuscripta-page-sheet" style={{ width, height }} data-page-id={page.id}>
      {stacked.map(({ el }) => (
        <ElementView key={el.id} element={el} viewMode={viewMode} selected={el.id === selectedElementId} />
      ))}
      {number !== null && numbering.enabled && <PageNumberLabel number={number} side={side} numbering={numbering} />}
      {drawMode && (
        <PolygonDrawOverlay
          mode={drawMode}
          width={width}
          height={height}
          onComplete={props.onDrawComplete}
          onCancel={props.onDrawCancel}
        />
      )}
    </div>
  );
});

// Drawing a polygon on a page: clicks add points (in page units, whatever
// the zoom), a click near the first point, a double-click or Enter closes it,
// Backspace takes back the last point and Escape cancels.
import { useEffect, useRef, useState, type MouseEvent } from "react";
import type { Point } from "../manuscriptaDocument";
import type { DrawMode } from "./drawMode";

const CLOSE_DISTANCE = 15;
const MIN_POINTS = 3;

const COLORS: Record<DrawMode, { fill: string; stroke: string }> = {
  exclusion: { fill: "rgba(255, 100, 100, 0.2)", stroke: "rgba(255, 100, 100, 0.8)" },
  polyText: { fill: "rgba(100, 150, 255, 0.2)", stroke: "rgba(100, 150, 255, 0.8)" },
};

export const DRAW_HINT =
  "Click to add points • Double-click or click first point to close • Esc to cancel • Backspace to undo";

interface PolygonDrawOverlayProps {
  mode: DrawMode;
  width: number;
  height: number;
  onComplete(points: Point[]): void;
  onCancel(): void;
}

const near = (a: Point, b: Point) => Math.hypot(a.x - b.x, a.y - b.y) <= CLOSE_DISTANCE;

export function PolygonDrawOverlay({ mode, width, height, onComplete, onCancel }: PolygonDrawOverlayProps) {
  const layer = useRef<HTMLDivElement>(null);
  const [points, setPoints] = useState<Point[]>([]);
  const [pointer, setPointer] = useState<Point | null>(null);
  const colors = COLORS[mode];

  useEffect(() => layer.current?.focus(), []);

  /** The event's position in page units: offset from the layer's corner over its on-screen scale. */
  const toPage = (event: MouseEvent): Point => {
    const rect = event.currentTarget.getBoundingClientRect();
    const scale = rect.width / width;
    return { x: (event.clientX - rect.left) / scale, y: (event.clientY - rect.top) / scale };
  };

  const closing = points.length >= MIN_POINTS && pointer !== null && near(pointer, points[0]);
  const openLine = [...points, ...(pointer ? [pointer] : [])].map((p) => `${p.x},${p.y}`).join(" ");

  return (
    <div
      ref={layer}
      className="manuscripta-draw-layer"
      data-draw-mode={mode}
      tabIndex={0}
      onClick={(event) => {
        event.stopPropagation();
        const point = toPage(event);
        if (points.length >= MIN_POINTS && near(point, points[0])) onComplete(points);
        else setPoints([...points, point]);
      }}
      onDoubleClick={(event) => {
        event.stopPropagation();
        if (points.length >= MIN_POINTS) onComplete(points);
      }}
      onMouseMove={(event) => setPointer(toPage(event))}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === "Escape") onCancel();
        else if (event.key === "Enter" && points.length >= MIN_POINTS) onComplete(points);
        else if (event.key === "Backspace" && points.length > 0) setPoints(points.slice(0, -1));
      }}
    >
      <svg width={width} height={height} viewBox={`0 0 ${width} ${height}`}>
        <rect width={width} height={height} fill="rgba(0, 0, 0, 0.1)" />
        {closing && (
          <polygon
            points={points.map((p) => `${p.x},${p.y}`).join(" ")}
            fill={colors.fill}
            stroke={colors.stroke}
            strokeWidth={2}
          />
        )}
        {points.length > 0 && (
          <polyline points={openLine} fill="none" stroke={colors.stroke} strokeWidth={2} strokeDasharray="4 2" />
        )}
        {points.map((p, i) => {
          const first = i === 0 && points.length >= MIN_POINTS;
          return (
            <circle
              key={i}
              cx={p.x}
              cy={p.y}
              r={first ? 8 : 5}
              fill={first ? colors.stroke : "white"}
              stroke={colors.stroke}
              strokeWidth={2}
            />
          );
        })}
        <text x={10} y={height - 10} fill="white" fontSize={12}>
          {DRAW_HINT}
        </text>
      </svg>
    </div>
  );
}

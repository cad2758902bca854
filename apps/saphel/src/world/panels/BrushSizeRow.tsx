// The brush size slider that SCULPE!, PAINT and LĪQUIDUM share.
import { useMundusStore } from "../store/useMundusStore";
import { SliderRow } from "./panelParts";

export function BrushSizeRow({ label }: { label: string }) {
  const brushSize = useMundusStore((s) => s.brushSize);
  const setBrushSize = useMundusStore((s) => s.setBrushSize);
  return (
    <SliderRow
      label={label}
      readout={brushSize.toFixed(1)}
      min={0.5}
      max={15}
      step={0.5}
      value={brushSize}
      onCommit={setBrushSize}
    />
  );
}

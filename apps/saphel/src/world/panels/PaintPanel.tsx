// PAINT: the ground colour (sliders and presets), the brush size and its opacity.
import { Glyph } from "../../frame/icons/Glyph";
import { SatelliteWindow } from "../../frame/panels/SatelliteWindow";
import { useMundusStore } from "../store/useMundusStore";
import { BrushSizeRow } from "./BrushSizeRow";
import { PAINT_FALLBACK, PAINT_PRESETS } from "./colourPresets";
import { Caption, ColourChannels, ColourHeader, PresetSwatches, SliderRow, percent } from "./panelParts";
import "./panels.css";

export function PaintPanel() {
  const paintColor = useMundusStore((s) => s.paintColor);
  const setPaintColor = useMundusStore((s) => s.setPaintColor);
  const brushStrength = useMundusStore((s) => s.brushStrength);
  const setBrushStrength = useMundusStore((s) => s.setBrushStrength);
  return (
    <SatelliteWindow
      id="paint"
      title="PAINT"
      icon={<Glyph name="paint" />}
      minWidth={200}
      minHeight={320}
      maxWidth={400}
      maxHeight={600}
    >
      <div className="mundus-panel">
        <ColourHeader colour={paintColor} />
        <ColourChannels colour={paintColor} fallback={PAINT_FALLBACK} onChange={setPaintColor} />
        <div className="mundus-panel-row">
          <Caption>Presets</Caption>
          <PresetSwatches presets={PAINT_PRESETS} colour={paintColor} onPick={setPaintColor} />
        </div>
        <BrushSizeRow label="Size" />
        <SliderRow
          label="Opacity"
          readout={percent(brushStrength)}
          min={0.05}
          max={1}
          step={0.05}
          value={brushStrength}
          onCommit={setBrushStrength}
        />
      </div>
    </SatelliteWindow>
  );
}

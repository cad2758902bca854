// LĪQUIDUM: fill or drain, the water colour (sliders and presets), its
// opacity, the brush size and how fast the water rises.
import { Glyph } from "../../frame/icons/Glyph";
import { SatelliteWindow } from "../../frame/panels/SatelliteWindow";
import type { LiquidMode } from "../store/mundusState";
import { useMundusStore } from "../store/useMundusStore";
import { BrushSizeRow } from "./BrushSizeRow";
import { LIQUID_FALLBACK, LIQUID_PRESETS } from "./colourPresets";
import { Caption, ColourChannels, ColourHeader, PresetSwatches, SliderRow, percent } from "./panelParts";
import "./panels.css";

const MODES: readonly { mode: LiquidMode; glyph: string; label: string; note: string }[] = [
  { mode: "fill", glyph: "add", label: " Fill", note: "Hold to pour water — fills up to basin lip" },
  { mode: "remove", glyph: "x", label: " Drain", note: "Click or drag to remove water" },
];

export function LiquidumPanel() {
  const liquidMode = useMundusStore((s) => s.liquidMode);
  const setLiquidMode = useMundusStore((s) => s.setLiquidMode);
  const liquidColor = useMundusStore((s) => s.liquidColor);
  const setLiquidColor = useMundusStore((s) => s.setLiquidColor);
  const liquidOpacity = useMundusStore((s) => s.liquidOpacity);
  const setLiquidOpacity = useMundusStore((s) => s.setLiquidOpacity);
  const brushStrength = useMundusStore((s) => s.brushStrength);
  const setBrushStrength = useMundusStore((s) => s.setBrushStrength);
  return (
    <SatelliteWindow
      id="liquidum"
      title="LĪQUIDUM"
      icon={<Glyph name="liquidum" />}
      minWidth={200}
      minHeight={380}
      maxWidth={400}
      maxHeight={600}
    >
      <div className="mundus-panel">
        <div className="mundus-panel-row">
          <Caption>Mode</Caption>
          <div className="mundus-panel-modes">
            {MODES.map(({ mode, glyph, label }) => (
              <button
                key={mode}
                type="button"
                aria-pressed={liquidMode === mode}
                className="mundus-panel-mode"
                data-liquid-mode={mode}
                onClick={() => setLiquidMode(mode)}
              >
                <Glyph name={glyph} />
                {label}
              </button>
            ))}
          </div>
          <div className="mundus-panel-note">{MODES.find((m) => m.mode === liquidMode)?.note}</div>
        </div>
        <ColourHeader colour={liquidColor} opacity={liquidOpacity} />
        <ColourChannels colour={liquidColor} fallback={LIQUID_FALLBACK} onChange={setLiquidColor} />
        <div className="mundus-panel-row">
          <Caption>Presets</Caption>
          <PresetSwatches presets={LIQUID_PRESETS} colour={liquidColor} onPick={setLiquidColor} />
        </div>
        <SliderRow
          label="Opacity"
          readout={percent(liquidOpacity)}
          min={0.1}
          max={1}
          step={0.05}
          value={liquidOpacity}
          onCommit={setLiquidOpacity}
        />
        <BrushSizeRow label="Brush Size" />
        <SliderRow
          label="Fill Rate"
          readout={percent(brushStrength)}
          min={0.1}
          max={1}
          step={0.05}
          value={brushStrength}
          onCommit={setBrushStrength}
        />
        <div className="mundus-panel-note">How fast water rises when holding</div>
      </div>
    </SatelliteWindow>
  );
}

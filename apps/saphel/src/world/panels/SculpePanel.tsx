// SCULPE!: the sculpt mode, the brush size and its strength.
import { Glyph } from "../../frame/icons/Glyph";
import { SatelliteWindow } from "../../frame/panels/SatelliteWindow";
import type { SculptMode } from "../store/mundusState";
import { useMundusStore } from "../store/useMundusStore";
import { BrushSizeRow } from "./BrushSizeRow";
import { Caption, SliderRow } from "./panelParts";
import "./panels.css";

const MODES: readonly { mode: SculptMode; glyph: string; name: string }[] = [
  { mode: "raise", glyph: "raise", name: "Raise" },
  { mode: "lower", glyph: "lower", name: "Lower" },
  { mode: "smooth", glyph: "smooth", name: "Smooth" },
];

export function SculpePanel() {
  const sculptMode = useMundusStore((s) => s.sculptMode);
  const setSculptMode = useMundusStore((s) => s.setSculptMode);
  const brushStrength = useMundusStore((s) => s.brushStrength);
  const setBrushStrength = useMundusStore((s) => s.setBrushStrength);
  return (
    <SatelliteWindow
      id="sculpe"
      title="SCULPE!"
      icon={<Glyph name="sculpe" />}
      minWidth={180}
      minHeight={200}
      maxWidth={350}
      maxHeight={400}
    >
      <div className="mundus-panel">
        <div className="mundus-panel-row">
          <Caption>Mode</Caption>
          <div className="mundus-panel-modes">
            {MODES.map(({ mode, glyph, name }) => (
              <button
                key={mode}
                type="button"
                title={name}
                aria-label={name}
                aria-pressed={sculptMode === mode}
                className="mundus-panel-mode"
                onClick={() => setSculptMode(mode)}
              >
                <Glyph name={glyph} size={1.25} />
              </button>
            ))}
          </div>
          <div className="mundus-panel-note" data-sculpt-mode="">
            {MODES.find((m) => m.mode === sculptMode)?.name}
          </div>
        </div>
        <BrushSizeRow label="Size" />
        <SliderRow
          label="Strength"
          readout={brushStrength.toFixed(2)}
          min={0.05}
          max={2}
          step={0.05}
          value={brushStrength}
          onCommit={setBrushStrength}
        />
      </div>
    </SatelliteWindow>
  );
}

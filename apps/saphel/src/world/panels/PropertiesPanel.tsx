// PROPERTIES: the map scale (metrica per grid cell) as a number, on a
// logarithmic slider and as presets, with a line on what the scale suits.
import { Glyph } from "../../frame/icons/Glyph";
import { NumberField, RangeField } from "../../frame/panels/panelFields";
import { SatelliteWindow } from "../../frame/panels/SatelliteWindow";
import { METRICA_MAX, METRICA_MIN } from "../terrain/tileConstants";
import { useEditRefusal } from "../store/useEditRefusal";
import { useMundusStore } from "../store/useMundusStore";
import { Caption } from "./panelParts";
import { SCALE_PRESETS, isActiveScale, metricaSentence, scaleRangeOf } from "./scaleText";
import "./panels.css";

const LOG_MIN = Math.log10(METRICA_MIN);
const LOG_MAX = Math.log10(METRICA_MAX);
const LOG_STEP = 0.01;

/**
 * The scale at a position of the logarithmic slider. Its steps count from the
 * minimum, so the last one falls just short of the maximum: within a step of
 * an end is that end.
 */
export function metricaAtSlider(value: number): number {
  if (value >= LOG_MAX - LOG_STEP) return METRICA_MAX;
  if (value <= LOG_MIN + LOG_STEP / 2) return METRICA_MIN;
  return 10 ** value;
}

export function PropertiesPanel() {
  const metrica = useMundusStore((s) => s.metrica);
  const setMetrica = useMundusStore((s) => s.setMetrica);
  const refusal = useEditRefusal();
  const range = scaleRangeOf(metrica);
  return (
    <SatelliteWindow
      id="properties"
      title="PROPERTIES"
      icon={<Glyph name="settings" />}
      minWidth={220}
      minHeight={280}
      maxWidth={400}
      maxHeight={500}
    >
      <fieldset className="mundus-panel mundus-panel-fields-box" disabled={refusal !== null}>
        {refusal && (
          <div className="mundus-panel-note" role="note" data-properties-view-only="">
            View only: {refusal}.
          </div>
        )}
        <div className="mundus-panel-row">
          <Caption>Metrica Scale</Caption>
          <div className="mundus-panel-inline">
            <NumberField
              aria-label="Metrica Scale"
              className="mundus-panel-number"
              min={METRICA_MIN}
              max={METRICA_MAX}
              step={0.1}
              value={metrica}
              onCommit={setMetrica}
            />
            <span className="mundus-panel-note">metrica per grid</span>
          </div>
          <RangeField
            aria-label="Metrica Scale (logarithmic)"
            min={LOG_MIN}
            max={LOG_MAX}
            step={LOG_STEP}
            value={Math.log10(metrica)}
            onCommit={(value) => setMetrica(metricaAtSlider(value))}
          />
          <div className="mundus-panel-marks">
            <span>{METRICA_MIN}m</span>
            <span>1m</span>
            <span>{METRICA_MAX}m</span>
          </div>
        </div>
        <div className="mundus-panel-row">
          <Caption>Current Scale</Caption>
          <div className="mundus-panel-readout" data-current-scale="">
            1 grid = {metricaSentence(metrica)} metrica
          </div>
          <div className="mundus-panel-note" data-scale-range="">
            <Glyph name={range.glyph} />
            {range.text}
          </div>
        </div>
        <div className="mundus-panel-row">
          <Caption>Quick Presets</Caption>
          <div className="mundus-panel-scale-presets">
            {SCALE_PRESETS.map((preset) => (
              <button
                key={preset.name}
                type="button"
                title={preset.description}
                aria-pressed={isActiveScale(preset, metrica)}
                className="mundus-panel-scale-preset"
                onClick={() => setMetrica(preset.value)}
              >
                <span>{preset.name}</span>
                <span className="mundus-panel-readout">{preset.value}m</span>
              </button>
            ))}
          </div>
        </div>
      </fieldset>
    </SatelliteWindow>
  );
}

// Pieces shared by the world's tool panels: section captions, labelled
// sliders with their read-outs, the red/green/blue sliders of a colour and
// its preset swatches.
import type { ReactNode } from "react";
import { hexToRgb, rgbToHex, type Rgb } from "../../authoring";
import { RangeField } from "../../frame/panels/panelFields";
import { isActivePreset, type ColourPreset } from "./colourPresets";

export function Caption({ children }: { children: ReactNode }) {
  return <div className="mundus-panel-caption">{children}</div>;
}

export interface SliderRowProps {
  label: string;
  readout: string;
  min: number;
  max: number;
  step: number;
  value: number;
  onCommit: (value: number) => void;
  accent?: string;
}

/** A caption with the value's read-out at its right, and the slider under it. */
export function SliderRow({ label, readout, min, max, step, value, onCommit, accent }: SliderRowProps) {
  return (
    <div className="mundus-panel-row">
      <div className="mundus-panel-row-head">
        <Caption>{label}</Caption>
        <span className="mundus-panel-readout">{readout}</span>
      </div>
      <RangeField
        aria-label={label}
        min={min}
        max={max}
        step={step}
        value={value}
        onCommit={onCommit}
        style={accent ? { accentColor: accent } : undefined}
      />
    </div>
  );
}

const CHANNELS: readonly { key: keyof Rgb; label: string; accent: string }[] = [
  { key: "r", label: "R", accent: "#ef4444" },
  { key: "g", label: "G", accent: "#22c55e" },
  { key: "b", label: "B", accent: "#3b82f6" },
];

/** Red, green and blue sliders over a colour text; a text that is no colour shows the fallback. */
export function ColourChannels({
  colour,
  fallback,
  onChange,
}: {
  colour: string;
  fallback: Rgb;
  onChange: (colour: string) => void;
}) {
  const rgb = hexToRgb(colour, fallback);
  return (
    <div className="mundus-panel-channels">
      {CHANNELS.map(({ key, label, accent }) => (
        <SliderRow
          key={key}
          label={label}
          readout={String(rgb[key])}
          min={0}
          max={255}
          step={1}
          value={rgb[key]}
          accent={accent}
          onCommit={(value) => {
            // The other two channels as they are now, not as the slider first saw them.
            const next = { ...rgb, [key]: Math.round(value) };
            onChange(rgbToHex(next.r, next.g, next.b));
          }}
        />
      ))}
    </div>
  );
}

/** Four columns of preset swatches; the one in use has a white border and is drawn larger. */
export function PresetSwatches({
  presets,
  colour,
  onPick,
}: {
  presets: readonly ColourPreset[];
  colour: string;
  onPick: (colour: string) => void;
}) {
  return (
    <div className="mundus-panel-presets">
      {presets.map((preset) => {
        const active = isActivePreset(preset, colour);
        return (
          <button
            key={preset.name}
            type="button"
            title={preset.name}
            aria-label={preset.name}
            aria-pressed={active}
            className="mundus-panel-preset"
            data-active={active}
            style={{ background: preset.color }}
            onClick={() => onPick(preset.color)}
          />
        );
      })}
    </div>
  );
}

/** A swatch of the colour beside the caption "Color" and the colour text in upper case. */
export function ColourHeader({ colour, opacity = 1 }: { colour: string; opacity?: number }) {
  return (
    <div className="mundus-panel-colour">
      <span className="mundus-panel-swatch" style={{ background: colour, opacity }} />
      <div>
        <Caption>Color</Caption>
        <span className="mundus-panel-readout" data-colour-text="">
          {colour.toUpperCase()}
        </span>
      </div>
    </div>
  );
}

export const percent = (value: number) => `${Math.round(value * 100)}%`;

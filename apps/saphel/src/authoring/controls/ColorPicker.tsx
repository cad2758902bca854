// A colour swatch that opens a picker: a saturation/value area, a hue slider
// and red/green/blue fields. Every step is reported at once.
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { hexToHsv, hexToRgb, hsvToHex, rgbToHex, safeColor, type Hsv, type Rgb } from "./colorCode";
import { useEchoedValue } from "./useEchoedText";
import "./controls.css";

export const PICKER_FALLBACK = "#6366f1";
const FALLBACK_RGB: Rgb = { r: 99, g: 102, b: 241 };
const RAINBOW = "linear-gradient(to right, #f00, #ff0, #0f0, #0ff, #00f, #f0f, #f00)";

export interface ColorPickerProps {
  value: string | undefined | null;
  onChange: (color: string) => void;
}

const clamp01 = (n: number) => Math.min(1, Math.max(0, n));

export function ColorPicker({ value, onChange }: ColorPickerProps) {
  const incoming = safeColor(value, PICKER_FALLBACK);
  // The picker's own reports come back late through the store while the
  // author drags on; they must not pull the handles back.
  const { local: hex, setLocal: setHex, sent } = useEchoedValue(incoming);
  const [hsv, setHsv] = useState<Hsv>(() => hexToHsv(incoming));
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const area = useRef<HTMLDivElement>(null);
  const rgb = hexToRgb(hex, FALLBACK_RGB);

  // The hue and saturation follow the shown colour whenever it changes from outside.
  const [shownHex, setShownHex] = useState(hex);
  if (shownHex !== hex) {
    setShownHex(hex);
    if (hsvToHex(hsv.h, hsv.s, hsv.v) !== hex) setHsv(hexToHsv(hex));
  }

  const report = (next: string, nextHsv: Hsv) => {
    setHsv(nextHsv);
    setShownHex(next);
    setHex(next);
    sent(next);
    onChange(next);
  };
  const fromHsv = (next: Hsv) => report(hsvToHex(next.h, next.s, next.v), next);
  const fromRgb = (next: Rgb) => {
    const code = rgbToHex(next.r, next.g, next.b);
    report(code, hexToHsv(code));
  };

  useEffect(() => {
    if (!open) return;
    const close = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, [open]);

  const dragFrom = (start: ReactPointerEvent<HTMLDivElement>) => {
    const box = area.current;
    if (!box) return;
    start.preventDefault();
    let current = hsv;
    const apply = (x: number, y: number) => {
      const rect = box.getBoundingClientRect();
      current = {
        h: current.h,
        s: clamp01((x - rect.left) / (rect.width || 1)),
        v: 1 - clamp01((y - rect.top) / (rect.height || 1)),
      };
      fromHsv(current);
    };
    apply(start.clientX, start.clientY);
    const move = (event: PointerEvent) => apply(event.clientX, event.clientY);
    const up = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
  };

  const channelField = (key: keyof Rgb, label: string) => (
    <label className="color-picker-channel">
      {label}
      <input
        type="number"
        min={0}
        max={255}
        aria-label={label}
        value={rgb[key]}
        onChange={(event) => {
          const parsed = parseInt(event.target.value, 10);
          const channel = Number.isNaN(parsed) ? 0 : Math.min(255, Math.max(0, parsed));
          fromRgb({ ...rgb, [key]: channel });
        }}
      />
    </label>
  );

  return (
    <div className="color-picker" ref={root}>
      <button
        type="button"
        className="color-picker-swatch"
        title="Click to pick color"
        style={{ background: hex }}
        onClick={() => setOpen(!open)}
      />
      {open ? (
        <div className="color-picker-popover saphel-popup-box">
          <div
            ref={area}
            className="color-picker-area"
            data-testid="color-area"
            style={{ background: hsvToHex(hsv.h, 1, 1) }}
            onPointerDown={dragFrom}
          >
            <div className="color-picker-white" />
            <div className="color-picker-black" />
            <div className="color-picker-ring" style={{ left: `${hsv.s * 100}%`, top: `${(1 - hsv.v) * 100}%` }} />
          </div>
          <input
            type="range"
            className="color-picker-hue"
            aria-label="Hue"
            min={0}
            max={360}
            step={1}
            value={Math.round(hsv.h * 360)}
            style={{ background: RAINBOW }}
            onChange={(event) => fromHsv({ ...hsv, h: Number(event.target.value) / 360 })}
          />
          <div className="color-picker-channels">
            {channelField("r", "R")}
            {channelField("g", "G")}
            {channelField("b", "B")}
          </div>
          <div className="color-picker-code">{hex.toUpperCase()}</div>
        </div>
      ) : null}
    </div>
  );
}

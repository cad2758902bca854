import { useRef, useState, type ChangeEvent } from "react";
import { useOutsidePress } from "../popups/useOutsidePress";
import { FAV_COLOR_PRESETS, isFavColor } from "./designTokens";
import { useThemeStore } from "./useThemeStore";

/** The accent-colour chooser fixed in the bottom right corner of the home screen. */
export function FavColorPicker() {
  const favColor = useThemeStore((s) => s.favColor);
  const setFavColor = useThemeStore((s) => s.setFavColor);
  const [open, setOpen] = useState(false);
  // What is being typed: shown as typed, taken as the colour once it is a
  // complete "#" and six hexadecimal digits; left, it shows the colour again.
  const [draft, setDraft] = useState<string | null>(null);
  const root = useRef<HTMLDivElement>(null);
  useOutsidePress(root, open, () => setOpen(false));

  const onText = (event: ChangeEvent<HTMLInputElement>) => {
    const typed = event.target.value;
    setDraft(typed);
    if (isFavColor(typed)) setFavColor(typed.toLowerCase());
  };

  return (
    <div className="saphel-favpicker" ref={root}>
      {open && (
        <div className="saphel-favpicker-panel saphel-box-surface" role="dialog" aria-label="Terminal Color">
          <div className="saphel-favpicker-heading">Terminal Color</div>
          <div className="saphel-favpicker-grid">
            {FAV_COLOR_PRESETS.map((preset) => (
              <button
                key={preset.color}
                type="button"
                title={preset.name}
                aria-label={preset.name}
                className={`saphel-favpicker-swatch${preset.color === favColor.toLowerCase() ? " is-current" : ""}`}
                style={{ backgroundColor: preset.color, borderColor: preset.color }}
                onClick={() => {
                  setDraft(null);
                  setFavColor(preset.color);
                }}
              />
            ))}
          </div>
          <div className="saphel-favpicker-custom">
            <span>Custom:</span>
            <input
              type="color"
              aria-label="Custom color"
              value={favColor.toLowerCase()}
              onChange={(event) => {
                setDraft(null);
                setFavColor(event.target.value);
              }}
            />
            <input
              type="text"
              aria-label="Custom color text"
              value={draft ?? favColor.toUpperCase()}
              placeholder="#ff6b00"
              maxLength={7}
              spellCheck={false}
              onChange={onText}
              onBlur={() => setDraft(null)}
            />
          </div>
        </div>
      )}
      <button
        type="button"
        className="saphel-favpicker-button saphel-glow"
        title="Customize terminal color"
        aria-label="Customize terminal color"
        aria-expanded={open}
        style={{ backgroundColor: favColor, borderColor: favColor }}
        onClick={() => setOpen((value) => !value)}
      />
    </div>
  );
}

import { useState, type ChangeEvent } from "react";
import { FAV_COLOR_PRESETS, isFavColor } from "./designTokens";
import { useThemeStore } from "./useThemeStore";

/** The accent-colour chooser fixed in the bottom right corner of the home screen. */
export function FavColorPicker() {
  const favColor = useThemeStore((s) => s.favColor);
  const setFavColor = useThemeStore((s) => s.setFavColor);
  const [open, setOpen] = useState(false);

  // Only a complete colour is taken; anything else leaves the field showing the current one.
  const onText = (event: ChangeEvent<HTMLInputElement>) => {
    if (isFavColor(event.target.value)) setFavColor(event.target.value.toLowerCase());
  };

  return (
    <div className="saphel-favpicker">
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
                onClick={() => setFavColor(preset.color)}
              />
            ))}
          </div>
          <div className="saphel-favpicker-custom">
            <span>Custom:</span>
            <input
              type="color"
              aria-label="Custom color"
              value={favColor.toLowerCase()}
              onChange={(event) => setFavColor(event.target.value)}
            />
            <input
              type="text"
              aria-label="Custom color text"
              value={favColor.toUpperCase()}
              placeholder="#ff6b00"
              spellCheck={false}
              onChange={onText}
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
